// BMP: Windows bitmap files as programs write them: 1, 4 and 8-bit palettes,
// 16 and 32-bit pixels with default or bit-field masks (alpha where a mask
// names it), 24-bit, RLE4 and RLE8, top-down and bottom-up rows, with the
// core, info, V4 and V5 headers. The same reader takes the bitmaps inside
// icons. Every size and offset in the file is checked against the bytes
// actually there.
#include "gdiplus/codecs.h"
#include "gdiplus/pixels.h"

#include <cstring>

namespace vk::gdiplus {

namespace {

// Compression codes as they appear in the info header's compression field; RLE8 and RLE4 are
// accepted only with 8 and 4-bit pixels respectively.
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kBiAlphaBitfields = 6;
// The file header is 14 bytes, so the info header always starts at offset 14 in a BMP file, and
// pixels at offset 10 are read from its last fields.
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
// The 64-byte header is singled out so that its later fields are not read as colour masks.
constexpr uint32_t kOs2InfoHeaderSize = 64;

// Little-endian reads and writes, byte by byte, so they do not depend on the host's byte order or
// alignment.
uint16_t le16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// The value of one masked field scaled to 0..255.
struct Field {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    // The shift is the position of the mask's lowest set bit and max is the field's top value. For
    // 0x7c00 the shift is 10 and max is 31, so a value of 0x7c00 gives 31 * 255 / 31 = 255.
    explicit Field(uint32_t m) : mask(m)
    {
        if (!m)
            return;
        while (!((m >> shift) & 1))
            ++shift;
        max = m >> shift;
    }
    // An empty mask has max 0 and always yields 0; the product is taken in 64 bits so that a full
    // 32-bit field times 255 cannot wrap.
    uint8_t get(uint32_t v) const { return max ? uint8_t(uint64_t((v & mask) >> shift) * 255 / max) : 0; }
};

struct DibHeader {
    int64_t width = 0, height = 0;
    bool topDown = false;
    uint32_t bitCount = 0, compression = kBiRgb, colorsUsed = 0, imageSize = 0;
    uint32_t masks[4] = {0, 0, 0, 0};
    // Palette entries are 4 bytes (blue, green, red, unused) except after the core header, where
    // they are 3.
    size_t paletteEntry = 4;
    size_t afterHeader = 0; // where masks or palette begin
};

gp::Status readHeader(const uint8_t* data, size_t size, size_t infoAt, DibHeader& h)
{
    // Checking infoAt against size first keeps size - infoAt from wrapping below zero.
    if (infoAt > size || size - infoAt < 4)
        return gp::InvalidParameter;
    const uint8_t* ih = data + infoAt;
    uint32_t headerSize = le32(ih);
    // The header must at least be a core header and must fit in the bytes after infoAt.
    if (headerSize < kCoreHeaderSize || headerSize > size - infoAt)
        return gp::InvalidParameter;
    if (headerSize == kCoreHeaderSize) {
        h.width = le16(ih + 4);
        // The core header holds an unsigned 16-bit width and a signed 16-bit height, so a negative
        // height can still mark top-down rows.
        h.height = int16_t(le16(ih + 6));
        h.bitCount = le16(ih + 10);
        h.paletteEntry = 3;
    } else {
        if (headerSize < kInfoHeaderSize)
            return gp::InvalidParameter;
        h.width = int32_t(le32(ih + 4));
        h.height = int32_t(le32(ih + 8));
        // The planes field must be 1.
        if (le16(ih + 12) != 1)
            return gp::InvalidParameter;
        h.bitCount = le16(ih + 14);
        h.compression = le32(ih + 16);
        h.imageSize = le32(ih + 20);
        h.colorsUsed = le32(ih + 32);
        // V2 and later headers carry the masks; OS/2's 64-byte header has
        // other fields there.
        if (headerSize >= 52 && headerSize != kOs2InfoHeaderSize)
            for (int i = 0; i < (headerSize >= 56 ? 4 : 3); ++i)
                h.masks[i] = le32(ih + 40 + 4 * i);
    }
    h.afterHeader = infoAt + headerSize;
    return gp::Ok;
}

// Reads the palette into palette (opaque colours); false when it does not fit.
bool readPalette(const uint8_t* data, size_t size, DibHeader& h, uint32_t (&palette)[256])
{
    // Called only for 1, 4 and 8-bit pixels, so maxColors is 2, 16 or 256 and the palette array
    // always has room.
    uint32_t maxColors = 1u << h.bitCount;
    // A count of zero means a full palette: 8-bit pixels with 4-byte entries then take 256 * 4 =
    // 1024 bytes.
    uint32_t count = h.colorsUsed ? h.colorsUsed : maxColors;
    if (count > maxColors)
        return false;
    if (h.afterHeader + size_t(count) * h.paletteEntry > size)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = data + h.afterHeader + i * h.paletteEntry;
        palette[i] = 0xff000000u | (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
    }
    // afterHeader is moved past the palette, so it becomes the default place where pixels start.
    h.afterHeader += size_t(count) * h.paletteEntry;
    return true;
}

// Runs of palette indices, bottom-up; a run or skip past the picture's edge
// is clipped. False when the data ends inside a command.
bool decodeRle(const uint8_t* src, size_t size, const DibHeader& h, const uint32_t (&palette)[256], Bitmap& bmp)
{
    const bool four = h.compression == kBiRle4;
    int64_t x = 0, y = 0;
    size_t i = 0;
    // Pixels past the width or height are dropped, but x still advances, so later commands on the
    // line land where the data puts them.
    auto put = [&](uint32_t index) {
        if (x < h.width && y < h.height)
            bmp.setArgb(int(x), int(h.height - 1 - y), palette[index]);
        ++x;
    };
    while (y < h.height) {
        // A single stray byte after the last whole command gives false.
        if (i + 2 > size)
            return i == size; // data that simply stops leaves the rest as it is
        uint8_t count = src[i], value = src[i + 1];
        i += 2;
        if (count > 0) {
            // In RLE4, even k takes the high nibble and odd k the low one. A run longer than the
            // remaining width stops at the edge, and the rest of that run is discarded.
            for (int k = 0; k < count && x < h.width; ++k)
                put(four ? ((k & 1) ? value & 0x0f : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of picture
            return true;
        } else if (value == 2) { // move right and up
            if (i + 2 > size)
                return false;
            x += src[i];
            // Rows count bottom-up, so adding to y moves up the picture; a move past the top ends
            // the loop.
            y += src[i + 1];
            i += 2;
        } else { // value literal indices, padded to a whole word
            // For example, 5 RLE4 indices take 3 bytes and are padded to 4, and 3 RLE8 indices
            // take 3 bytes and are padded to 4.
            size_t bytes = four ? (value + 1u) / 2 : value;
            if (i + bytes > size)
                return false;
            for (int k = 0; k < value; ++k)
                put(four ? ((k & 1) ? src[i + k / 2] & 0x0f : src[i + k / 2] >> 4) : src[i + k]);
            i += bytes + (bytes & 1);
        }
    }
    return true;
}

} // namespace

gp::Status decodeDib(const uint8_t* data, size_t size, size_t infoAt, size_t pixelsAt, bool icon,
                     std::unique_ptr<Bitmap>& out)
{
    DibHeader h;
    gp::Status st = readHeader(data, size, infoAt, h);
    if (st != gp::Ok)
        return st;
    // A negative height marks rows stored top-down; the height is kept in 64 bits, so negating the
    // smallest 32-bit value cannot overflow.
    if (h.height < 0) {
        h.topDown = true;
        h.height = -h.height;
    }
    // An icon's height counts its colour bits and its mask.
    if (icon)
        h.height /= 2;
    if (h.width <= 0 || h.height <= 0)
        return gp::InvalidParameter;
    // The product is taken in 64 bits, so very large dimensions cannot wrap below the limit.
    if (uint64_t(h.width) * uint64_t(h.height) > kMaxPixels)
        return gp::OutOfMemory;
    const uint32_t bits = h.bitCount;
    bool indexed = bits == 1 || bits == 4 || bits == 8;
    if (!indexed && bits != 16 && bits != 24 && bits != 32)
        return gp::InvalidParameter;
    bool rle = h.compression == kBiRle8 || h.compression == kBiRle4;
    if (h.compression != kBiRgb && h.compression != kBiBitfields && h.compression != kBiAlphaBitfields && !rle)
        return gp::NotImplemented;
    // RLE data must match its bit depth and must be bottom-up, and it is never taken from icons.
    if (rle && (bits != (h.compression == kBiRle8 ? 8u : 4u) || h.topDown || icon))
        return gp::InvalidParameter;
    if ((h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) && bits != 16 && bits != 32)
        return gp::InvalidParameter;
    // Only a header of exactly 40 bytes has its masks stored after it; larger headers have already
    // supplied them in readHeader.
    if ((h.compression == kBiBitfields || h.compression == kBiAlphaBitfields) &&
        h.afterHeader - infoAt == kInfoHeaderSize) {
        // Masks follow a plain info header.
        size_t count = h.compression == kBiAlphaBitfields ? 4 : 3;
        if (h.afterHeader + 4 * count > size)
            return gp::InvalidParameter;
        for (size_t i = 0; i < count; ++i)
            h.masks[i] = le32(data + h.afterHeader + 4 * i);
        h.afterHeader += 4 * count;
    }
    if (h.compression == kBiRgb || rle) {
        // The default layouts; 32-bit rows keep no alpha unless a mask says so.
        if (bits == 16)
            h.masks[0] = 0x7c00, h.masks[1] = 0x03e0, h.masks[2] = 0x001f, h.masks[3] = 0;
        else if (bits == 32)
            h.masks[0] = 0x00ff0000, h.masks[1] = 0x0000ff00, h.masks[2] = 0x000000ff, h.masks[3] = icon ? 0xff000000 : 0;
    }
    uint32_t palette[256] = {};
    if (indexed && !readPalette(data, size, h, palette))
        return gp::InvalidParameter;
    if (pixelsAt == 0)
        pixelsAt = h.afterHeader;
    // A pixel offset inside the headers or palette, or past the end of the data, is refused.
    if (pixelsAt < h.afterHeader || pixelsAt > size)
        return gp::InvalidParameter;
    // Rows are padded to 4 bytes: 10 pixels at 24 bits take (240 + 31) / 32 * 4 = 32 bytes. The
    // 1-bit icon mask for the same width takes 4 bytes per row.
    uint64_t rowBytes = ((uint64_t(h.width) * bits + 31) / 32) * 4;
    uint64_t maskRowBytes = ((uint64_t(h.width) + 31) / 32) * 4;
    // RLE data has no fixed length, so decodeRle checks its bounds as it reads instead.
    if (!rle && rowBytes * uint64_t(h.height) > size - pixelsAt)
        return gp::InvalidParameter;

    bool alpha = h.masks[3] != 0 && !indexed && bits != 24;
    // Icons always get alpha for their mask, plain 24-bit files stay 24-bit, masks that include
    // alpha give ARGB, and everything else, including palette pictures, becomes 32bppRGB.
    gp::PixelFormat format = icon                      ? gp::PixelFormat(PixelFormat32bppARGB)
                             : bits == 24 && !rle      ? gp::PixelFormat(PixelFormat24bppRGB)
                             : alpha                   ? gp::PixelFormat(PixelFormat32bppARGB)
                                                       : gp::PixelFormat(PixelFormat32bppRGB);
    auto bmp = newBitmap(int(h.width), int(h.height), format, st);
    if (!bmp)
        return st;
    if (rle) {
        // Pixels a run skips over show the palette's first colour.
        for (int y = 0; y < h.height; ++y)
            for (int x = 0; x < h.width; ++x)
                bmp->setArgb(x, y, palette[0]);
        size_t available = size - pixelsAt;
        // A nonzero image size that is smaller than the remaining data limits how far the RLE
        // reader may go.
        if (h.imageSize && h.imageSize < available)
            available = h.imageSize;
        if (!decodeRle(data + pixelsAt, available, h, palette, *bmp))
            return gp::InvalidParameter;
        bmp->rawFormat = gp::ImageFormatBMP;
        out = std::move(bmp);
        return gp::Ok;
    }
    Field fr(h.masks[0]), fg(h.masks[1]), fb(h.masks[2]), fa(h.masks[3]);
    bool anyAlpha = false;
    for (int64_t y = 0; y < h.height; ++y) {
        const uint8_t* src = data + pixelsAt + rowBytes * uint64_t(y);
        int64_t dstY = h.topDown ? y : h.height - 1 - y;
        uint8_t* dst = bmp->row(int(dstY));
        // Rows of 24-bit pixels are copied as they are, with their byte order unchanged, without
        // per-pixel work.
        if (bits == 24 && format == gp::PixelFormat(PixelFormat24bppRGB)) {
            std::memcpy(dst, src, size_t(h.width) * 3);
            continue;
        }
        for (int64_t x = 0; x < h.width; ++x) {
            uint32_t px;
            if (indexed) {
                uint32_t bitPos = uint32_t(x) * bits;
                // Pixels are packed from the high bits down: at 4 bits, x = 3 gives bitPos 12, so
                // byte 1 is read with a shift of 8 - 4 - 4 = 0, which is its low nibble.
                uint32_t idx = (src[bitPos / 8] >> (8 - bits - bitPos % 8)) & ((1u << bits) - 1);
                px = palette[idx];
            } else if (bits == 24) {
                px = 0xff000000u | (uint32_t(src[3 * x + 2]) << 16) | (uint32_t(src[3 * x + 1]) << 8) | src[3 * x];
            } else {
                uint32_t v = bits == 16 ? le16(src + 2 * x) : le32(src + 4 * x);
                // Without an alpha mask each pixel is opaque; anyAlpha records whether any masked
                // pixel has nonzero alpha.
                uint32_t a = h.masks[3] ? fa.get(v) : 0xff;
                anyAlpha |= a != 0;
                px = (a << 24) | (uint32_t(fr.get(v)) << 16) | (uint32_t(fg.get(v)) << 8) | fb.get(v);
            }
            bmp->setArgb(int(x), int(dstY), px);
        }
    }
    if (icon) {
        // The AND mask after the colour bits makes pixels transparent, unless
        // the colour bits carry alpha of their own.
        const uint8_t* mask = data + pixelsAt + rowBytes * uint64_t(h.height);
        // The earlier row check guarantees that rowBytes * height fits in size - pixelsAt, so this
        // subtraction cannot wrap. A mask that does not fit is ignored.
        bool haveMask = maskRowBytes * uint64_t(h.height) <= size - pixelsAt - rowBytes * uint64_t(h.height);
        // 32-bit icon pixels whose alpha is all zero are treated as having no alpha of their own,
        // so the AND mask decides for them.
        bool ownAlpha = bits == 32 && anyAlpha;
        for (int64_t y = 0; y < h.height; ++y) {
            int dstY = int(h.topDown ? y : h.height - 1 - y);
            for (int64_t x = 0; x < h.width; ++x) {
                uint32_t px = bmp->getArgb(int(x), dstY);
                if (ownAlpha)
                    continue;
                bool clear = haveMask && ((mask[maskRowBytes * uint64_t(y) + uint64_t(x) / 8] >> (7 - x % 8)) & 1);
                // A set mask bit gives a fully transparent pixel; every other pixel is forced
                // opaque.
                bmp->setArgb(int(x), dstY, clear ? 0 : (px | 0xff000000u));
            }
        }
    }
    bmp->rawFormat = icon ? gp::ImageFormatIcon : gp::ImageFormatBMP;
    out = std::move(bmp);
    return gp::Ok;
}

gp::Status decodeBmp(const uint8_t* data, size_t size, std::unique_ptr<Bitmap>& out)
{
    if (size < 2 || data[0] != 'B' || data[1] != 'M')
        return gp::UnknownImageFormat;
    if (size < kFileHeaderSize + kCoreHeaderSize)
        return gp::InvalidParameter;
    // An offset of zero becomes size_t(-1), which decodeDib refuses because it lies past the data.
    uint32_t offBits = le32(data + 10);
    // The pixels start where the file header says, never inside the headers.
    return decodeDib(data, size, kFileHeaderSize, offBits ? offBits : size_t(-1), false, out);
}

gp::Status encodeBmp(const Bitmap& bitmap, ByteBuffer& out)
{
    // Formats with alpha are written as 32-bit rows and all other formats as 24-bit rows.
    bool alpha = gp::IsAlphaPixelFormat(bitmap.format);
    int bpp = alpha ? 4 : 3;
    gp::PixelFormat rowFormat = alpha ? gp::PixelFormat(PixelFormat32bppARGB) : gp::PixelFormat(PixelFormat24bppRGB);
    // Rows are rounded up to 4 bytes: a width of 10 at 3 bytes per pixel gives 30 + 3 = 33, which
    // rounds down to 32.
    uint32_t rowBytes = (uint32_t(bitmap.width) * bpp + 3) & ~3u;
    uint32_t imageBytes = rowBytes * uint32_t(bitmap.height);
    // 14 bytes of file header plus a 40-byte info header; the pixels follow directly after these
    // 54 bytes.
    uint8_t header[kFileHeaderSize + 40] = {};
    header[0] = 'B';
    header[1] = 'M';
    put32(header + 2, uint32_t(sizeof header) + imageBytes);
    put32(header + 10, uint32_t(sizeof header));
    uint8_t* ih = header + kFileHeaderSize;
    put32(ih, 40);
    put32(ih + 4, uint32_t(bitmap.width));
    put32(ih + 8, uint32_t(bitmap.height)); // bottom-up rows, as most readers expect
    put16(ih + 12, 1);
    put16(ih + 14, uint16_t(bpp * 8));
    put32(ih + 16, kBiRgb);
    put32(ih + 20, imageBytes);
    put32(ih + 24, 3780); // 96 dpi in pixels per metre
    put32(ih + 28, 3780);
    if (!out.append(header, sizeof header))
        return gp::OutOfMemory;
    // The padding bytes at the end of the row buffer are zeroed once here, and convertRow writes
    // only the pixel bytes.
    std::vector<uint8_t> row(rowBytes, 0);
    // Rows are written from the last one up to the first, which matches the positive height in the
    // header.
    for (int y = bitmap.height - 1; y >= 0; --y) {
        convertRow(bitmap.format, bitmap.row(y), rowFormat, row.data(), bitmap.width);
        if (!out.append(row.data(), rowBytes))
            return gp::OutOfMemory;
    }
    return gp::Ok;
}

} // namespace vk::gdiplus
