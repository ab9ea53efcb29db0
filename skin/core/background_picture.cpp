/*
 * Keeps a window background as one shared State holding encoded bytes, decoded pixels, a one-shot
 * finishing step and an opaque flag. Copies of a BackgroundPicture share that State through a
 * shared_ptr, so a decode, an encode or the finishing done through any copy is seen by all of
 * them. Pixels passed in skip decoding; otherwise decoded() tries once, on the first request.
 * bytes() makes PNG bytes only when there are none, and runs the finishing first.
 */
#include "skin/core/background_picture.h"

namespace velkaro::skin {

// Tests the three leading bytes every JPEG stream starts with; fewer than three bytes is never
// JPEG.
bool isJpeg(const Bytes& bytes) { return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF; }

BackgroundPicture BackgroundPicture::fromBytes(Bytes encoded, std::unique_ptr<gfx::Bitmap> decoded)
{
    BackgroundPicture p;
    // Empty bytes give an empty picture and drop any decoded pixels passed with them.
    if (encoded.empty())
        return p;
    p.m_state = std::make_shared<State>();
    p.m_state->bytes = std::move(encoded);
    // Pixels given here mean decoded() never decodes the bytes; null leaves the decode for the
    // first request.
    p.m_state->decodeTried = decoded != nullptr;
    p.m_state->pixels = std::move(decoded);
    // Only JPEG bytes count as opaque; a PNG is treated as possibly transparent even when every
    // pixel is opaque.
    p.m_state->opaque = isJpeg(p.m_state->bytes);
    return p;
}

BackgroundPicture BackgroundPicture::fromPixels(std::unique_ptr<gfx::Bitmap> pixels, Finishing finishing, bool opaque)
{
    BackgroundPicture p;
    if (!pixels)
        return p;
    p.m_state = std::make_shared<State>();
    p.m_state->pixels = std::move(pixels);
    p.m_state->decodeTried = true;
    p.m_state->finishing = std::move(finishing);
    p.m_state->opaque = opaque;
    return p;
}

const Bytes& BackgroundPicture::bytes() const
{
    static const Bytes none;
    if (!m_state)
        return none;
    // When the encode yields nothing, the next call tries again.
    if (m_state->bytes.empty() && m_state->pixels) {
        // The finishing runs first, so the PNG holds the faded edges.
        finish();
        m_state->bytes = m_state->pixels->saveToBytes(gfx::kPngFormatText);
    }
    return m_state->bytes;
}

const gfx::Image* BackgroundPicture::pixels() const
{
    finish();
    return decoded();
}

const gfx::Image* BackgroundPicture::pixelsShowing(const RECT& shown) const
{
    // The areas are in the picture's pixel coordinates, like `shown`; any overlap runs the whole
    // work over all of its areas at once.
    if (m_state && m_state->finishing.work)
        for (const RECT& area : m_state->finishing.areas) {
            RECT both{};
            if (IntersectRect(&both, &area, &shown)) {
                finish();
                break;
            }
        }
    return decoded();
}

SIZE BackgroundPicture::size() const
{
    const gfx::Image* image = decoded();
    return image ? SIZE{LONG(image->width()), LONG(image->height())} : SIZE{0, 0};
}

void BackgroundPicture::finish() const
{
    if (!m_state || !m_state->finishing.work)
        return;
    // Taken out first: the work runs once whatever it does.
    std::function<void(gfx::Bitmap&)> work = std::move(m_state->finishing.work);
    // Clearing the finishing also clears its areas, so pixelsShowing stops scanning them.
    m_state->finishing = {};
    if (m_state->pixels)
        work(*m_state->pixels);
}

const gfx::Image* BackgroundPicture::decoded() const
{
    if (!m_state)
        return nullptr;
    // A failed decode still sets decodeTried, so bad bytes are decoded at most once and every
    // later call returns null.
    if (!m_state->decodeTried) {
        m_state->decodeTried = true;
        auto decoded = std::make_unique<gfx::Bitmap>();
        if (decoded->fromBytes(m_state->bytes))
            m_state->pixels = std::move(decoded);
    }
    return m_state->pixels.get();
}

} // namespace velkaro::skin
