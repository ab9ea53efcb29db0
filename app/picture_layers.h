// What the picture area shows: a background picture and overlay objects, each
// decoded once when it is set, and how they are drawn into the area.
#pragma once

#include <velkaro/gfx/image.h>

#include <windows.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace velkaro::app {

struct OverlayObject {
    int id = 0;
    int x = 0, y = 0;
    std::unique_ptr<gfx::Image> picture;  // null until it is given one
};

struct PictureLayers {
    std::unique_ptr<gfx::Image> background;
    std::vector<OverlayObject> objects;  // drawn in order: later ones on top
    int nextObjectId = 1;
};

// The decoded picture turned upright as its Exif orientation asks, or null
// when the bytes are no picture GDI+ can read.
std::unique_ptr<gfx::Image> decodePicture(std::span<const unsigned char> bytes);
// The same for a picture file; GDI+ reads the file again while the picture
// lives, as far as drawing it needs.
std::unique_ptr<gfx::Image> loadPictureFile(const std::string& path);

// The picture drawn as it covers a width x height area (see coverPlacement),
// as a bitmap of that size: what the area shows of it, with nothing of the
// picture or its file kept. Null when the bitmap cannot be made.
std::unique_ptr<gfx::Image> coveringPicture(const gfx::Image& picture, int width, int height);

// The turn that shows a photo of the Exif orientation (1 to 8) upright.
Gdiplus::RotateFlipType uprightTurn(int orientation);
// The image turned upright (null for an empty one).
std::unique_ptr<gfx::Image> uprightPicture(std::unique_ptr<gfx::Image> image);

// Where a picture of imageWidth x imageHeight goes so that it covers the
// whole area, centred and keeping its proportions (the overhang is cut off).
struct PlacedRect {
    float x, y, width, height;
};
PlacedRect coverPlacement(float imageWidth, float imageHeight, float areaWidth, float areaHeight);

// Draws the layers into dc over width x height: the background covering the
// area (the window colour where there is none), then each object at its
// position and natural size, blended by its alpha.
void drawLayers(const PictureLayers& layers, HDC dc, int width, int height);

} // namespace velkaro::app
