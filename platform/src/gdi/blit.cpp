// Blits: BitBlt, StretchBlt, PatBlt, the DIB-to-device transfers and the
// msimg32 functions (TransparentBlt, AlphaBlend, GradientFill).
#include "core/modules.h"
#include "gdi/dib_format.h"
#include "gdi/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vk::gdi {

namespace {

// Copies the pixels whose colour is not the key, four at a time.
void copyUnlessKey(const uint32_t* from, uint32_t* to, int count, uint32_t key)
{
    using Four = uint32_t __attribute__((vector_size(16)));
    // colourBits keeps only the low 24 bits of each lane, so the alpha byte never takes part in
    // the key comparison; keys puts the key into all four lanes.
    const Four colourBits = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, keys = {key, key, key, key};
    int i = 0;
    // Whole groups of four go through the vector loop and the tail loop copies the 0 to 3 that are
    // left; for count 10, lanes 0..7 are vectorised and pixels 8 and 9 are done one at a time.
    for (; i + 4 <= count; i += 4) {
        Four source, target;
        // The loads and stores go through memcpy, so the uint32_t pointers need no 16-byte
        // alignment.
        std::memcpy(&source, from + i, sizeof source);
        std::memcpy(&target, to + i, sizeof target);
        // A vector == gives -1 (all ones) in each lane that matches and 0 elsewhere. For example,
        // source 0xFF00FF00 with key 0x00FF00 masks to 0x00FF00, matches, and that lane keeps its
        // target.
        Four isKey = Four((source & colourBits) == keys); // all ones where the key is
        // This is a bitwise select: a key lane keeps the destination and any other lane takes the
        // whole source pixel, alpha byte included.
        Four result = (target & isKey) | (source & ~isKey);
        std::memcpy(to + i, &result, sizeof result);
    }
    for (; i < count; ++i)
        if ((from[i] & 0xFFFFFF) != key)
            to[i] = from[i];
}

// Rounded division by 255 using only shifts. For v = 255*255 = 65025: (65153 + 254) >> 8 = 255.
// For v = 128 the result is 1, and 128/255 rounds to 1.
inline uint32_t div255(uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

// A negative extent runs back from its start pixel, which it includes.
RECT normalized(int x, int y, int w, int h)
{
    // With positive extents the rectangle is half-open: [x, x+w) by [y, y+h).
    RECT r{x, y, x + w, y + h};
    // For x = 10 and w = -3 the result is left 8, right 11, which covers pixels 8, 9 and 10, so
    // the start pixel 10 is included.
    if (w < 0)
        r = RECT{x + w + 1, r.top, x + 1, r.bottom};
    if (h < 0)
        r = RECT{r.left, y + h + 1, r.right, y + 1};
    return r;
}

int clampi(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Resamples rectangle sr of src into a new dw x dh surface; mirrors as asked.
OwnedSurface resample(const Surface& src, const RECT& sr, int dw, int dh, bool mirrorX, bool mirrorY, bool smooth)
{
    // The output is allocated first; the early returns below hand it back without writing any
    // pixel, and callers check valid() on it.
    OwnedSurface out(dw, dh);
    if (!out.get().valid() || !src.valid())
        return out;
    int sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    if (sw <= 0 || sh <= 0)
        return out;
    // If either axis shrinks, the smooth path box-averages on both axes; an axis that grows then
    // gets one-pixel boxes through the widening below.
    const bool shrink = dw < sw || dh < sh;
    // Same size, unmirrored and inside the source: every way of sampling
    // picks the source pixels themselves.
    if (dw == sw && dh == sh && !mirrorX && !mirrorY && sr.left >= 0 && sr.top >= 0 && sr.right <= src.width &&
        sr.bottom <= src.height) {
        // Fast path: each row is copied straight across, four bytes per pixel.
        for (int y = 0; y < dh; ++y)
            std::memcpy(out.get().row(y), src.row(sr.top + y) + sr.left, size_t(dw) * 4);
        return out;
    }
    if (!smooth) {
        // The source column of each destination column, worked out once.
        std::vector<int> columns(static_cast<size_t>(dw));
        for (int x = 0; x < dw; ++x) {
            // Growing floors x*sw/dw, while shrinking adds sw/2 to round to the nearest pixel.
            // With sw 4 and dw 2, columns 1 and 3 are picked; with sw 2 and dw 4, columns 0,0,1,1.
            int sx = dw >= sw ? sr.left + int(int64_t(x) * sw / dw) : sr.left + int((int64_t(x) * sw + sw / 2) / dw);
            // Mirroring stores each column at the flipped slot. Clamping makes a source rectangle
            // that reaches past the surface repeat its edge pixels.
            columns[size_t(mirrorX ? dw - 1 - x : x)] = clampi(sx, 0, src.width - 1);
        }
        for (int y = 0; y < dh; ++y) {
            // Rows are chosen with the same floor/round rule as columns and clamped the same way.
            int sy = dh >= sh ? sr.top + int(int64_t(y) * sh / dh) : sr.top + int((int64_t(y) * sh + sh / 2) / dh);
            const uint32_t* from = src.row(clampi(sy, 0, src.height - 1));
            // For mirrorY, destination row y is written to the flipped output row.
            uint32_t* row = out.get().row(mirrorY ? dh - 1 - y : y);
            for (int x = 0; x < dw; ++x)
                row[x] = from[columns[size_t(x)]];
        }
        return out;
    }
    for (int y = 0; y < dh; ++y) {
        int oy = mirrorY ? dh - 1 - y : y;
        uint32_t* row = out.get().row(oy);
        for (int x = 0; x < dw; ++x) {
            int ox = mirrorX ? dw - 1 - x : x;
            if (shrink) {
                // Average the source pixels this destination pixel covers.
                int x0 = sr.left + int(int64_t(x) * sw / dw), x1 = sr.left + int(int64_t(x + 1) * sw / dw);
                int y0 = sr.top + int(int64_t(y) * sh / dh), y1 = sr.top + int(int64_t(y + 1) * sh / dh);
                // On an axis that grows, x1 can equal x0; widening the box to one pixel keeps n at
                // 1 or more, so the division below never divides by zero.
                if (x1 <= x0)
                    x1 = x0 + 1;
                if (y1 <= y0)
                    y1 = y0 + 1;
                // All four bytes, alpha included, are summed separately; out-of-surface
                // coordinates are clamped to the edge.
                uint32_t a = 0, r = 0, g = 0, b = 0, n = 0;
                for (int yy = y0; yy < y1; ++yy) {
                    const uint32_t* s = src.row(clampi(yy, 0, src.height - 1));
                    for (int xx = x0; xx < x1; ++xx) {
                        uint32_t p = s[clampi(xx, 0, src.width - 1)];
                        a += p >> 24;
                        r += (p >> 16) & 0xFF;
                        g += (p >> 8) & 0xFF;
                        b += p & 0xFF;
                        ++n;
                    }
                }
                // Each channel mean is truncated, not rounded.
                row[ox] = ((a / n) << 24) | ((r / n) << 16) | ((g / n) << 8) | (b / n);
            } else {
                // Destination pixel centres are mapped to source space. With sw 2, dw 4 and x 0:
                // fx = -0.25, so ix = -1 and tx = 0.75; clamping makes both samples column 0.
                double fx = (x + 0.5) * sw / dw - 0.5 + sr.left, fy = (y + 0.5) * sh / dh - 0.5 + sr.top;
                int ix = int(std::floor(fx)), iy = int(std::floor(fy));
                double tx = fx - ix, ty = fy - iy;
                // These are the four neighbours around (fx, fy), each clamped to the surface edge.
                uint32_t p[4] = {
                    src.row(clampi(iy, 0, src.height - 1))[clampi(ix, 0, src.width - 1)],
                    src.row(clampi(iy, 0, src.height - 1))[clampi(ix + 1, 0, src.width - 1)],
                    src.row(clampi(iy + 1, 0, src.height - 1))[clampi(ix, 0, src.width - 1)],
                    src.row(clampi(iy + 1, 0, src.height - 1))[clampi(ix + 1, 0, src.width - 1)],
                };
                uint32_t v = 0;
                // Each byte, alpha included, is blended first across x and then across y; adding
                // 0.5 rounds the result.
                for (int c = 0; c < 32; c += 8) {
                    double top = ((p[0] >> c) & 0xFF) * (1 - tx) + ((p[1] >> c) & 0xFF) * tx;
                    double bot = ((p[2] >> c) & 0xFF) * (1 - tx) + ((p[3] >> c) & 0xFF) * tx;
                    v |= uint32_t(top * (1 - ty) + bot * ty + 0.5) << c;
                }
                row[ox] = v;
            }
        }
    }
    return out;
}

} // namespace

// Copies (and stretches) rectangle (sx, sy, sw, sh) of src onto (dx, dy, dw, dh)
// of the target, all in surface coordinates; negative sizes mirror.
void stretchOnto(Target& t, int dx, int dy, int dw, int dh, const Surface& src, int sx, int sy, int sw, int sh,
                 BlitSource conv, const Paint* pat, DWORD rop, int mode)
{
    // Both rectangles are normalised, so the extents below are never negative.
    RECT dr = normalized(dx, dy, dw, dh);
    RECT sr = normalized(sx, sy, sw, sh);
    int adw = dr.right - dr.left, adh = dr.bottom - dr.top;
    int asw = sr.right - sr.left, ash = sr.bottom - sr.top;
    // A zero extent on either side draws nothing.
    if (!adw || !adh || !asw || !ash)
        return;
    // A mirror happens only when the signs differ: dw -10 with sw 10 mirrors, but both negative
    // does not.
    bool mirrorX = (dw < 0) != (sw < 0), mirrorY = (dh < 0) != (sh < 0);
    // Same size and no mirror: ropBlit reads the source directly at the source rectangle's origin,
    // with no temporary surface.
    if (adw == asw && adh == ash && !mirrorX && !mirrorY) {
        conv.s = &src;
        conv.x = sr.left;
        conv.y = sr.top;
        ropBlit(t, dr, &conv, pat, rop);
        return;
    }
    // Smooth sampling is used only for HALFTONE with no colour conversion; otherwise nearest-pixel
    // sampling is used.
    bool smooth = mode == HALFTONE && conv.conv == BlitSource::Conv::None;
    // tmp already has the destination's size and orientation, so it is read from (0, 0).
    OwnedSurface tmp = resample(src, sr, adw, adh, mirrorX, mirrorY, smooth);
    // If the temporary cannot be allocated, nothing is drawn and no error is reported.
    if (!tmp.get().valid())
        return;
    conv.s = &tmp.get();
    conv.x = 0;
    conv.y = 0;
    ropBlit(t, dr, &conv, pat, rop);
}

// A mono source drawn on colour uses the destination DC's text and background colours as
// foreground and background. Colour drawn onto mono takes the source DC's background colour. When
// both depths match, the BlitSource stays default-constructed.
BlitSource conversionFor(const Target& dst, const Target& src)
{
    BlitSource b;
    if (src.mono && !dst.mono) {
        b.conv = BlitSource::Conv::MonoToColor;
        b.fg = pixelOf(dst.dc->st.textColor);
        b.bg = pixelOf(dst.dc->st.bkColor);
    } else if (!src.mono && dst.mono) {
        b.conv = BlitSource::Conv::ColorToMono;
        b.srcBk = pixelOf(src.dc->st.bkColor);
    }
    return b;
}

} // namespace vk::gdi

using namespace vk;
using namespace vk::gdi;

// Shared body of BitBlt, StretchBlt, PatBlt and MaskBlt. It returns FALSE only when a DC cannot be
// obtained, and TRUE even when nothing is drawn.
static BOOL stretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop)
{
    Target t;
    if (!acquire(hdcDest, t))
        return FALSE;
    Paint pat;
    // The brush is turned into a Paint only for ROPs that read the pattern; other ROPs get a
    // default Paint.
    if (ropUsesPattern(rop))
        pat = brushPaint(t, t.dc->st.brush);
    // ROPs that do not read the source never look at hdcSrc, so it may be null; PatBlt depends on
    // this.
    if (!ropUsesSource(rop)) {
        if (t.drawable())
            ropBlit(t, t.toSurf(normalized(xDest, yDest, wDest, hDest)), nullptr, &pat, rop);
        return TRUE;
    }
    Target s;
    if (!sourceOf(hdcSrc, s))
        return FALSE;
    // An undrawable destination or an invalid source surface gives success with no drawing.
    if (!t.drawable() || !s.surf.valid())
        return TRUE;
    // Only the origins go through toSurf; the extents are passed to stretchOnto unchanged.
    POINT dp = t.toSurf(xDest, yDest);
    POINT sp = s.toSurf(xSrc, ySrc);
    stretchOnto(t, dp.x, dp.y, wDest, hDest, s.surf, sp.x, sp.y, wSrc, hSrc, conversionFor(t, s), &pat, rop,
                t.dc->st.stretchMode);
    return TRUE;
}

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    // Source and destination extents are equal and share signs, so stretchOnto takes its direct,
    // unresampled path.
    return stretchBlt(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop);
}

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop)
{
    return stretchBlt(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop);
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop)
{
    // Source ROPs are refused because no source DC is passed below.
    if (ropUsesSource(rop))
        return failWith(ERROR_INVALID_PARAMETER, FALSE);
    return stretchBlt(hdc, x, y, w, h, nullptr, 0, 0, w, h, rop);
}

BOOL WINAPI MaskBlt(HDC hdcDest, int xDest, int yDest, int width, int height, HDC hdcSrc, int xSrc, int ySrc,
                    HBITMAP hbmMask, int xMask, int yMask, DWORD rop)
{
    // Without a mask, only the low 24 bits of rop (the foreground ROP) are used.
    if (!hbmMask)
        return stretchBlt(hdcDest, xDest, yDest, width, height, hdcSrc, xSrc, ySrc, width, height, rop & 0xFFFFFF);
    BitmapObj* mask = getBitmap(hbmMask);
    if (!mask || !mask->mono)
        return failWith(ERROR_INVALID_PARAMETER, FALSE);
    // Foreground ROP where the mask is 1, background ROP (high byte) where it is 0.
    DWORD fore = rop & 0xFFFFFF;
    // The background ROP index from the high byte moves into the third byte, and the low word
    // stays. For rop 0xAACC0020, fore is 0x00CC0020 and back is 0x00AA0020.
    DWORD back = ((rop >> 8) & 0xFF0000) | (fore & 0xFFFF);
    // Each pixel is a separate 1x1 blit with its own ROP.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int mx = xMask + x, my = yMask + y;
            // Mask pixels outside the bitmap count as 0, and any non-zero colour bit counts as 1.
            bool set = mx >= 0 && my >= 0 && mx < mask->width && my < mask->height && (mask->surf.row(my)[mx] & 0xFFFFFF);
            // The first failure stops the loop; pixels already drawn stay drawn.
            if (!stretchBlt(hdcDest, xDest + x, yDest + y, 1, 1, hdcSrc, xSrc + x, ySrc + y, 1, 1, set ? fore : back))
                return FALSE;
        }
    return TRUE;
}

int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                         int SrcWidth, int SrcHeight, const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop)
{
    Target t;
    if (!acquire(hdc, t))
        return 0;
    DibFormat f;
    // Null bits are accepted only for ROPs that do not read the source.
    if (!parseDib(bmi, usage, f) || (!bits && ropUsesSource(rop)))
        return failWith(ERROR_INVALID_PARAMETER, 0);
    OwnedSurface src;
    // All f.height rows are converted, whatever the source rectangle asks for.
    if (!dibToSurface(f, bits, 0, f.height, src))
        return failWith(ERROR_NOT_ENOUGH_MEMORY, 0);
    // When the destination cannot be drawn, SrcHeight is still returned as the scan-line count.
    if (!t.drawable())
        return SrcHeight;
    Paint pat;
    if (ropUsesPattern(rop))
        pat = brushPaint(t, t.dc->st.brush);
    // DIB source coordinates start at the bottom-left corner of a bottom-up picture.
    int top = f.topDown ? ySrc : f.height - ySrc - SrcHeight;
    POINT dp = t.toSurf(xDest, yDest);
    // The source coordinates are already picture coordinates, so they skip toSurf; no colour
    // conversion is applied.
    stretchOnto(t, dp.x, dp.y, DestWidth, DestHeight, src.get(), xSrc, top, SrcWidth, SrcHeight, BlitSource{}, &pat, rop,
                t.dc->st.stretchMode);
    return SrcHeight;
}

int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan,
                             UINT cLines, const void* bits, const BITMAPINFO* bmi, UINT usage)
{
    Target t;
    if (!acquire(hdc, t))
        return 0;
    DibFormat f;
    if (!bits || !parseDib(bmi, usage, f))
        return failWith(ERROR_INVALID_PARAMETER, 0);
    // bits hold cLines scan lines from StartScan (counted from the bottom for
    // bottom-up DIBs); place them into a picture of the full height.
    OwnedSurface pic(f.width, f.height);
    // The picture has the DIB's full size even when cLines covers only part of it.
    if (!pic.get().valid())
        return failWith(ERROR_NOT_ENOUGH_MEMORY, 0);
    Region have;
    // The loop stops at cLines or at the picture height, whichever comes first; scans past the
    // height are ignored.
    for (UINT i = 0; i < cLines && int(StartScan + i) < f.height; ++i) {
        int scan = int(StartScan + i);
        // For a bottom-up DIB of height 10, scan 2 lands in row 7.
        int yTop = f.topDown ? scan : f.height - 1 - scan;
        // Scan i starts i*stride bytes into bits.
        readDibRow(f, static_cast<const uint8_t*>(bits) + size_t(i) * size_t(f.stride), pic.get().row(yTop));
        // have gathers the picture rows that received data.
        have.unite(RECT{0, yTop, f.width, yTop + 1});
    }
    if (!t.drawable())
        return int(cLines);
    // The source origin is flipped the same way as in StretchDIBits, using h as the height.
    int top = f.topDown ? ySrc : f.height - ySrc - int(h);
    POINT dp = t.toSurf(xDest, yDest);
    // Only rows that were passed in are drawn.
    Region keep = have;
    // Shifts picture coordinates so that (xSrc, top) lands on dp, the destination origin in
    // surface coordinates.
    keep.translate(dp.x - xSrc, dp.y - top);
    // The target clip is narrowed only for this blit, then restored.
    Region saved = t.clip;
    t.clip.intersect(keep);
    // Equal extents take stretchOnto's direct path, with SRCCOPY and no pattern.
    stretchOnto(t, dp.x, dp.y, int(w), int(h), pic.get(), xSrc, top, int(w), int(h), BlitSource{}, nullptr, SRCCOPY,
                COLORONCOLOR);
    t.clip = saved;
    return int(cLines);
}

BOOL WINAPI TransparentBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                           int wSrc, int hSrc, UINT crTransparent)
{
    Target t, s;
    if (!acquire(hdcDest, t) || !sourceOf(hdcSrc, s))
        return FALSE;
    // Zero or negative extents are refused, so this function never mirrors.
    if (wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0)
        return failWith(ERROR_INVALID_PARAMETER, FALSE);
    if (!t.drawable() || !s.surf.valid())
        return TRUE;
    POINT sp = s.toSurf(xSrc, ySrc);
    // An unscaled source inside its own surface is read where it is, unless
    // it is the destination's surface too (the copy keeps an overlap right).
    const bool inPlace = wSrc == wDest && hSrc == hDest && sp.x >= 0 && sp.y >= 0 && sp.x + wSrc <= s.surf.width &&
                         sp.y + hSrc <= s.surf.height && s.surf.bits != t.surf.bits;
    OwnedSurface tmp;
    if (!inPlace) {
        // Nearest-pixel resampling to the destination size; out-of-surface source pixels repeat
        // the edge.
        tmp = resample(s.surf, RECT{sp.x, sp.y, sp.x + wSrc, sp.y + hSrc}, wDest, hDest, false, false, false);
        if (!tmp.get().valid())
            return FALSE;
    }
    // Source pixel of destination surface pixel (x, y).
    auto sourceRow = [&](int y, int dpx, int dpy) {
        return inPlace ? s.surf.row(sp.y + y - dpy) + sp.x - dpx : tmp.get().row(y - dpy) - dpx;
    };
    uint32_t key = pixelOf(crTransparent);
    BlitSource conv = conversionFor(t, s);
    POINT dp = t.toSurf(xDest, yDest);
    // The destination rectangle in surface coordinates, cut down to the clip.
    Region r(dp.x, dp.y, dp.x + wDest, dp.y + hDest);
    r.intersect(t.clip);
    if (r.empty())
        return TRUE;
    t.touch(r.bounds());
    // The vector copy is used only when the destination is colour and the source is not mono;
    // ColorToMono is set only for a mono destination, so it never takes this path.
    const bool plain = conv.conv != BlitSource::Conv::MonoToColor && !t.mono;
    for (const RECT& rc : r.rects())
        for (int y = rc.top; y < rc.bottom; ++y) {
            const uint32_t* srow = sourceRow(y, dp.x, dp.y);
            uint32_t* drow = t.surf.row(y);
            if (plain) {
                copyUnlessKey(srow + rc.left, drow + rc.left, rc.right - rc.left, key);
                continue;
            }
            for (int x = rc.left; x < rc.right; ++x) {
                uint32_t v = srow[x];
                // The key is compared with the raw source pixel, before any mono-to-colour
                // conversion.
                if ((v & 0xFFFFFF) == key)
                    continue;
                if (conv.conv == BlitSource::Conv::MonoToColor)
                    v = (v & 0xFFFFFF) ? conv.bg : conv.fg;
                drow[x] = t.mono ? monoOf(v) : v;
            }
        }
    return TRUE;
}

BOOL WINAPI AlphaBlend(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, BLENDFUNCTION ftn)
{
    Target t, s;
    if (!acquire(hdcDest, t) || !sourceOf(hdcSrc, s))
        return FALSE;
    // Zero extents pass this check and later return TRUE without drawing; any BlendOp other than
    // AC_SRC_OVER fails.
    if (wDest < 0 || hDest < 0 || wSrc < 0 || hSrc < 0 || ftn.BlendOp != AC_SRC_OVER)
        return failWith(ERROR_INVALID_PARAMETER, FALSE);
    if (!s.surf.valid())
        return TRUE;
    POINT sp = s.toSurf(xSrc, ySrc);
    // The source rectangle must lie inside the source surface.
    if (sp.x < 0 || sp.y < 0 || sp.x + wSrc > s.surf.width || sp.y + hSrc > s.surf.height)
        return failWith(ERROR_INVALID_PARAMETER, FALSE);
    if (!t.drawable() || !wDest || !hDest || !wSrc || !hSrc)
        return TRUE;
    // HALFTONE picks smooth resampling; an equal-size rectangle takes resample's plain copy path.
    OwnedSurface tmp = resample(s.surf, RECT{sp.x, sp.y, sp.x + wSrc, sp.y + hSrc}, wDest, hDest, false, false,
                                t.dc->st.stretchMode == HALFTONE);
    if (!tmp.get().valid())
        return FALSE;
    POINT dp = t.toSurf(xDest, yDest);
    Region r(dp.x, dp.y, dp.x + wDest, dp.y + hDest);
    r.intersect(t.clip);
    if (r.empty())
        return TRUE;
    t.touch(r.bounds());
    // The constant alpha scales every source pixel, from 0 (invisible) to 255.
    const uint32_t sca = ftn.SourceConstantAlpha;
    const bool perPixel = ftn.AlphaFormat & AC_SRC_ALPHA;
    for (const RECT& rc : r.rects())
        for (int y = rc.top; y < rc.bottom; ++y) {
            const uint32_t* srow = tmp.get().row(y - dp.y) - dp.x;
            uint32_t* drow = t.surf.row(y);
            for (int x = rc.left; x < rc.right; ++x) {
                uint32_t sv = srow[x], dv = drow[x], out = 0;
                if (perPixel) {
                    // Premultiplied source: Dst = Src * sca + Dst * (1 - SrcAlpha * sca).
                    uint32_t sa = div255((sv >> 24) * sca);
                    for (int c = 0; c < 32; c += 8) {
                        uint32_t sc = div255(((sv >> c) & 0xFF) * sca);
                        uint32_t dc = (dv >> c) & 0xFF;
                        // The sum is clamped to 255 for sources whose colour bytes exceed their
                        // alpha.
                        uint32_t v = sc + div255(dc * (255 - sa));
                        out |= (v > 255 ? 255 : v) << c;
                    }
                } else {
                    for (int c = 0; c < 32; c += 8) {
                        // Without per-pixel alpha, every byte including alpha is blended by sca
                        // alone. For sca 64, source 200 and destination 0: div255(12800) = 50.
                        uint32_t v = div255(((sv >> c) & 0xFF) * sca + ((dv >> c) & 0xFF) * (255 - sca));
                        out |= v << c;
                    }
                }
                // Mono destinations get the blended colour through monoOf.
                drow[x] = t.mono ? monoOf(out) : out;
            }
        }
    return TRUE;
}

static uint32_t vertexPixel(const TRIVERTEX& v)
{
    // TRIVERTEX channels are 16-bit, and only the high byte of each is kept: Red 0xFF00 becomes
    // 0xFF.
    return (uint32_t(v.Alpha >> 8) << 24) | (uint32_t(v.Red >> 8) << 16) | (uint32_t(v.Green >> 8) << 8) | uint32_t(v.Blue >> 8);
}

// Per byte it returns a*(1-t) + b*t, rounded; t = 0 gives a.
static uint32_t mix(uint32_t a, uint32_t b, double t)
{
    uint32_t out = 0;
    for (int c = 0; c < 32; c += 8) {
        double v = ((a >> c) & 0xFF) * (1 - t) + ((b >> c) & 0xFF) * t;
        out |= uint32_t(v + 0.5) << c;
    }
    return out;
}

BOOL WINAPI GradientFill(HDC hdc, PTRIVERTEX v, ULONG nVertex, PVOID mesh, ULONG nMesh, ULONG mode)
{
    Target t;
    if (!acquire(hdc, t))
        return FALSE;
    // Only the RECT_H, RECT_V and TRIANGLE modes are accepted.
    if (!v || !mesh || mode > GRADIENT_FILL_TRIANGLE)
        return failWith(ERROR_INVALID_PARAMETER, FALSE);
    if (!t.drawable())
        return TRUE;
    if (mode == GRADIENT_FILL_TRIANGLE) {
        const auto* tris = static_cast<const GRADIENT_TRIANGLE*>(mesh);
        for (ULONG m = 0; m < nMesh; ++m) {
            ULONG i[3] = {tris[m].Vertex1, tris[m].Vertex2, tris[m].Vertex3};
            // A bad index fails the call, but triangles before it have already been drawn.
            if (i[0] >= nVertex || i[1] >= nVertex || i[2] >= nVertex)
                return failWith(ERROR_INVALID_PARAMETER, FALSE);
            POINT p[3];
            for (int k = 0; k < 3; ++k)
                p[k] = t.toSurf(v[i[k]].x, v[i[k]].y);
            // den is twice the signed area; it is zero for collinear vertices, and such triangles
            // are skipped.
            double den = double(p[1].y - p[2].y) * (p[0].x - p[2].x) + double(p[2].x - p[1].x) * (p[0].y - p[2].y);
            if (den == 0)
                continue;
            // The box's right and bottom edges are exclusive, so pixels on the maximum column or
            // row are never tested.
            RECT bb{std::min({p[0].x, p[1].x, p[2].x}), std::min({p[0].y, p[1].y, p[2].y}),
                    std::max({p[0].x, p[1].x, p[2].x}), std::max({p[0].y, p[1].y, p[2].y})};
            Region r(bb);
            r.intersect(t.clip);
            t.touch(r.bounds());
            for (const RECT& rc : r.rects())
                for (int y = rc.top; y < rc.bottom; ++y)
                    for (int x = rc.left; x < rc.right; ++x) {
                        // Each pixel is sampled at its centre.
                        double px = x + 0.5, py = y + 0.5;
                        // These are barycentric weights. Dividing by den, which has the triangle's
                        // own sign, makes inside points non-negative for either winding.
                        double w0 = ((p[1].y - p[2].y) * (px - p[2].x) + (p[2].x - p[1].x) * (py - p[2].y)) / den;
                        double w1 = ((p[2].y - p[0].y) * (px - p[2].x) + (p[0].x - p[2].x) * (py - p[2].y)) / den;
                        double w2 = 1 - w0 - w1;
                        if (w0 < 0 || w1 < 0 || w2 < 0)
                            continue;
                        uint32_t out = 0;
                        for (int c = 0; c < 32; c += 8) {
                            double val = w0 * ((vertexPixel(v[i[0]]) >> c) & 0xFF) + w1 * ((vertexPixel(v[i[1]]) >> c) & 0xFF) +
                                         w2 * ((vertexPixel(v[i[2]]) >> c) & 0xFF);
                            // The value is capped at 255 because rounding the weighted sum can
                            // exceed it.
                            out |= uint32_t(std::min(255.0, val + 0.5)) << c;
                        }
                        // The pixel is written directly, with no ROP and no mono conversion.
                        t.surf.row(y)[x] = out;
                    }
        }
        return TRUE;
    }
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    for (ULONG m = 0; m < nMesh; ++m) {
        if (rects[m].UpperLeft >= nVertex || rects[m].LowerRight >= nVertex)
            return failWith(ERROR_INVALID_PARAMETER, FALSE);
        const TRIVERTEX& a = v[rects[m].UpperLeft];
        const TRIVERTEX& b = v[rects[m].LowerRight];
        // The two vertices may come in any order; the rectangle is normalised in logical
        // coordinates before toSurf.
        RECT lr{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        RECT sr = t.toSurf(lr);
        bool horizontal = mode == GRADIENT_FILL_RECT_H;
        // The colour runs from the first vertex's side to the second's.
        uint32_t c0 = vertexPixel(a), c1 = vertexPixel(b);
        // When the first vertex lies right of or below the second, the colours swap, so c0 always
        // sits at the left or top edge.
        bool flip = horizontal ? a.x > b.x : a.y > b.y;
        if (flip)
            std::swap(c0, c1);
        Region r(sr);
        r.intersect(t.clip);
        if (r.empty())
            continue;
        t.touch(r.bounds());
        // f is pos/span, so the last pixel gets (span-1)/span and never reaches c1 exactly; for
        // span 4, f is 0, 0.25, 0.5 and 0.75.
        int span = horizontal ? sr.right - sr.left : sr.bottom - sr.top;
        for (const RECT& rc : r.rects())
            for (int y = rc.top; y < rc.bottom; ++y)
                for (int x = rc.left; x < rc.right; ++x) {
                    int pos = horizontal ? x - sr.left : y - sr.top;
                    // A span of 0 or 1 fills with c0.
                    double f = span > 1 ? double(pos) / double(span) : 0.0;
                    t.surf.row(y)[x] = mix(c0, c1, f);
                }
    }
    return TRUE;
}

namespace {
// Through void(*)(), which -Wcast-function-type accepts as a generic function pointer.
template <class F>
FARPROC exportOf(F* f)
{
    // A direct reinterpret_cast from F* to FARPROC would trigger the warning.
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f));
}

// msimg32.dll resolves these through GetProcAddress, as on Windows.
struct Msimg32Exports {
    // Runs during static initialisation of g_msimg32Exports, so the three entries are registered
    // before main.
    Msimg32Exports()
    {
        // Static storage keeps the table valid for the whole program, after the constructor
        // returns.
        static const vk::ModuleExport exports[] = {
            {"TransparentBlt", exportOf(&TransparentBlt)},
            {"AlphaBlend", exportOf(&AlphaBlend)},
            {"GradientFill", exportOf(&GradientFill)},
        };
        vk::registerModuleExports("msimg32.dll", exports, sizeof exports / sizeof exports[0]);
    }
} g_msimg32Exports;
} // namespace

// packed is a packed DIB: header, then colour table or masks, then pixel bits, all contiguous.
HBRUSH WINAPI CreateDIBPatternBrushPt(const void* packed, UINT usage)
{
    const auto* bmi = static_cast<const BITMAPINFO*>(packed);
    DibFormat f;
    if (!parseDib(bmi, usage, f))
        return failWith(ERROR_INVALID_PARAMETER, HBRUSH(nullptr));
    // Only DIBs of 8 bpp or less have a table: biClrUsed entries, or 2^bpp when it is 0. At 4 bpp
    // with biClrUsed 0 that is 16 entries.
    size_t colors = f.bpp <= 8 ? (bmi->bmiHeader.biClrUsed ? bmi->bmiHeader.biClrUsed : (1u << f.bpp)) : 0;
    // DIB_PAL_COLORS entries are 16-bit palette indices; the others are 4-byte RGBQUADs, so 16
    // entries take 64 bytes.
    size_t table = colors * (usage == DIB_PAL_COLORS ? 2 : 4);
    // With BI_BITFIELDS and a plain BITMAPINFOHEADER, three DWORD masks follow the header.
    if (f.compression == BI_BITFIELDS && bmi->bmiHeader.biSize == sizeof(BITMAPINFOHEADER))
        table += 12;
    const uint8_t* bits = reinterpret_cast<const uint8_t*>(bmi) + bmi->bmiHeader.biSize + table;
    auto b = std::make_unique<BrushObj>();
    b->style = BS_DIBPATTERNPT;
    // The packed pointer is kept in hatch and usage in color; the pixels themselves are converted
    // into b->pattern.
    b->hatch = reinterpret_cast<ULONG_PTR>(packed);
    b->color = usage;
    // On failure the unique_ptr frees the brush object, so nothing is added.
    if (!dibToSurface(f, bits, 0, f.height, b->pattern))
        return failWith(ERROR_NOT_ENOUGH_MEMORY, HBRUSH(nullptr));
    return addObject<HBRUSH>(std::move(b));
}
