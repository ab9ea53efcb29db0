// The picture area: a control that shows a background picture scaled to
// cover it and, over it, overlay objects with their transparency.
#pragma once

#include <windows.h>

#include <span>
#include <string>

namespace velkaro::app {

inline constexpr const char* kPictureAreaClass = "VelkaroPictureArea";

// Registers the control's window class; a new control starts with the
// built-in photograph as its background and no objects.
void registerPictureAreaClass();

// The operations the program uses on a picture-area window. On a window that
// is not a picture area every operation fails (0, false) and changes nothing.
class PictureArea {
public:
    explicit PictureArea(HWND window) : m_window(window) {}

    // Its window handle, for the snapshot.
    HWND window() const { return m_window; }

    // Adds an object at (x, y), without a picture yet: its id (1 or more), or 0.
    int createObject(int x, int y);
    // Gives the object its picture (a PNG with alpha). False, with the
    // object's picture unchanged, for an unknown id or bytes that do not decode.
    bool setObjectPicture(int id, std::span<const unsigned char> picture);
    void destroyAllObjects();
    int objectCount() const;

    // The background picture property, shown upright. False, with the
    // current picture left in place, when the bytes do not decode.
    bool setBackgroundPicture(std::span<const unsigned char> picture);
    // The same from a picture file, which is read only as far as the area
    // needs (a large photo is decoded at the scale the area shows it) and
    // closed again.
    bool setBackgroundPictureFile(const std::string& path);

private:
    HWND m_window;
};

} // namespace velkaro::app
