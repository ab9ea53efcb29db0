// TIFF through libtiff: the first page, in strips or tiles, of any sample
// layout libtiff's RGBA reader converts (8 and 16-bit RGB and RGBA, palette,
// grey, bilevel, YCbCr, CMYK) and any compression it was built with (LZW,
// Deflate, PackBits, JPEG, ...). Rows come as the file stores them; the
// orientation tag is left to the caller, as in GDI+.
#include "gdiplus/codecs.h"
#include "gdiplus/pixels.h"
#include "gdiplus/tiff_directory.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace vk::gdiplus {

namespace {

// No single buffer of libtiff's grows past this, whatever a file claims.
constexpr tmsize_t kMaxTiffAllocation = tmsize_t(512) << 20;

struct TiffMemory {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

tmsize_t tiffRead(thandle_t h, void* out, tmsize_t count)
{
    auto* m = static_cast<TiffMemory*>(h);
    if (count <= 0 || m->pos >= m->size)
        return 0;
    size_t n = std::min(size_t(count), m->size - m->pos);
    std::memcpy(out, m->data + m->pos, n);
    m->pos += n;
    return tmsize_t(n);
}

tmsize_t tiffWrite(thandle_t, void*, tmsize_t)
{
    return -1;
}

toff_t tiffSeek(thandle_t h, toff_t offset, int whence)
{
    auto* m = static_cast<TiffMemory*>(h);
    uint64_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size : 0;
    uint64_t to = base + offset;
    // libtiff seeks past the end only to append, which a reader never does.
    if (to > m->size)
        return toff_t(-1);
    m->pos = size_t(to);
    return to;
}

int tiffClose(thandle_t)
{
    return 0;
}

toff_t tiffSize(thandle_t h)
{
    return static_cast<TiffMemory*>(h)->size;
}

int tiffMap(thandle_t, void**, toff_t*)
{
    return 0;
}

void tiffUnmap(thandle_t, void*, toff_t) {}

int tiffQuiet(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};

TIFF* openMemory(TiffMemory& memory)
{
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTiffAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffQuiet, nullptr);
    // "m": read through the procedures, never a mapping.
    TIFF* tif = TIFFClientOpenExt("picture", "rm", &memory, tiffRead, tiffWrite, tiffSeek, tiffClose, tiffSize,
                                  tiffMap, tiffUnmap, options);
    TIFFOpenOptionsFree(options);
    return tif;
}

} // namespace

bool looksLikeTiff(const uint8_t* data, size_t size)
{
    return size >= 4 && ((data[0] == 'I' && data[1] == 'I' && data[2] == 42 && data[3] == 0) ||
                         (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == 42));
}

gp::Status decodeTiff(const uint8_t* data, size_t size, std::unique_ptr<Bitmap>& out)
{
    if (!looksLikeTiff(data, size))
        return gp::UnknownImageFormat;
    TiffMemory memory{data, size, 0};
    std::unique_ptr<TIFF, TiffCloser> tif(openMemory(memory));
    if (!tif)
        return gp::InvalidParameter;
    uint32_t width = 0, height = 0;
    if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height) ||
        width == 0 || height == 0)
        return gp::InvalidParameter;
    if (uint64_t(width) * height > kMaxPixels)
        return gp::OutOfMemory;
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tif.get(), message))
        return gp::InvalidParameter;
    TIFFRGBAImage image;
    if (!TIFFRGBAImageBegin(&image, tif.get(), 0, message))
        return gp::InvalidParameter;
    // Asking for the file's own orientation keeps the rows as stored.
    uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
    image.req_orientation = orientation;
    bool alpha = image.alpha != 0;
    gp::Status st = gp::Ok;
    auto bmp = newBitmap(int(width), int(height), alpha ? PixelFormat32bppARGB : PixelFormat32bppRGB, st);
    if (!bmp) {
        TIFFRGBAImageEnd(&image);
        return st;
    }
    // The 32-bit rows hold libtiff's raster directly (its rows are exactly
    // width words long), converted in place afterwards.
    auto* raster = reinterpret_cast<uint32_t*>(bmp->scan0);
    int ok = TIFFRGBAImageGet(&image, raster, width, height);
    TIFFRGBAImageEnd(&image);
    if (!ok)
        return gp::InvalidParameter;
    for (size_t i = 0, n = size_t(width) * height; i < n; ++i) {
        uint32_t v = raster[i];
        // libtiff packs R in the low byte and premultiplies alpha.
        uint32_t p = (v & 0xff00ff00u) | ((v & 0xff) << 16) | ((v >> 16) & 0xff);
        raster[i] = alpha ? unpremultiply(p) : (p | 0xff000000u);
    }
    readTiffDirectory(data, size, bmp->properties);
    bmp->rawFormat = gp::ImageFormatTIFF;
    out = std::move(bmp);
    return gp::Ok;
}

} // namespace vk::gdiplus
