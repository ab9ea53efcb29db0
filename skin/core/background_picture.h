// A window's background picture as the frame draws it: pixels decoded or
// prepared once and shared by every window that shows them, with their
// encoded bytes made only when something asks for them.
#pragma once

#include "skin/core/types.h"

#include <velkaro/gfx/bitmap.h>

#include <memory>

namespace velkaro::skin {

class BackgroundPicture {
public:
    BackgroundPicture() = default;
    // A picture file as it is, with its pixels when they are already
    // decoded; otherwise they are decoded at the first draw.
    static BackgroundPicture fromBytes(Bytes encoded, std::unique_ptr<gfx::Bitmap> decoded = nullptr);
    // Pixels made by the engine; their PNG bytes are encoded when asked for.
    static BackgroundPicture fromPixels(std::unique_ptr<gfx::Bitmap> pixels);

    bool empty() const { return !m_state; }
    // The picture's file bytes (PNG for pixels made by the engine); empty
    // for no picture.
    const Bytes& bytes() const;
    // The pixels to draw; null for no picture or bytes that do not decode.
    const gfx::Image* pixels() const;

private:
    struct State {
        Bytes bytes;
        std::unique_ptr<gfx::Bitmap> pixels;
        bool decodeTried = false;
    };
    std::shared_ptr<State> m_state;
};

} // namespace velkaro::skin
