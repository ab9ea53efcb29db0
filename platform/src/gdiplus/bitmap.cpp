// Bitmaps: creation from memory, pixel access, locking, cloning and the
// image queries of the flat interface.
#include "gdiplus/objects.h"
#include "gdiplus/pixels.h"
#include "gdiplus/status.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace vk::gdiplus {

namespace {

// Allocates and accounts for pixel storage, keeps a premultiplied Cairo copy of each bitmap, and
// serves the flat image and bitmap calls. allocatePixels adds every buffer to this live byte count
// and to the peak below, and PixelMemory takes it off again, choosing munmap or free by the same
// size test used at allocation. Pixel writes bump a bitmap's version; cachedSurface compares it
// with premulVersion to decide when to rebuild or re-mark its surface, and syncRows copies the
// staleRows box back from that surface. Every flat call holds VK_GDIP_LOCK, and an active LockBits
// blocks pixel access until UnlockBits.
std::atomic<size_t> g_livePixelBytes{0};
// The highest live byte count seen since start or the last resetPixelMemoryPeak.
std::atomic<size_t> g_peakPixelBytes{0};

// 2 MiB, the unit used both for the size threshold and for the mapping alignment.
constexpr size_t kHugePage = size_t(2) << 20;

// Pictures of several megabytes (a window background, a photograph) are
// mapped on their own in huge pages where the system offers them: a page
// fault for every 4 KB of a fresh picture was a good part of the time it
// takes to decode one.
bool mappedOnItsOwn(size_t bytes) { return bytes >= 2 * kHugePage; }

// Rounds up to whole 2 MiB units, so 5 MiB becomes 6 MiB. The deleter rounds the same way, so it
// unmaps exactly what was kept.
size_t wholeHugePages(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

uint8_t* mapPixels(size_t bytes)
{
    size_t size = wholeHugePages(bytes);
    // Aligned to a huge page: more than asked for is mapped, and the ends
    // given back.
    void* raw = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Anonymous mappings come zero-filled, just as calloc memory does.
    if (raw == MAP_FAILED)
        return nullptr;
    auto start = reinterpret_cast<uintptr_t>(raw);
    // Rounds the start up to a 2 MiB boundary; the extra 2 MiB mapped ensures that size bytes
    // remain after it. If the mapping starts 1 MiB past a boundary, 1 MiB is trimmed at the head
    // and 1 MiB at the tail.
    uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start)
        munmap(raw, aligned - start);
    if (uintptr_t end = start + size + kHugePage; end > aligned + size)
        munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
    // The result of madvise is not checked, so the mapping is used either way.
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<uint8_t*>(aligned);
}

} // namespace

void PixelMemory::operator()(uint8_t* p) const
{
    // The size recorded at allocation comes off the live total, and the same size test picks
    // munmap or free, so each buffer is released the way it was obtained.
    g_livePixelBytes -= bytes;
    if (p && mappedOnItsOwn(bytes))
        munmap(p, wholeHugePages(bytes));
    else
        std::free(p);
}

PixelBuffer allocatePixels(size_t bytes)
{
    // Memory fresh from the system is zero already (calloc knows when), so
    // a large picture is not written twice, and its pages are touched only
    // when its pixels are.
    auto* p = mappedOnItsOwn(bytes) ? mapPixels(bytes) : static_cast<uint8_t*>(std::calloc(bytes ? bytes : 1, 1));
    // calloc is asked for at least one byte, so a zero-size request is not mistaken for failure.
    // On failure nothing is counted and the buffer carries a zero size.
    if (!p)
        return PixelBuffer(nullptr, PixelMemory{});
    size_t live = g_livePixelBytes += bytes;
    size_t peak = g_peakPixelBytes.load();
    // compare_exchange_weak reloads peak when it loses a race, and the loop ends once the stored
    // peak is at least live.
    while (live > peak && !g_peakPixelBytes.compare_exchange_weak(peak, live)) {
    }
    return PixelBuffer(p, PixelMemory{bytes});
}

PixelMemoryUse pixelMemoryUse()
{
    return {g_livePixelBytes.load(), g_peakPixelBytes.load()};
}

void resetPixelMemoryPeak()
{
    // Restarts peak tracking from the current live total.
    g_peakPixelBytes = g_livePixelBytes.load();
}

uint8_t* Bitmap::at(int x, int y) const
{
    // Nothing is bounds-checked here, so callers must validate x and y. The address is row y plus
    // x times the format's bytes per pixel.
    return row(y) + ptrdiff_t(x) * bytesPerPixel(format);
}

uint32_t Bitmap::getArgb(int x, int y) const
{
    return readPixel(format, at(x, y));
}

void Bitmap::setArgb(int x, int y, uint32_t argb)
{
    writePixel(format, at(x, y), argb);
}

std::unique_ptr<Bitmap> newBitmap(int width, int height, gp::PixelFormat format, gp::Status& status)
{
    // Bad sizes or unstorable formats yield InvalidParameter and too many pixels yields
    // OutOfMemory; either way status is set and null is returned.
    if (width <= 0 || height <= 0 || !isStorableFormat(format)) {
        status = gp::InvalidParameter;
        return nullptr;
    }
    // The product is taken in 64 bits so it cannot overflow before the comparison.
    if (uint64_t(width) * uint64_t(height) > kMaxPixels) {
        status = gp::OutOfMemory;
        return nullptr;
    }
    auto bmp = std::make_unique<Bitmap>();
    bmp->width = width;
    bmp->height = height;
    bmp->format = format;
    // Rows are padded to four bytes, as in a DIB.
    bmp->stride = (width * bytesPerPixel(format) + 3) & ~3;
    // For width 3 at 3 bytes a pixel, 9 bytes round up to a 12-byte stride, and the buffer holds
    // stride times height bytes.
    size_t bytes = size_t(bmp->stride) * size_t(height);
    bmp->owned = allocatePixels(bytes);
    if (!bmp->owned) {
        status = gp::OutOfMemory;
        return nullptr;
    }
    bmp->scan0 = bmp->owned.get();
    status = gp::Ok;
    return bmp;
}

std::unique_ptr<Bitmap> cloneBitmap(const Bitmap& src, gp::Status& status)
{
    // Same size and format give the same stride; only width times bytes-per-pixel of each row is
    // copied, not the padding.
    auto bmp = newBitmap(src.width, src.height, src.format, status);
    if (!bmp)
        return nullptr;
    for (int y = 0; y < src.height; ++y)
        std::memcpy(bmp->row(y), src.row(y), size_t(src.width) * bytesPerPixel(src.format));
    // Format, resolution and properties carry over, but the lock state and cached surface do not.
    bmp->rawFormat = src.rawFormat;
    bmp->dpiX = src.dpiX;
    bmp->dpiY = src.dpiY;
    bmp->properties = src.properties;
    return bmp;
}

SurfacePtr bitmapToSurface(const Bitmap& bitmap)
{
    // Pixels without alpha are opaque to Cairo too, which then copies them
    // instead of blending them.
    bool opaque = !gp::IsAlphaPixelFormat(bitmap.format);
    SurfacePtr s(cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, bitmap.width,
                                            bitmap.height));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // Cairo's direct data access needs a flush before writing and mark_dirty after, so Cairo picks
    // up the new pixels.
    cairo_surface_flush(s.get());
    uint8_t* data = cairo_image_surface_get_data(s.get());
    int stride = cairo_image_surface_get_stride(s.get());
    for (int y = 0; y < bitmap.height; ++y)
        rowToPremultiplied(bitmap.format, bitmap.row(y), reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride),
                           bitmap.width);
    cairo_surface_mark_dirty(s.get());
    return s;
}

void Bitmap::Box::unite(int l, int t, int r, int b)
{
    // Empty or inverted input leaves the box unchanged, and an empty box is replaced outright
    // rather than grown.
    if (r <= l || b <= t)
        return;
    if (empty()) {
        *this = Box{l, t, r, b};
        return;
    }
    x0 = std::min(x0, l);
    y0 = std::min(y0, t);
    x1 = std::max(x1, r);
    y1 = std::max(y1, b);
}

namespace {

// A premultiplied bitmap's rows are a Cairo surface as they are.
bool rowsArePremultiplied(const Bitmap& b)
{
    // User memory is excluded, and the stride must be positive for the rows to be wrapped
    // directly.
    return b.format == gp::PixelFormat(PixelFormat32bppPARGB) && b.stride > 0 && !b.userMemory;
}

} // namespace

cairo_surface_t* cachedSurface(const Bitmap& bitmap)
{
    // Caller-owned memory is converted afresh on every call, whatever the version.
    if (bitmap.userMemory) {
        bitmap.premul = bitmapToSurface(bitmap);
        bitmap.premulVersion = bitmap.version;
        return bitmap.premul.get();
    }
    if (rowsArePremultiplied(bitmap)) {
        // The rows are wrapped without copying, so Cairo and the bitmap share memory. The surface
        // is created once, and mark_dirty tells Cairo of changes whenever version has moved on.
        if (!bitmap.premul) {
            bitmap.premul.reset(cairo_image_surface_create_for_data(bitmap.scan0, CAIRO_FORMAT_ARGB32, bitmap.width,
                                                                    bitmap.height, bitmap.stride));
            // A failed wrap is dropped so that the next call tries again.
            if (cairo_surface_status(bitmap.premul.get()) != CAIRO_STATUS_SUCCESS) {
                bitmap.premul.reset();
                return nullptr;
            }
        } else if (bitmap.premulVersion != bitmap.version) {
            cairo_surface_mark_dirty(bitmap.premul.get());
        }
        bitmap.premulVersion = bitmap.version;
        return bitmap.premul.get();
    }
    // Rows are behind only while the copy is current, so a stale copy can
    // always be made again from the rows.
    assert(bitmap.staleRows.empty() || bitmap.premulVersion == bitmap.version);
    // Other formats get a converted copy, rebuilt only when version differs from premulVersion.
    if (!bitmap.premul || bitmap.premulVersion != bitmap.version) {
        bitmap.premul = bitmapToSurface(bitmap);
        bitmap.premulVersion = bitmap.version;
    }
    return bitmap.premul.get();
}

void syncRows(Bitmap& bitmap)
{
    // Copies only the staleRows box from the surface back into the rows, converting out of
    // premultiplied form; the box is cleared first.
    Bitmap::Box box = bitmap.staleRows;
    if (box.empty())
        return;
    bitmap.staleRows = {};
    cairo_surface_t* s = bitmap.premul.get();
    assert(s && bitmap.premulVersion == bitmap.version);
    // Flush before reading, so pending Cairo drawing is in memory.
    cairo_surface_flush(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    int bpp = bytesPerPixel(bitmap.format);
    for (int y = box.y0; y < box.y1; ++y)
        rowFromPremultiplied(bitmap.format, reinterpret_cast<const uint32_t*>(data + ptrdiff_t(y) * stride) + box.x0,
                             bitmap.row(y) + ptrdiff_t(box.x0) * bpp, box.x1 - box.x0);
}

void dropPremultiplied(Bitmap& bitmap)
{
    // Dropping the surface while rows are stale would lose those changes, so the rows must be
    // synced first. The null surface makes the next cachedSurface call build a new one.
    assert(bitmap.staleRows.empty());
    bitmap.premul.reset();
    bitmap.premulVersion = 0;
}

} // namespace vk::gdiplus

using namespace Gdiplus;
using namespace vk::gdiplus;

namespace {

Bitmap* bitmapOf(const void* image)
{
    // Returns null for handles that are not bitmaps, and every flat call treats that as
    // InvalidParameter.
    return lookupAs<Bitmap>(image);
}

} // namespace

extern "C" {

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                                                   BYTE* scan0, GpBitmap** bitmap)
{
    VK_GDIP_LOCK();
    // The out pointer is cleared before the other checks, so any later failure leaves it null.
    if (!bitmap)
        return refuse(InvalidParameter);
    *bitmap = nullptr;
    if (!started())
        return refuse(GdiplusNotInitialized);
    // Format 0 means 32bpp ARGB.
    if (format == 0)
        format = PixelFormat32bppARGB;
    if (width <= 0 || height <= 0 || !isStorableFormat(format))
        return refuse(InvalidParameter);
    Status st = Ok;
    std::unique_ptr<Bitmap> bmp;
    if (scan0) {
        // The caller's memory becomes the bitmap's pixels; the stride must hold a
        // row and be a multiple of four, and may be negative for bottom-up rows.
        int rowBytes = width * bytesPerPixel(format);
        // Width 10 at 3 bytes a pixel needs 30 bytes, so 32 and -32 pass, while 30 fails as not a
        // multiple of four.
        if (stride % 4 != 0 || (stride >= 0 ? stride : -stride) < rowBytes)
            return refuse(InvalidParameter);
        if (uint64_t(width) * uint64_t(height) > kMaxPixels)
            return refuse(OutOfMemory);
        bmp = std::make_unique<Bitmap>();
        bmp->width = width;
        bmp->height = height;
        bmp->format = format;
        bmp->stride = stride;
        bmp->scan0 = scan0;
        // The bitmap does not own these pixels: owned stays empty, and userMemory makes
        // cachedSurface reconvert them on each use.
        bmp->userMemory = true;
    } else {
        // A stride given without memory is checked but not used, because newBitmap chooses its
        // own.
        if (stride != 0 && stride % 4 != 0)
            return refuse(InvalidParameter);
        bmp = newBitmap(width, height, format, st);
        if (!bmp)
            return refuse(st);
    }
    void* h = publish(std::move(bmp));
    if (!h)
        return refuse(OutOfMemory);
    *bitmap = static_cast<GpBitmap*>(h);
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCloneImage(GpImage* image, GpImage** cloneImage)
{
    VK_GDIP_LOCK();
    Bitmap* src = bitmapOf(image);
    if (!src || !cloneImage)
        return refuse(InvalidParameter);
    // ensurePixels must succeed before any row is read.
    Status st = ensurePixels(*src);
    if (st != Ok)
        return refuse(st);
    auto copy = cloneBitmap(*src, st);
    if (!copy)
        return refuse(st);
    void* h = publish(std::move(copy));
    if (!h)
        return refuse(OutOfMemory);
    *cloneImage = static_cast<GpImage*>(h);
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCloneBitmapAreaI(INT x, INT y, INT width, INT height, PixelFormat format,
                                                              GpBitmap* srcBitmap, GpBitmap** dstBitmap)
{
    VK_GDIP_LOCK();
    Bitmap* src = bitmapOf(srcBitmap);
    // Bounds are checked by subtraction, which avoids overflow in x + width. A 100-wide source
    // accepts x 60 with width 40 but rejects x 61.
    if (!src || !dstBitmap || x < 0 || y < 0 || width <= 0 || height <= 0 || x > src->width - width ||
        y > src->height - height)
        return refuse(InvalidParameter);
    // Format 0 keeps the source format, and convertRow handles each row either way.
    if (format == 0)
        format = src->format;
    Status st = ensurePixels(*src);
    if (st != Ok)
        return refuse(st);
    auto copy = newBitmap(width, height, format, st);
    if (!copy)
        return refuse(st);
    for (int r = 0; r < height; ++r)
        convertRow(src->format, src->at(x, y + r), format, copy->row(r), width);
    // Only the raw format carries over, not resolution or properties.
    copy->rawFormat = src->rawFormat;
    void* h = publish(std::move(copy));
    if (!h)
        return refuse(OutOfMemory);
    *dstBitmap = static_cast<GpBitmap*>(h);
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipDisposeImage(GpImage* image)
{
    VK_GDIP_LOCK();
    if (!bitmapOf(image))
        return refuse(InvalidParameter);
    destroy(image);
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetImageType(GpImage* image, ImageType* type)
{
    VK_GDIP_LOCK();
    if (!bitmapOf(image) || !type)
        return refuse(InvalidParameter);
    *type = ImageTypeBitmap;
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetImageWidth(GpImage* image, UINT* width)
{
    VK_GDIP_LOCK();
    Bitmap* b = bitmapOf(image);
    if (!b || !width)
        return refuse(InvalidParameter);
    *width = UINT(b->width);
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetImageHeight(GpImage* image, UINT* height)
{
    VK_GDIP_LOCK();
    Bitmap* b = bitmapOf(image);
    if (!b || !height)
        return refuse(InvalidParameter);
    *height = UINT(b->height);
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetImageDimension(GpImage* image, REAL* width, REAL* height)
{
    VK_GDIP_LOCK();
    Bitmap* b = bitmapOf(image);
    if (!b || !width || !height)
        return refuse(InvalidParameter);
    *width = REAL(b->width);
    *height = REAL(b->height);
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetImageBounds(GpImage* image, GpRectF* srcRect, GpUnit* srcUnit)
{
    VK_GDIP_LOCK();
    Bitmap* b = bitmapOf(image);
    if (!b || !srcRect || !srcUnit)
        return refuse(InvalidParameter);
    *srcRect = RectF(0, 0, REAL(b->width), REAL(b->height));
    *srcUnit = UnitPixel;
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetImageHorizontalResolution(GpImage* image, REAL* resolution)
{
    VK_GDIP_LOCK();
    Bitmap* b = bitmapOf(image);
    if (!b || !resolution)
        return refuse(InvalidParameter);
    *resolution = b->dpiX;
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetImageVerticalResolution(GpImage* image, REAL* resolution)
{
    VK_GDIP_LOCK();
    Bitmap* b = bitmapOf(image);
    if (!b || !resolution)
        return refuse(InvalidParameter);
    *resolution = b->dpiY;
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetImageFlags(GpImage* image, UINT* flags)
{
    VK_GDIP_LOCK();
    Bitmap* b = bitmapOf(image);
    if (!b || !flags)
        return refuse(InvalidParameter);
    // Every bitmap reports RGB. Only images whose raw format is not a memory BMP are flagged
    // read-only with a real pixel size.
    UINT f = ImageFlagsColorSpaceRGB;
    if (IsAlphaPixelFormat(b->format))
        f |= ImageFlagsHasAlpha;
    if (!sameGuid(b->rawFormat, ImageFormatMemoryBMP))
        f |= ImageFlagsReadOnly | ImageFlagsHasRealPixelSize;
    *flags = f;
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetImagePixelFormat(GpImage* image, PixelFormat* format)
{
    VK_GDIP_LOCK();
    Bitmap* b = bitmapOf(image);
    if (!b || !format)
        return refuse(InvalidParameter);
    *format = b->format;
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetImageRawFormat(GpImage* image, GUID* format)
{
    VK_GDIP_LOCK();
    Bitmap* b = bitmapOf(image);
    if (!b || !format)
        return refuse(InvalidParameter);
    *format = b->rawFormat;
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color)
{
    VK_GDIP_LOCK();
    Bitmap* b = bitmapOf(bitmap);
    if (!b || !color || x < 0 || y < 0 || x >= b->width || y >= b->height)
        return refuse(InvalidParameter);
    // Pixel access is refused while a LockBits lock is active.
    if (b->lock.active)
        return refuse(WrongState);
    if (Status st = ensurePixels(*b); st != Ok)
        return refuse(st);
    *color = b->getArgb(x, y);
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, ARGB color)
{
    VK_GDIP_LOCK();
    Bitmap* b = bitmapOf(bitmap);
    if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height)
        return refuse(InvalidParameter);
    if (b->lock.active)
        return refuse(WrongState);
    if (Status st = ensurePixels(*b); st != Ok)
        return refuse(st);
    b->setArgb(x, y, color);
    // The version bump makes cachedSurface refresh its Cairo copy.
    ++b->version;
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipBitmapLockBits(GpBitmap* bitmap, GDIPCONST GpRect* rect, UINT flags,
                                                            PixelFormat format, BitmapData* data)
{
    VK_GDIP_LOCK();
    Bitmap* b = bitmapOf(bitmap);
    if (!b || !data)
        return refuse(InvalidParameter);
    // A null rect locks the whole bitmap, and bounds are checked by subtraction as in
    // GdipCloneBitmapAreaI.
    Rect r = rect ? *rect : Rect(0, 0, b->width, b->height);
    if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || r.X > b->width - r.Width || r.Y > b->height - r.Height)
        return refuse(InvalidParameter);
    // At least read or write must be asked for, and no bits beyond read, write and user buffer are
    // accepted.
    if ((flags & (ImageLockModeRead | ImageLockModeWrite)) == 0 || (flags & ~7u) != 0)
        return refuse(InvalidParameter);
    if (!isStorableFormat(format))
        return refuse(InvalidParameter);
    if (b->lock.active)
        return refuse(WrongState);
    if (Status st = ensurePixels(*b); st != Ok)
        return refuse(st);
    Bitmap::Lock& lk = b->lock;
    int bpp = bytesPerPixel(format);
    // The lock pointer has three sources: the caller's buffer; a direct pointer into the rows when
    // the formats match; or a zeroed temporary buffer in the requested format, with rows padded to
    // four bytes.
    if (flags & ImageLockModeUserInputBuf) {
        if (!data->Scan0 || (data->Stride >= 0 ? data->Stride : -data->Stride) < r.Width * bpp)
            return refuse(InvalidParameter);
        lk.scan0 = data->Scan0;
        lk.stride = data->Stride;
        lk.buffer.reset();
    } else if (format == b->format) {
        lk.scan0 = b->at(r.X, r.Y);
        lk.stride = b->stride;
        lk.buffer.reset();
    } else {
        lk.stride = (r.Width * bpp + 3) & ~3;
        lk.buffer.reset(new (std::nothrow) uint8_t[size_t(lk.stride) * size_t(r.Height)]);
        if (!lk.buffer)
            return refuse(OutOfMemory);
        std::memset(lk.buffer.get(), 0, size_t(lk.stride) * size_t(r.Height));
        lk.scan0 = lk.buffer.get();
    }
    // A direct lock needs no copying, and a user buffer that is the bitmap's own pixels counts as
    // direct too.
    bool direct = lk.scan0 == b->at(r.X, r.Y);
    // Read locks fill the buffer from the rows, converting the format.
    if ((flags & ImageLockModeRead) && !direct)
        for (int y = 0; y < r.Height; ++y)
            convertRow(b->format, b->at(r.X, r.Y + y), format,
                       static_cast<uint8_t*>(lk.scan0) + ptrdiff_t(y) * lk.stride, r.Width);
    // Rect, flags and format are kept so that UnlockBits works from these rather than from the
    // caller's BitmapData.
    lk.active = true;
    lk.rect = r;
    lk.flags = flags;
    lk.format = format;
    data->Width = UINT(r.Width);
    data->Height = UINT(r.Height);
    data->Stride = lk.stride;
    data->PixelFormat = format;
    data->Scan0 = lk.scan0;
    data->Reserved = 0;
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* data)
{
    VK_GDIP_LOCK();
    Bitmap* b = bitmapOf(bitmap);
    if (!b || !data)
        return refuse(InvalidParameter);
    // The recorded lock decides what happens, and data is only checked for null.
    Bitmap::Lock& lk = b->lock;
    if (!lk.active)
        return refuse(WrongState);
    const Rect& r = lk.rect;
    bool direct = lk.scan0 == b->at(r.X, r.Y);
    // Write locks through a separate buffer convert back into the bitmap's format, while direct
    // locks have already written the rows.
    if ((lk.flags & ImageLockModeWrite) && !direct)
        for (int y = 0; y < r.Height; ++y)
            convertRow(lk.format, static_cast<const uint8_t*>(lk.scan0) + ptrdiff_t(y) * lk.stride, b->format,
                       b->at(r.X, r.Y + y), r.Width);
    // Any write lock bumps version, direct or not, so the cached surface gets refreshed.
    if (lk.flags & ImageLockModeWrite)
        ++b->version;
    // The temporary buffer is freed and the lock cleared, so pixel access and new locks work
    // again.
    lk.buffer.reset();
    lk.active = false;
    lk.scan0 = nullptr;
    return Ok;
}

} // extern "C"
