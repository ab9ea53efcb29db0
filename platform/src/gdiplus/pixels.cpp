// Pixel format conversions (see pixels.h).
#include "gdiplus/pixels.h"

#include <cstring>

namespace vk::gdiplus {

// These four are the only formats readPixel, writePixel and the row converters handle; any other
// reads as 0 and writes nothing.
bool isStorableFormat(Gdiplus::PixelFormat format)
{
    return format == PixelFormat32bppARGB || format == PixelFormat32bppPARGB || format == PixelFormat32bppRGB ||
           format == PixelFormat24bppRGB;
}

// Any format but 24bppRGB counts as four bytes, including ones isStorableFormat refuses.
int bytesPerPixel(Gdiplus::PixelFormat format)
{
    return format == PixelFormat24bppRGB ? 3 : 4;
}

// memcpy reads the four bytes in native byte order with no alignment requirement on p.
static uint32_t load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

static void store32(uint8_t* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

// Gives straight, not premultiplied, ARGB for every storable format.
uint32_t readPixel(Gdiplus::PixelFormat format, const uint8_t* p)
{
    switch (format) {
    case PixelFormat32bppARGB:
        return load32(p);
    case PixelFormat32bppPARGB:
        return unpremultiply(load32(p));
    case PixelFormat32bppRGB:
        // The fourth byte of an RGB pixel is ignored and the result is opaque.
        return load32(p) | 0xff000000u;
    case PixelFormat24bppRGB:
        // The three bytes are blue, green and red, in that order.
        return 0xff000000u | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    default:
        return 0;
    }
}

void writePixel(Gdiplus::PixelFormat format, uint8_t* p, uint32_t argb)
{
    switch (format) {
    case PixelFormat32bppARGB:
        store32(p, argb);
        break;
    case PixelFormat32bppPARGB:
        store32(p, premultiply(argb));
        break;
    case PixelFormat32bppRGB:
        // Alpha is dropped: an RGB bitmap shows the colour as it is.
        store32(p, argb | 0xff000000u);
        break;
    case PixelFormat24bppRGB:
        p[0] = uint8_t(argb);
        p[1] = uint8_t(argb >> 8);
        p[2] = uint8_t(argb >> 16);
        break;
    default:
        break;
    }
}

// dst must be aligned for uint32_t; it receives premultiplied words with opaque alpha for the RGB
// formats.
void rowToPremultiplied(Gdiplus::PixelFormat format, const uint8_t* src, uint32_t* dst, int count)
{
    switch (format) {
    case PixelFormat32bppARGB:
        for (int i = 0; i < count; ++i)
            dst[i] = premultiply(load32(src + 4 * i));
        break;
    case PixelFormat32bppPARGB:
        std::memcpy(dst, src, size_t(count) * 4);
        break;
    case PixelFormat32bppRGB:
        for (int i = 0; i < count; ++i)
            dst[i] = load32(src + 4 * i) | 0xff000000u;
        break;
    case PixelFormat24bppRGB:
        for (int i = 0; i < count; ++i, src += 3)
            dst[i] = 0xff000000u | (uint32_t(src[2]) << 16) | (uint32_t(src[1]) << 8) | src[0];
        break;
    default:
        break;
    }
}

// src holds premultiplied words; dst gets them in the bitmap's own format.
void rowFromPremultiplied(Gdiplus::PixelFormat format, const uint32_t* src, uint8_t* dst, int count)
{
    switch (format) {
    case PixelFormat32bppARGB:
        for (int i = 0; i < count; ++i) {
            uint32_t p = src[i];
            // Opaque pixels need no division and no comparison.
            if ((p >> 24) == 255) {
                store32(dst + 4 * i, p);
                continue;
            }
            // At low alpha many straight colours premultiply to the same value, so the stored
            // pixel is kept whenever it still matches; a row read and written back unchanged then
            // keeps its original colours instead of the ones unpremultiply would work out.
            uint32_t old = load32(dst + 4 * i);
            if (premultiply(old) != p)
                store32(dst + 4 * i, unpremultiply(p));
        }
        break;
    case PixelFormat32bppPARGB:
        std::memcpy(dst, src, size_t(count) * 4);
        break;
    case PixelFormat32bppRGB:
        for (int i = 0; i < count; ++i)
            store32(dst + 4 * i, src[i] | 0xff000000u);
        break;
    case PixelFormat24bppRGB:
        for (int i = 0; i < count; ++i, dst += 3) {
            // Alpha is dropped; bytes go out blue, green, red.
            dst[0] = uint8_t(src[i]);
            dst[1] = uint8_t(src[i] >> 8);
            dst[2] = uint8_t(src[i] >> 16);
        }
        break;
    default:
        break;
    }
}

void convertRow(Gdiplus::PixelFormat from, const uint8_t* src, Gdiplus::PixelFormat to, uint8_t* dst, int count)
{
    // Same format: a plain byte copy of count pixels.
    if (from == to) {
        std::memcpy(dst, src, size_t(count) * bytesPerPixel(from));
        return;
    }
    // To premultiplied pixels, as drawing takes them: the row converter that
    // feeds Cairo gives the same values without a call per pixel.
    if (to == PixelFormat32bppPARGB && reinterpret_cast<uintptr_t>(dst) % alignof(uint32_t) == 0) {
        rowToPremultiplied(from, src, reinterpret_cast<uint32_t*>(dst), count);
        return;
    }
    // Otherwise each pixel passes through straight ARGB, from one format's stride to the other's.
    int sb = bytesPerPixel(from), db = bytesPerPixel(to);
    for (int i = 0; i < count; ++i)
        writePixel(to, dst + i * db, readPixel(from, src + i * sb));
}

} // namespace vk::gdiplus
