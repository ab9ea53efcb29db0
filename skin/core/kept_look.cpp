#include "skin/core/kept_look.h"

#include <velkaro/gfx/dc_cache.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>

namespace velkaro::skin {

namespace {

// Looks larger than this are drawn every time rather than kept twice over.
constexpr long long kMostPixels = 64 * 1024;
// Enough for a button's plain, hover, pressed and focused looks.
constexpr size_t kMostLooks = 4;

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
    m_noted = {};
    std::span<uint32_t> pixels;
    if (w > 0 && h > 0 && (long long)w * h <= kMostPixels)
        pixels = canvasPixels(canvas, w, h);
    if (pixels.empty())
        return false;
    for (auto look = m_looks.begin(); look != m_looks.end(); ++look)
        if (look->width == w && look->height == h && look->key == key.bytes() &&
            std::memcmp(pixels.data(), look->under.data(), pixels.size_bytes()) == 0) {
            std::memcpy(pixels.data(), look->drawn.data(), pixels.size_bytes());
            std::rotate(m_looks.begin(), look, look + 1);
            return true;
        }
    m_noted.key = key.bytes();
    m_noted.width = w;
    m_noted.height = h;
    m_noted.under.assign(pixels.begin(), pixels.end());
    return false;
}

void KeptLook::keep(HDC canvas)
{
    std::span<uint32_t> pixels;
    if (!m_noted.under.empty())
        pixels = canvasPixels(canvas, m_noted.width, m_noted.height);
    if (pixels.empty())
        return;
    m_noted.drawn.assign(pixels.begin(), pixels.end());
    if (m_looks.size() >= kMostLooks)
        m_looks.pop_back();
    m_looks.insert(m_looks.begin(), std::move(m_noted));
    m_noted = {};
}

void KeptLook::forget()
{
    m_looks = {};
    m_noted = {};
}

} // namespace velkaro::skin
