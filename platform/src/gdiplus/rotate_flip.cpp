// Turning a picture in place of its pixels (GdipImageRotateFlip); a picture
// still in its file turns when its pixels are decoded.
#include "gdiplus/deferred_picture.h"
#include "gdiplus/orientation.h"
#include "gdiplus/pixels.h"
#include "gdiplus/status.h"

#include <cstring>

namespace vk::gdiplus {

namespace {

// A turn as the 2 x 2 matrix it applies to pixel positions measured from the
// picture's centre (y pointing down).
struct Matrix {
    int a, b, c, d;
    bool operator==(const Matrix&) const = default;
};

Matrix multiply(const Matrix& l, const Matrix& r)
{
    return {l.a * r.a + l.b * r.c, l.a * r.b + l.b * r.d, l.c * r.a + l.d * r.c, l.c * r.b + l.d * r.d};
}

Matrix matrixOf(Turn t)
{
    const Matrix quarter{0, -1, 1, 0}; // (x, y) -> (-y, x): clockwise with y down
    Matrix m{1, 0, 0, 1};
    for (int i = 0; i < (t & 3); ++i)
        m = multiply(quarter, m);
    if (t & 4)
        m = multiply(Matrix{-1, 0, 0, 1}, m);
    return m;
}

} // namespace

Turn composeTurns(Turn first, Turn second)
{
    Matrix both = multiply(matrixOf(second), matrixOf(first));
    for (Turn t = 0; t < 8; ++t)
        if (matrixOf(t) == both)
            return t;
    assert(false);
    return 0;
}

Turn turnForExifOrientation(int orientation)
{
    // Orientation names where the stored first row and column belong.
    switch (orientation) {
    case 2:
        return gp::RotateNoneFlipX;
    case 3:
        return gp::Rotate180FlipNone;
    case 4:
        return gp::RotateNoneFlipY;
    case 5:
        return gp::Rotate90FlipX;
    case 6:
        return gp::Rotate90FlipNone;
    case 7:
        return gp::Rotate270FlipX;
    case 8:
        return gp::Rotate270FlipNone;
    default:
        return gp::RotateNoneFlipNone;
    }
}

std::unique_ptr<Bitmap> turnedCopy(const Bitmap& src, Turn turn, gp::Status& status)
{
    int w = src.width, h = src.height;
    int dw = swapsAxes(turn) ? h : w, dh = swapsAxes(turn) ? w : h;
    auto dst = newBitmap(dw, dh, src.format, status);
    if (!dst)
        return nullptr;
    int bpp = bytesPerPixel(src.format);
    bool mirror = (turn & 4) != 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = src.row(y);
        for (int x = 0; x < w; ++x, s += bpp) {
            int u, v;
            switch (turn & 3) {
            case 0: u = x, v = y; break;
            case 1: u = h - 1 - y, v = x; break;
            case 2: u = w - 1 - x, v = h - 1 - y; break;
            default: u = y, v = w - 1 - x; break;
            }
            if (mirror)
                u = dw - 1 - u;
            std::memcpy(dst->row(v) + ptrdiff_t(u) * bpp, s, size_t(bpp));
        }
    }
    dst->rawFormat = src.rawFormat;
    dst->dpiX = swapsAxes(turn) ? src.dpiY : src.dpiX;
    dst->dpiY = swapsAxes(turn) ? src.dpiX : src.dpiY;
    return dst;
}

} // namespace vk::gdiplus

using namespace Gdiplus;
using namespace vk::gdiplus;

extern "C" GpStatus WINGDIPAPI Gdiplus::DllExports::GdipImageRotateFlip(GpImage* image, RotateFlipType rfType)
{
    VK_GDIP_LOCK();
    Bitmap* b = lookupAs<Bitmap>(image);
    if (!b || int(rfType) < 0 || int(rfType) > 7)
        return refuse(InvalidParameter);
    if (b->lock.active)
        return refuse(WrongState);
    Turn turn = Turn(rfType);
    if (turn == RotateNoneFlipNone)
        return Ok;
    if (b->deferred) {
        Status st = b->deferred->turn(turn);
        if (st != Ok)
            return refuse(st);
    } else {
        syncRows(*b);
        Status st = Ok;
        auto turned = turnedCopy(*b, turn, st);
        if (!turned)
            return refuse(st);
        // The pixels are the bitmap's own from now on, also when they were
        // the caller's before.
        dropPremultiplied(*b);
        b->owned = std::move(turned->owned);
        b->scan0 = turned->scan0;
        b->stride = turned->stride;
        b->userMemory = false;
        b->dpiX = turned->dpiX;
        b->dpiY = turned->dpiY;
    }
    if (swapsAxes(turn))
        std::swap(b->width, b->height);
    ++b->version;
    return Ok;
}
