/*
 * Turns picture bytes or files into GDI+ images set upright by their Exif orientation, places
 * pictures so they cover an area, and draws the background and overlay layers into a DC.
 * decodePicture and loadPictureFile both end in uprightPicture; coveringPicture and drawLayers
 * both place the picture with coverPlacement under the same smooth background settings, while
 * overlays are drawn at natural size.
 */
#include "app/picture_layers.h"

#include <velkaro/gfx/bitmap.h>
#include <velkaro/gfx/flat_api.h>
#include <velkaro/gfx/graphics.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace velkaro::app {

namespace {

// The Exif orientation of a photo (1 to 8), or 0 when it names none.
int exifOrientation(const gfx::Image& image)
{
    UINT size = 0;
    // The first call only asks for the size; anything smaller than an item header plus one USHORT
    // cannot hold an orientation.
    if (gfx::callFlat(&gfx::FlatApi::GdipGetPropertyItemSize, image.nativeImage(), PROPID(PropertyTagOrientation),
                      &size) != Gdiplus::Ok ||
        size < sizeof(Gdiplus::PropertyItem) + sizeof(USHORT))
        return 0;
    // Whole items, so that the record at the front is aligned.
    std::vector<Gdiplus::PropertyItem> buffer((size + sizeof(Gdiplus::PropertyItem) - 1) / sizeof(Gdiplus::PropertyItem));
    Gdiplus::PropertyItem* item = buffer.data();
    if (gfx::callFlat(&gfx::FlatApi::GdipGetPropertyItem, image.nativeImage(), PROPID(PropertyTagOrientation), size,
                      item) != Gdiplus::Ok ||
        item->type != PropertyTagTypeShort || item->length < sizeof(USHORT) || !item->value)
        return 0;
    USHORT value = 0;
    // memcpy reads the value without relying on the alignment of the pointer GDI+ set.
    std::memcpy(&value, item->value, sizeof value);
    // Values outside 1 to 8 count as no orientation.
    return value >= 1 && value <= 8 ? value : 0;
}

} // namespace

Gdiplus::RotateFlipType uprightTurn(int orientation)
{
    // Orientation says where the stored first row and first column belong;
    // the turn brings them back to the top and the left.
    switch (orientation) {
    case 2:
        return Gdiplus::RotateNoneFlipX;
    case 3:
        return Gdiplus::Rotate180FlipNone;
    case 4:
        return Gdiplus::RotateNoneFlipY;
    case 5:
        return Gdiplus::Rotate90FlipX;
    case 6:
        return Gdiplus::Rotate90FlipNone;
    case 7:
        return Gdiplus::Rotate270FlipX;
    case 8:
        return Gdiplus::Rotate270FlipNone;
    // Orientation 1, and 0 for none, need no turn.
    default:
        return Gdiplus::RotateNoneFlipNone;
    }
}

std::unique_ptr<gfx::Image> uprightPicture(std::unique_ptr<gfx::Image> image)
{
    // A picture of zero width or height counts as one that did not decode.
    if (!image || image->width() == 0 || image->height() == 0)
        return nullptr;
    Gdiplus::RotateFlipType turn = uprightTurn(exifOrientation(*image));
    // A photo that cannot be turned is still shown, as it is stored.
    if (turn != Gdiplus::RotateNoneFlipNone)
        gfx::callFlat(&gfx::FlatApi::GdipImageRotateFlip, image->nativeImage(), turn);
    return image;
}

std::unique_ptr<gfx::Image> decodePicture(std::span<const unsigned char> bytes)
{
    if (bytes.empty())
        return nullptr;
    auto image = std::make_unique<gfx::Image>();
    if (!image->fromBytes(bytes))
        return nullptr;
    return uprightPicture(std::move(image));
}

std::unique_ptr<gfx::Image> loadPictureFile(const std::string& path)
{
    auto image = std::make_unique<gfx::Image>();
    if (!image->fromFile(path))
        return nullptr;
    return uprightPicture(std::move(image));
}

PlacedRect coverPlacement(float imageWidth, float imageHeight, float areaWidth, float areaHeight)
{
    // A picture with no size just fills the area.
    if (imageWidth <= 0 || imageHeight <= 0)
        return {0, 0, areaWidth, areaHeight};
    // The larger scale makes both sides reach the area: a 400x200 picture in a 100x100 area scales
    // by 0.5 to 200x100, placed at (-50, 0).
    float scale = std::max(areaWidth / imageWidth, areaHeight / imageHeight);
    float width = imageWidth * scale;
    float height = imageHeight * scale;
    return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

namespace {

// The background is scaled smoothly; its pixel grid is the area's.
void setBackgroundQuality(gfx::Graphics& g)
{
    g.setInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    g.setPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
}

} // namespace

std::unique_ptr<gfx::Image> coveringPicture(const gfx::Image& picture, int width, int height)
{
    auto covered = std::make_unique<gfx::Bitmap>();
    if (width <= 0 || height <= 0 || !covered->create(width, height))
        return nullptr;
    gfx::Graphics g;
    if (!g.fromImage(*covered))
        return nullptr;
    setBackgroundQuality(g);
    PlacedRect r = coverPlacement(float(picture.width()), float(picture.height()), float(width), float(height));
    bool drawn = g.drawImageRect(picture, r.x, r.y, r.width, r.height);
    g.release();
    if (!drawn)
        return nullptr;
    return covered;
}

void drawLayers(const PictureLayers& layers, HDC dc, int width, int height)
{
    RECT all{0, 0, width, height};
    // The window colour goes down first, so an area with no background still has every pixel set.
    FillRect(dc, &all, GetSysColorBrush(COLOR_WINDOW));

    gfx::Graphics g;
    // Without a Graphics for the DC only that fill remains.
    if (!g.fromHdc(dc))
        return;
    if (layers.background) {
        setBackgroundQuality(g);
        PlacedRect r = coverPlacement(float(layers.background->width()), float(layers.background->height()),
                                      float(width), float(height));
        g.drawImageRect(*layers.background, r.x, r.y, r.width, r.height);
    }
    // Overlays are drawn pixel for pixel: their thin frame lines stay sharp.
    g.setInterpolationMode(Gdiplus::InterpolationModeNearestNeighbor);
    g.setPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    // Objects with no picture yet draw nothing.
    for (const OverlayObject& object : layers.objects)
        if (object.picture)
            g.drawImageRect(*object.picture, float(object.x), float(object.y), float(object.picture->width()),
                            float(object.picture->height()));
    g.release();
}

} // namespace velkaro::app
