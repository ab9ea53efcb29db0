#include "skin/core/background_picture.h"

namespace velkaro::skin {

BackgroundPicture BackgroundPicture::fromBytes(Bytes encoded, std::unique_ptr<gfx::Bitmap> decoded)
{
    BackgroundPicture p;
    if (encoded.empty())
        return p;
    p.m_state = std::make_shared<State>();
    p.m_state->bytes = std::move(encoded);
    p.m_state->decodeTried = decoded != nullptr;
    p.m_state->pixels = std::move(decoded);
    return p;
}

BackgroundPicture BackgroundPicture::fromPixels(std::unique_ptr<gfx::Bitmap> pixels)
{
    BackgroundPicture p;
    if (!pixels)
        return p;
    p.m_state = std::make_shared<State>();
    p.m_state->pixels = std::move(pixels);
    p.m_state->decodeTried = true;
    return p;
}

const Bytes& BackgroundPicture::bytes() const
{
    static const Bytes none;
    if (!m_state)
        return none;
    if (m_state->bytes.empty() && m_state->pixels)
        m_state->bytes = m_state->pixels->saveToBytes(gfx::kPngFormatText);
    return m_state->bytes;
}

const gfx::Image* BackgroundPicture::pixels() const
{
    if (!m_state)
        return nullptr;
    if (!m_state->decodeTried) {
        m_state->decodeTried = true;
        auto decoded = std::make_unique<gfx::Bitmap>();
        if (decoded->fromBytes(m_state->bytes))
            m_state->pixels = std::move(decoded);
    }
    return m_state->pixels.get();
}

} // namespace velkaro::skin
