#include "app/picture_layers.h"

#include <velkaro/gfx/graphics.h>

#include <algorithm>

namespace velkaro::app {

std::unique_ptr<gfx::Image> decodePicture(std::span<const unsigned char> bytes)
{
    if (bytes.empty())
        return nullptr;
    auto image = std::make_unique<gfx::Image>();
    if (!image->fromBytes(bytes) || image->width() == 0 || image->height() == 0)
        return nullptr;
    return image;
}

PlacedRect coverPlacement(float imageWidth, float imageHeight, float areaWidth, float areaHeight)
{
    if (imageWidth <= 0 || imageHeight <= 0)
        return {0, 0, areaWidth, areaHeight};
    float scale = std::max(areaWidth / imageWidth, areaHeight / imageHeight);
    float width = imageWidth * scale;
    float height = imageHeight * scale;
    return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

void drawLayers(const PictureLayers& layers, HDC dc, int width, int height)
{
    RECT all{0, 0, width, height};
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));

    gfx::Graphics g;
    if (!g.fromHdc(dc))
        return;
    if (layers.background) {
        g.setInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
        g.setPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        PlacedRect r = coverPlacement(float(layers.background->width()), float(layers.background->height()),
                                      float(width), float(height));
        g.drawImageRect(*layers.background, r.x, r.y, r.width, r.height);
    }
    // Overlays are drawn pixel for pixel: their thin frame lines stay sharp.
    g.setInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    g.setPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    for (const OverlayObject& object : layers.objects)
        if (object.picture)
            g.drawImageRect(*object.picture, float(object.x), float(object.y), float(object.picture->width()),
                            float(object.picture->height()));
    g.release();
}

} // namespace velkaro::app
