#include "skin/core/kept_look.h"

#include <velkaro/gfx/dc_cache.h>

#include <cstdlib>
#include <cstring>
#include <span>

namespace velkaro::skin {

namespace {

// Looks larger than this are drawn every time rather than kept twice over.
constexpr long long kMostPixels = 128 * 1024;

// The pixels of a canvas's DIB section, once GDI has finished drawing on
// them; empty when the canvas is no 32 bpp DIB of w x h.
std::span<uint32_t> canvasPixels(HDC canvas, int w, int h)
{
    const gfx::CachedDc* cached = gfx::findCachedDc(canvas);
    DIBSECTION dib{};
    if (!cached || GetObjectA(cached->bitmap, sizeof dib, &dib) != int(sizeof dib) || !dib.dsBm.bmBits ||
        dib.dsBm.bmBitsPixel != 32 || dib.dsBm.bmWidth != w || std::abs(dib.dsBm.bmHeight) != h ||
        dib.dsBm.bmWidthBytes != w * 4)
        return {};
    GdiFlush();
    return {static_cast<uint32_t*>(dib.dsBm.bmBits), size_t(w) * size_t(h)};
}

} // namespace

LookKey& LookKey::operator<<(long long value)
{
    m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    return *this;
}

LookKey& LookKey::operator<<(std::string_view text)
{
    *this << (long long)text.size();
    m_bytes.append(text);
    return *this;
}

bool KeptLook::showAgain(HDC canvas, int w, int h, const LookKey& key)
{
    std::span<uint32_t> pixels;
    if (w > 0 && h > 0 && (long long)w * h <= kMostPixels)
        pixels = canvasPixels(canvas, w, h);
    if (pixels.empty()) {
        forget();
        return false;
    }
    if (!m_drawn.empty() && w == m_width && h == m_height && key.bytes() == m_key &&
        std::memcmp(pixels.data(), m_under.data(), pixels.size_bytes()) == 0) {
        std::memcpy(pixels.data(), m_drawn.data(), pixels.size_bytes());
        return true;
    }
    m_key = key.bytes();
    m_width = w;
    m_height = h;
    m_under.assign(pixels.begin(), pixels.end());
    m_drawn.clear();
    return false;
}

void KeptLook::keep(HDC canvas)
{
    std::span<uint32_t> pixels;
    if (!m_under.empty())
        pixels = canvasPixels(canvas, m_width, m_height);
    if (pixels.empty()) {
        forget();
        return;
    }
    m_drawn.assign(pixels.begin(), pixels.end());
}

void KeptLook::forget()
{
    m_key.clear();
    m_width = m_height = 0;
    m_under = {};
    m_drawn = {};
}

} // namespace velkaro::skin
