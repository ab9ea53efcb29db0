// A window's background picture as the frame draws it: pixels decoded or
// prepared once and shared by every window that shows them, with their
// encoded bytes made only when something asks for them, and the last of
// their preparation (the faded edges) done when a window first shows it.
#pragma once

#include "skin/core/types.h"

#include <velkaro/gfx/bitmap.h>

#include <functional>
#include <memory>
#include <vector>

namespace velkaro::skin {

// Whether the bytes are a JPEG file (which has no transparency).
bool isJpeg(const Bytes& bytes);

class BackgroundPicture {
public:
    BackgroundPicture() = default;
    // A picture file as it is, with its pixels when they are already
    // decoded; otherwise they are decoded at the first draw.
    static BackgroundPicture fromBytes(Bytes encoded, std::unique_ptr<gfx::Bitmap> decoded = nullptr);
    // Work on the pixels that changes only the given areas of them.
    struct Finishing {
        std::function<void(gfx::Bitmap&)> work;
        std::vector<RECT> areas;
    };
    // Pixels made by the engine; their PNG bytes are encoded when asked for.
    // The finishing is done the first time its areas are needed.
    // `opaque` says that no pixel lets anything behind it show.
    static BackgroundPicture fromPixels(std::unique_ptr<gfx::Bitmap> pixels, Finishing finishing = {},
                                        bool opaque = false);

    bool empty() const { return !m_state; }
    // The picture's file bytes (PNG for pixels made by the engine); empty
    // for no picture.
    const Bytes& bytes() const;
    // The pixels to draw; null for no picture or bytes that do not decode.
    const gfx::Image* pixels() const;
    // The pixels to draw when only `shown` (in the picture's pixels) will
    // show: finished there, perhaps not yet elsewhere.
    const gfx::Image* pixelsShowing(const RECT& shown) const;
    // The picture's size in pixels; 0 x 0 for no picture.
    SIZE size() const;
    // Whether every pixel is known to be opaque (a JPEG's are).
    bool opaque() const { return m_state && m_state->opaque; }

private:
    struct State {
        Bytes bytes;
        std::unique_ptr<gfx::Bitmap> pixels;
        bool decodeTried = false;
        Finishing finishing;
        bool opaque = false;
    };
    const gfx::Image* decoded() const;
    void finish() const;
    std::shared_ptr<State> m_state;
};

} // namespace velkaro::skin
