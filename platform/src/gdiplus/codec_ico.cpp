// ICO: the first picture of an icon file, as a 32-bit picture with alpha.
// An entry holds either a bitmap without its file header (its mask makes
// pixels transparent) or a whole PNG file.
#include "gdiplus/codecs.h"
#include "gdiplus/pixels.h"

#include <cstring>

namespace vk::gdiplus {

namespace {

constexpr size_t kDirectoryHeaderSize = 6;
constexpr size_t kEntrySize = 16;
constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};

uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

} // namespace

bool looksLikeIcon(const uint8_t* data, size_t size)
{
    // Reserved zero, type 1 (icon), and at least one entry.
    return size >= kDirectoryHeaderSize && le16(data) == 0 && le16(data + 2) == 1 && le16(data + 4) > 0;
}

gp::Status decodeIco(const uint8_t* data, size_t size, std::unique_ptr<Bitmap>& out)
{
    if (!looksLikeIcon(data, size))
        return gp::UnknownImageFormat;
    if (size < kDirectoryHeaderSize + kEntrySize)
        return gp::InvalidParameter;
    const uint8_t* entry = data + kDirectoryHeaderSize;
    uint32_t bytes = le32(entry + 8), offset = le32(entry + 12);
    if (offset > size || bytes > size - offset || bytes < 4)
        return gp::InvalidParameter;
    const uint8_t* picture = data + offset;
    std::unique_ptr<Bitmap> bmp;
    gp::Status st;
    if (bytes >= sizeof kPngSignature && std::memcmp(picture, kPngSignature, sizeof kPngSignature) == 0)
        st = decodePng(picture, bytes, bmp);
    else
        st = decodeDib(picture, bytes, 0, 0, true, bmp);
    if (st != gp::Ok)
        return st == gp::UnknownImageFormat ? gp::InvalidParameter : st;
    if (bmp->format != gp::PixelFormat(PixelFormat32bppARGB)) {
        auto argb = newBitmap(bmp->width, bmp->height, PixelFormat32bppARGB, st);
        if (!argb)
            return st;
        for (int y = 0; y < bmp->height; ++y)
            convertRow(bmp->format, bmp->row(y), PixelFormat32bppARGB, argb->row(y), bmp->width);
        bmp = std::move(argb);
    }
    bmp->rawFormat = gp::ImageFormatIcon;
    out = std::move(bmp);
    return gp::Ok;
}

} // namespace vk::gdiplus
