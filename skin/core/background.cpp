#include "skin/core/background.h"

#include "skin/core/child_windows.h"
#include "skin/core/engine_state.h"
#include "skin/core/properties.h"
#include "skin/core/registry.h"

#include <velkaro/gfx/bitmap.h>
#include <velkaro/gfx/brushes.h>
#include <velkaro/gfx/colors.h>
#include <velkaro/gfx/graphics.h>

#include <memory>
#include <random>
#include <vector>

namespace velkaro::skin {

namespace {

bool decode(gfx::Bitmap& bitmap, const Bytes& picture, const std::string& fileName)
{
    return fileName.empty() ? bitmap.fromBytes(picture) : bitmap.fromFile(fileName);
}

// Fills one band with a two-colour gradient between two points.
void fillBand(gfx::Graphics& graphics, Gdiplus::PointF from, Gdiplus::PointF to, Gdiplus::ARGB fromColour,
              Gdiplus::ARGB toColour, float x, float y, float w, float h)
{
    gfx::LinearGradientBrush brush;
    brush.create(from, to, fromColour, toColour);
    graphics.fillRectangle(brush, x, y, w, h);
    brush.release();
}

int fadeKindOf(int layout) { return layout == 0 ? 0 : layout == 1 ? 1 : 2; }

// The average colour of sampleCount pseudo-random pixels of a decoded
// picture (see averageColor).
COLORREF averageOf(const gfx::Bitmap& bitmap, int sampleCount, std::optional<int> regionWidth,
                   std::optional<int> regionHeight)
{
    int w = int(bitmap.width()), h = int(bitmap.height());
    if (w <= 0 || h <= 0 || sampleCount <= 0)
        return 0;
    int left = 0, top = 0;
    if (regionWidth && *regionWidth >= 1 && *regionWidth < w)
        left = w - *regionWidth;
    if (regionHeight && *regionHeight >= 1 && *regionHeight < h)
        top = h - *regionHeight;

    // A fixed seed: the same picture always gives the same colour.
    std::minstd_rand random(0x5EED);
    std::uniform_int_distribution<int> xs(left, w - 1), ys(top, h - 1);
    unsigned long long red = 0, green = 0, blue = 0;
    for (int i = 0; i < sampleCount; ++i) {
        Gdiplus::ARGB p = bitmap.getPixel(xs(random), ys(random));
        red += (p >> 16) & 0xFF;
        green += (p >> 8) & 0xFF;
        blue += p & 0xFF;
    }
    unsigned n = unsigned(sampleCount);
    return 0xFF000000u | RGB(unsigned(red / n), unsigned(green / n), unsigned(blue / n));
}

// A premultiplied copy of a decoded picture: the pixels drawing works on
// and draws from, kept in one copy; null when there is no memory for it.
std::unique_ptr<gfx::Bitmap> premultipliedCopy(const gfx::Bitmap& source)
{
    auto canvas = std::make_unique<gfx::Bitmap>();
    if (source.width() == 0 || source.height() == 0 || !canvas->copyOf(source, PixelFormat32bppPARGB))
        return nullptr;
    return canvas;
}

int fadeWidthOf(int width, std::optional<int> fadeWidth) { return fadeWidth ? *fadeWidth : int(width * 0.3); }

// Fades the far edges of a picture into a colour (see prepareBackground).
void fadeEdges(gfx::Bitmap& canvas, COLORREF fadeColor, std::optional<int> fadeWidth, std::optional<int> fadeRight)
{
    int w = int(canvas.width()), h = int(canvas.height());
    gfx::Graphics graphics;
    graphics.fromImage(canvas);
    graphics.setCompositingQuality(Gdiplus::CompositingQualityGammaCorrected);

    int a = fadeWidthOf(w, fadeWidth);
    float fw = float(w), fh = float(h), fa = float(a);
    Gdiplus::ARGB clearWhite = gfx::toArgb(0xFFFFFF, 0);
    Gdiplus::ARGB solid = gfx::toArgb(fadeColor, 255);
    if (!fadeRight || *fadeRight != 0)
        fillBand(graphics, {fw - fa, 0}, {fw, 0}, clearWhite, solid, fw - fa + 1, 0, fa, fh);
    else
        fillBand(graphics, {0, 0}, {fa, 0}, solid, clearWhite, 0, 0, fa, fh);
    fillBand(graphics, {0, fh - fa}, {0, fh}, gfx::toArgb(fadeColor, 0), solid, 0, fh - fa + 1, fw, fa);
    graphics.release();
}

// The pixels fadeEdges may change: its two bands, with a pixel to spare.
std::vector<RECT> fadedAreas(int w, int h, std::optional<int> fadeWidth, std::optional<int> fadeRight)
{
    int a = fadeWidthOf(w, fadeWidth);
    RECT side = (!fadeRight || *fadeRight != 0) ? RECT{w - a - 1, 0, w, h} : RECT{0, 0, a + 2, h};
    return {side, RECT{0, h - a - 1, w, h}};
}

// A decoded picture with its far edges faded (see prepareBackground); null
// when there is no memory for it.
std::unique_ptr<gfx::Bitmap> faded(const gfx::Bitmap& source, COLORREF fadeColor, std::optional<int> fadeWidth,
                                   std::optional<int> fadeRight)
{
    std::unique_ptr<gfx::Bitmap> canvas = premultipliedCopy(source);
    if (canvas)
        fadeEdges(*canvas, fadeColor, fadeWidth, fadeRight);
    return canvas;
}

} // namespace

COLORREF averageColor(const Bytes& picture, int sampleCount, std::optional<int> regionWidth,
                      std::optional<int> regionHeight, const std::string& fileName)
{
    gfx::Bitmap bitmap;
    if (!decode(bitmap, picture, fileName))
        return 0;
    return averageOf(bitmap, sampleCount, regionWidth, regionHeight);
}

Bytes prepareBackground(const Bytes& picture, COLORREF fadeColor, std::optional<int> fadeWidth,
                        std::optional<int> fadeRight, const std::string& fileName)
{
    gfx::Bitmap source;
    if (!decode(source, picture, fileName))
        return {};
    std::unique_ptr<gfx::Bitmap> canvas = faded(source, fadeColor, fadeWidth, fadeRight);
    return canvas ? canvas->saveToBytes(gfx::kPngFormatText) : Bytes{};
}

MeasuredBackground measureAndPrepare(const Bytes& picture, int fadeKind)
{
    auto source = std::make_unique<gfx::Bitmap>();
    if (!source->fromBytes(picture))
        return {};
    COLORREF colour = averageOf(*source, 2000, std::nullopt, std::nullopt);
    if (!colour)
        return {};
    if (fadeKind == 2)
        return {colour, BackgroundPicture::fromBytes(picture, std::move(source))};
    // The faded edges are left until a window shows them: the program's
    // windows show the picture's top corner, far from them.
    std::unique_ptr<gfx::Bitmap> canvas = premultipliedCopy(*source);
    if (!canvas)
        return {};
    std::optional<int> fadeRight = fadeKind == 1 ? std::optional<int>(0) : std::nullopt;
    BackgroundPicture::Finishing fade{[colour, fadeRight](gfx::Bitmap& pixels) {
                                          fadeEdges(pixels, colour, std::nullopt, fadeRight);
                                      },
                                      fadedAreas(int(canvas->width()), int(canvas->height()), std::nullopt, fadeRight)};
    // Fading opaque pixels into an opaque colour leaves them opaque.
    return {colour, BackgroundPicture::fromPixels(std::move(canvas), std::move(fade), isJpeg(picture))};
}

bool applyBackgroundPicture(int slot, const Bytes& picture)
{
    WindowSkin& skin = skinAt(slot);
    const int fadeKind = fadeKindOf(skin.backgroundLayout);
    // Both program windows get the same built-in picture: measuring and
    // fading it again is most of the time the second window takes to appear.
    PreparedBackground& last = engineState().lastBackground;
    if (last.fadeKind == fadeKind && last.source == picture) {
        skin.backgroundColor = last.colour;
        skin.backgroundImage = last.prepared;
        return true;
    }
    // A picture that does not decode leaves the window's current one alone.
    MeasuredBackground made = measureAndPrepare(picture, fadeKind);
    if (made.picture.empty())
        return false;
    last = PreparedBackground{picture, fadeKind, made.colour, made.picture};
    skin.backgroundColor = made.colour;
    skin.backgroundImage = std::move(made.picture);
    return true;
}

int setBackgroundPicture(HWND window, const Bytes& picture, std::optional<int> layout)
{
    int slot = propInt(window, kPropListId);
    if (!isValidSlot(slot) || picture.empty())
        return 0;
    WindowSkin& skin = skinAt(slot);
    int previousLayout = skin.backgroundLayout;
    if (layout)
        skin.backgroundLayout = *layout;
    if (!applyBackgroundPicture(slot, picture)) {
        skin.backgroundLayout = previousLayout;
        return 0;
    }
    skin.needsFullRepaint = 1;
    InvalidateRect(window, nullptr, FALSE);
    markControlsStale(window);
    invalidateVisibleChildren(window);
    return 1;
}

} // namespace velkaro::skin
