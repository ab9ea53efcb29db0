// See png_direct.h.
#include "gdiplus/png_direct.h"
#include "gdiplus/pixels.h"

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace vk::gdiplus {

namespace {

// Filtered rows beyond this are left to libpng, which never holds them all.
constexpr size_t kMaxDirectBytes = size_t(64) << 20;
// The signature bytes every PNG starts with: required on decode, written first on encode.
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
// The IHDR colour types this path accepts: truecolour without and with alpha.
constexpr uint8_t kColourRgb = 2, kColourRgba = 6;
// The only filter the encoder writes.
constexpr uint8_t kFilterSub = 1;
// Level 1: pictures are saved interactively.
constexpr int kCompressionLevel = 1;

// PNG stores its integers big-endian.
uint32_t be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void putBe32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

bool isType(const uint8_t* type, const char* name)
{
    return std::memcmp(type, name, 4) == 0;
}

// Frees the decompressor on every return; d is null when allocation fails, and is checked before
// use.
struct Inflater {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    ~Inflater() { libdeflate_free_decompressor(d); }
};

struct Deflater {
    libdeflate_compressor* c = libdeflate_alloc_compressor(kCompressionLevel);
    ~Deflater() { libdeflate_free_compressor(c); }
};

// The Paeth predictor: whichever of left a, above b and upper-left c is nearest a + b - c, ties
// going to a, then b. Example: a 10, b 20, c 15 gives p 15 and distances 5, 5, 0, so c.
uint8_t paeth(int a, int b, int c)
{
    int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Undoes one row's filter in place; prev is the row above (zeros for the first).
bool unfilter(uint8_t filter, uint8_t* row, const uint8_t* prev, size_t bytes, size_t bpp)
{
    // Filter bytes 0 to 4 are None, Sub, Up, Average and Paeth; bpp is the pixel size, so row[i -
    // bpp] is the same channel one pixel to the left, and bytes left of the first pixel count as
    // zero. Any other filter byte fails.
    switch (filter) {
    case 0:
        return true;
    case 1:
        for (size_t i = bpp; i < bytes; ++i)
            row[i] = uint8_t(row[i] + row[i - bpp]);
        return true;
    case 2:
        for (size_t i = 0; i < bytes; ++i)
            row[i] = uint8_t(row[i] + prev[i]);
        return true;
    case 3:
        for (size_t i = 0; i < bytes; ++i)
            row[i] = uint8_t(row[i] + (((i >= bpp ? row[i - bpp] : 0) + prev[i]) >> 1));
        return true;
    case 4:
        for (size_t i = 0; i < bytes; ++i)
            row[i] = uint8_t(row[i] + paeth(i >= bpp ? row[i - bpp] : 0, prev[i], i >= bpp ? prev[i - bpp] : 0));
        return true;
    default:
        return false;
    }
}

// A chunk is its length, its type, its data and a CRC taken over type and data but not the length.
bool appendChunk(ByteBuffer& out, const char* type, const uint8_t* data, size_t length)
{
    uint8_t head[8];
    putBe32(head, uint32_t(length));
    std::memcpy(head + 4, type, 4);
    uint32_t crc = libdeflate_crc32(0, head + 4, 4);
    crc = libdeflate_crc32(crc, data, length);
    uint8_t tail[4];
    putBe32(tail, crc);
    return out.append(head, 8) && out.append(data, length) && out.append(tail, 4);
}

} // namespace

bool decodeCommonPng(const uint8_t* data, size_t size, std::unique_ptr<Bitmap>& out)
{
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0)
        return false;
    uint32_t width = 0, height = 0;
    size_t channels = 0;
    bool header = false, dataEnded = false;
    std::vector<const uint8_t*> parts;
    std::vector<size_t> lengths;
    // Walks the chunks in order; each has 12 bytes of framing around its body.
    for (size_t pos = 8;;) {
        if (size - pos < 12)
            return false;
        uint32_t length = be32(data + pos);
        // Written as a subtraction so that pos + 12 + length cannot overflow; passing it also
        // keeps pos within size for the next turn.
        if (length > size - pos - 12)
            return false;
        const uint8_t* type = data + pos + 4;
        const uint8_t* body = type + 4;
        // The CRC over type and body is stored just after the body.
        if (libdeflate_crc32(0, type, length + 4) != be32(body + length))
            return false;
        pos += 12 + size_t(length);
        // The first chunk must be a 13-byte IHDR.
        if (!header) {
            if (!isType(type, "IHDR") || length != 13)
                return false;
            width = be32(body);
            height = be32(body + 4);
            uint8_t depth = body[8], colour = body[9];
            // Besides depth 8 and an RGB or RGBA colour type, the compression, filter and
            // interlace bytes must all be zero, so interlaced images are left to libpng.
            if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff || depth != 8 ||
                (colour != kColourRgb && colour != kColourRgba) || body[10] || body[11] || body[12])
                return false;
            channels = colour == kColourRgba ? 4 : 3;
            header = true;
            continue;
        }
        if (isType(type, "IDAT")) {
            // The data must come in one run of chunks.
            if (dataEnded)
                return false;
            parts.push_back(body);
            lengths.push_back(length);
            continue;
        }
        // The first chunk that is not IDAT after the IDATs ends the run; a later IDAT then fails.
        if (!parts.empty())
            dataEnded = true;
        if (isType(type, "IEND"))
            break;
        // A transparent colour key, or a critical chunk other than a
        // suggested palette, is libpng's to handle.
        bool critical = (type[0] & 0x20) == 0;
        if (isType(type, "tRNS") || (critical && !isType(type, "PLTE")))
            return false;
    }
    if (parts.empty() || uint64_t(width) * height > kMaxPixels)
        return false;
    const size_t rowBytes = size_t(width) * channels;
    // Each row has a filter byte in front. Example: 100 RGBA pixels wide gives 400 row bytes and
    // 401 filtered bytes per row.
    const uint64_t filteredBytes = uint64_t(rowBytes + 1) * height;
    if (filteredBytes > kMaxDirectBytes)
        return false;
    // One IDAT is read in place; several are joined first.
    std::vector<uint8_t> joined;
    const uint8_t* stream = parts[0];
    size_t streamBytes = lengths[0];
    if (parts.size() > 1) {
        for (size_t i = 0; i < parts.size(); ++i)
            joined.insert(joined.end(), parts[i], parts[i] + lengths[i]);
        stream = joined.data();
        streamBytes = joined.size();
    }
    // nothrow, so a failed allocation returns false and libpng takes over instead of an exception
    // being thrown.
    std::unique_ptr<uint8_t[]> filtered(new (std::nothrow) uint8_t[size_t(filteredBytes)]);
    Inflater inflater;
    if (!filtered || !inflater.d)
        return false;
    size_t got = 0;
    // The stream must inflate to exactly the filtered size; any other outcome hands the file to
    // libpng.
    if (libdeflate_zlib_decompress(inflater.d, stream, streamBytes, filtered.get(), size_t(filteredBytes), &got) !=
            LIBDEFLATE_SUCCESS ||
        got != filteredBytes)
        return false;
    gp::Status st = gp::Ok;
    // Straight-alpha ARGB, matching PNG's alpha, so no premultiplication is needed.
    auto bmp = newBitmap(int(width), int(height), PixelFormat32bppARGB, st);
    if (!bmp)
        return false;
    // Stands for the row above the first one, which the Up, Average and Paeth filters read as
    // zeros.
    std::vector<uint8_t> zeros(rowBytes, 0);
    const uint8_t* prev = zeros.data();
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = filtered.get() + size_t(y) * (rowBytes + 1);
        if (!unfilter(row[0], row + 1, prev, rowBytes, channels))
            return false;
        const uint8_t* src = row + 1;
        uint8_t* dst = bmp->row(int(y));
        for (uint32_t x = 0; x < width; ++x, src += channels, dst += 4) {
            // PNG's R, G, B order becomes the bitmap's B, G, R byte order, and RGB input becomes
            // opaque.
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            dst[3] = channels == 4 ? src[3] : 0xff;
        }
        // The next row's filters read this row after it has been unfiltered.
        prev = row + 1;
    }
    bmp->rawFormat = gp::ImageFormatPNG;
    out = std::move(bmp);
    return true;
}

bool encodeCommonPng(const Bitmap& bitmap, ByteBuffer& out)
{
    // Alpha formats are written as RGBA, all others as RGB.
    const bool alpha = gp::IsAlphaPixelFormat(bitmap.format);
    const size_t channels = alpha ? 4 : 3;
    const size_t rowBytes = size_t(bitmap.width) * channels;
    const uint64_t filteredBytes = uint64_t(rowBytes + 1) * size_t(bitmap.height);
    if (filteredBytes > kMaxDirectBytes)
        return false;
    // Rows in PNG's R, G, B(, A) order, each with the Sub filter: the
    // difference from the pixel on its left.
    std::unique_ptr<uint8_t[]> filtered(new (std::nothrow) uint8_t[size_t(filteredBytes)]);
    // Four bytes a pixel holds either line format.
    std::vector<uint8_t> line(size_t(bitmap.width) * 4);
    if (!filtered)
        return false;
    // 24bppRGB lines are three bytes a pixel, so the line's stride matches channels when there is
    // no alpha.
    const gp::PixelFormat lineFormat = alpha ? gp::PixelFormat(PixelFormat32bppARGB) : gp::PixelFormat(PixelFormat24bppRGB);
    for (int y = 0; y < bitmap.height; ++y) {
        convertRow(bitmap.format, bitmap.row(y), lineFormat, line.data(), bitmap.width);
        uint8_t* row = filtered.get() + size_t(y) * (rowBytes + 1);
        row[0] = kFilterSub;
        uint8_t* dst = row + 1;
        for (size_t i = 0; i < rowBytes; i += channels) {
            // The line holds B, G, R(, A).
            dst[i] = line[i + 2];
            dst[i + 1] = line[i + 1];
            dst[i + 2] = line[i];
            if (alpha)
                dst[i + 3] = line[i + 3];
        }
        // Runs right to left so that each byte subtracts its left neighbour's original value; the
        // first pixel's bytes are left as they are, since Sub takes zero to their left. Example:
        // with 3 channels, i goes from rowBytes - 1 down to 3.
        for (size_t i = rowBytes; i-- > channels;)
            dst[i] = uint8_t(dst[i] - dst[i - channels]);
    }
    Deflater deflater;
    if (!deflater.c)
        return false;
    // The worst-case size, so compression never runs out of room; a return of 0 still means
    // failure.
    size_t bound = libdeflate_zlib_compress_bound(deflater.c, size_t(filteredBytes));
    std::unique_ptr<uint8_t[]> packed(new (std::nothrow) uint8_t[bound]);
    if (!packed)
        return false;
    size_t packedBytes = libdeflate_zlib_compress(deflater.c, filtered.get(), size_t(filteredBytes), packed.get(), bound);
    if (packedBytes == 0)
        return false;
    uint8_t header[13];
    putBe32(header, uint32_t(bitmap.width));
    putBe32(header + 4, uint32_t(bitmap.height));
    header[8] = 8;
    header[9] = alpha ? kColourRgba : kColourRgb;
    header[10] = header[11] = header[12] = 0;
    // IEND has no data; header is passed only as a pointer, and with length 0 no byte of it is
    // written or added to the CRC.
    return out.append(kSignature, 8) && appendChunk(out, "IHDR", header, sizeof header) &&
           appendChunk(out, "IDAT", packed.get(), packedBytes) && appendChunk(out, "IEND", header, 0);
}

} // namespace vk::gdiplus
