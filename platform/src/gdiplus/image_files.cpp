// Codec descriptions, and loading and saving pictures through files and
// streams.
#include "gdiplus/codecs.h"
#include "gdiplus/pixels.h"
#include "gdiplus/status.h"

#include "kernel/paths.h"

#include <objbase.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace Gdiplus;
using namespace vk::gdiplus;

namespace {

// Class ids reported in the codec table; encodeWith compares a caller's encoder CLSID against the
// PNG, BMP and JPEG ones, so saving finds its encoder only when the caller passes one of those
// exact values, as read back from GdipGetImageEncoders.
VK_GDIPLUS_GUID(kClsidBmp, 0x557cf400, 0x1a04, 0x11d3, 0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e);
VK_GDIPLUS_GUID(kClsidJpeg, 0x557cf401, 0x1a04, 0x11d3, 0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e);
VK_GDIPLUS_GUID(kClsidGif, 0x557cf402, 0x1a04, 0x11d3, 0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e);
VK_GDIPLUS_GUID(kClsidTiff, 0x557cf405, 0x1a04, 0x11d3, 0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e);
VK_GDIPLUS_GUID(kClsidPng, 0x557cf406, 0x1a04, 0x11d3, 0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e);
VK_GDIPLUS_GUID(kClsidIco, 0x557cf407, 0x1a04, 0x11d3, 0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e);
// GDI+ has no built-in WebP codec; this one is the layer's own.
VK_GDIPLUS_GUID(kClsidWebp, 0x2f0b9c61, 0x6a3e, 0x4d8e, 0xa1, 0x5c, 0x7e, 0x40, 0x93, 0xd2, 0x61, 0x0b);

// Signatures: several of one size follow each other, with one mask each.
const BYTE kBmpSig[] = {'B', 'M'};
// Each mask is as long as its signature, and an all-0xff mask makes every byte of the pattern
// count in a match.
const BYTE kBmpMask[] = {0xff, 0xff};
const BYTE kJpegSig[] = {0xff, 0xd8};
const BYTE kJpegMask[] = {0xff, 0xff};
// Two 6-byte patterns back to back: the GIF entry gives SigCount 2 and SigSize 6, so 2 × 6 = 12
// bytes, and the mask has the same 12-byte length.
const BYTE kGifSig[] = {'G', 'I', 'F', '8', '9', 'a', 'G', 'I', 'F', '8', '7', 'a'};
const BYTE kGifMask[] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
// Two 4-byte patterns, matching the TIFF entry's SigCount 2 and SigSize 4, so 8 bytes in all.
const BYTE kTiffSig[] = {'I', 'I', 42, 0, 'M', 'M', 0, 42};
const BYTE kTiffMask[] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
const BYTE kPngSig[] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
const BYTE kPngMask[] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
const BYTE kIcoSig[] = {0, 0, 1, 0};
const BYTE kIcoMask[] = {0xff, 0xff, 0xff, 0xff};
const BYTE kWebpSig[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'};
// The four zero mask bytes leave bytes 4 to 7 unchecked, so only the first four and last four
// bytes of the 12-byte signature decide a match.
const BYTE kWebpMask[] = {0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0xff};

// Flags for entries that both decode and encode; codecsWith(ImageCodecFlagsEncoder) selects only
// the entries carrying this set, which are BMP, JPEG and PNG.
constexpr DWORD kBothWays = ImageCodecFlagsEncoder | ImageCodecFlagsDecoder | ImageCodecFlagsSupportBitmap |
                            ImageCodecFlagsBuiltin;
// Without ImageCodecFlagsEncoder, GIF, TIFF, ICO and WebP appear in the decoder list but never in
// the encoder list.
constexpr DWORD kReadOnly = ImageCodecFlagsDecoder | ImageCodecFlagsSupportBitmap | ImageCodecFlagsBuiltin;

// Every codec in GDI+'s order; the encoders are those that also write.
const ImageCodecInfo kCodecs[] = {
    {kClsidBmp, ImageFormatBMP, u"Built-in BMP Codec", nullptr, u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp",
     kBothWays, 1, 1, sizeof kBmpSig, kBmpSig, kBmpMask},
    {kClsidJpeg, ImageFormatJPEG, u"Built-in JPEG Codec", nullptr, u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF",
     u"image/jpeg", kBothWays, 1, 1, sizeof kJpegSig, kJpegSig, kJpegMask},
    {kClsidGif, ImageFormatGIF, u"Built-in GIF Codec", nullptr, u"GIF", u"*.GIF", u"image/gif", kReadOnly, 1, 2, 6,
     kGifSig, kGifMask},
    {kClsidTiff, ImageFormatTIFF, u"Built-in TIFF Codec", nullptr, u"TIFF", u"*.TIF;*.TIFF", u"image/tiff", kReadOnly,
     1, 2, 4, kTiffSig, kTiffMask},
    {kClsidPng, ImageFormatPNG, u"Built-in PNG Codec", nullptr, u"PNG", u"*.PNG", u"image/png", kBothWays, 1, 1,
     sizeof kPngSig, kPngSig, kPngMask},
    {kClsidIco, ImageFormatIcon, u"Built-in ICO Codec", nullptr, u"ICO", u"*.ICO", u"image/x-icon", kReadOnly, 1, 1,
     sizeof kIcoSig, kIcoSig, kIcoMask},
    {kClsidWebp, ImageFormatWEBP, u"Built-in WebP Codec", nullptr, u"WEBP", u"*.WEBP", u"image/webp", kReadOnly, 1, 1,
     sizeof kWebpSig, kWebpSig, kWebpMask},
};

// The codecs with one of the flags, in table order.
std::vector<const ImageCodecInfo*> codecsWith(DWORD flag)
{
    // The list holds pointers into the static table, so they stay valid for the program's
    // lifetime; a flag that no entry has gives an empty list.
    std::vector<const ImageCodecInfo*> list;
    for (const ImageCodecInfo& c : kCodecs)
        if (c.Flags & flag)
            list.push_back(&c);
    return list;
}

size_t u16len(const WCHAR* s)
{
    // Counts UTF-16 units up to the terminator; a null pointer counts as length 0.
    size_t n = 0;
    while (s && s[n])
        ++n;
    return n;
}

// The codec list with its strings and signatures copied after it, in one
// caller-supplied block, as GDI+ hands it out.
UINT codecBlockSize(const std::vector<const ImageCodecInfo*>& list)
{
    // Example for BMP: one struct, plus 38 bytes for the 18-unit name, 8 for the format name, 36
    // for the 17-unit extension list, 20 for the 9-unit MIME type, plus 2 × 1 × 2 = 4 signature
    // bytes, so sizeof(ImageCodecInfo) + 106.
    size_t total = list.size() * sizeof(ImageCodecInfo);
    for (const ImageCodecInfo* c : list) {
        // These four strings are exactly the ones fillCodecBlock copies; DllName is neither
        // counted nor copied, so it keeps the table's pointer.
        for (const WCHAR* s : {c->CodecName, c->FormatDescription, c->FilenameExtension, c->MimeType})
            total += (u16len(s) + 1) * sizeof(WCHAR);
        // Pattern and mask each take SigCount × SigSize bytes; for GIF that is 2 × 2 × 6 = 24
        // bytes.
        total += 2 * size_t(c->SigCount) * c->SigSize;
    }
    return UINT(total);
}

void fillCodecBlock(const std::vector<const ImageCodecInfo*>& list, ImageCodecInfo* out)
{
    // The structs fill the front of the block and everything else is written sequentially after
    // the last one, so out must be at least codecBlockSize(list) bytes long.
    auto* tail = reinterpret_cast<uint8_t*>(out + list.size());
    auto copyString = [&](const WCHAR* s) -> const WCHAR* {
        // A null string returns null and leaves tail where it is.
        if (!s)
            return nullptr;
        size_t bytes = (u16len(s) + 1) * sizeof(WCHAR);
        std::memcpy(tail, s, bytes);
        auto* r = reinterpret_cast<const WCHAR*>(tail);
        tail += bytes;
        return r;
    };
    auto copyBytes = [&](const BYTE* b, size_t n) -> const BYTE* {
        std::memcpy(tail, b, n);
        const BYTE* r = tail;
        tail += n;
        return r;
    };
    for (size_t i = 0; i < list.size(); ++i) {
        const ImageCodecInfo& c = *list[i];
        // Copying the whole struct first keeps Clsid, FormatID, Flags, Version, SigCount, SigSize
        // and DllName; the lines below then repoint each string and signature into the caller's
        // block.
        out[i] = c;
        out[i].CodecName = copyString(c.CodecName);
        out[i].FormatDescription = copyString(c.FormatDescription);
        out[i].FilenameExtension = copyString(c.FilenameExtension);
        out[i].MimeType = copyString(c.MimeType);
        // Pattern and mask are copied at the same length, together filling the 2 × SigCount ×
        // SigSize bytes reserved by codecBlockSize.
        out[i].SigPattern = copyBytes(c.SigPattern, size_t(c.SigCount) * c.SigSize);
        out[i].SigMask = copyBytes(c.SigMask, size_t(c.SigCount) * c.SigSize);
    }
}

Status codecSizes(DWORD flag, UINT* count, UINT* size)
{
    // First half of the two-call protocol: the caller allocates size bytes from this answer and
    // passes both numbers back to codecList.
    if (!count || !size)
        return refuse(InvalidParameter);
    auto list = codecsWith(flag);
    *count = UINT(list.size());
    *size = codecBlockSize(list);
    return Ok;
}

Status codecList(DWORD flag, UINT count, UINT size, ImageCodecInfo* out)
{
    auto list = codecsWith(flag);
    // The count must match exactly; a smaller or larger count gives InvalidParameter.
    if (!out || count != list.size())
        return refuse(InvalidParameter);
    // The size must also match exactly, so even a larger buffer is refused with
    // InsufficientBuffer.
    if (size != codecBlockSize(list))
        return refuse(InsufficientBuffer);
    fillCodecBlock(list, out);
    return Ok;
}

// A UTF-16 Windows-style path as a host path, through the kernel's mapping.
std::string hostPath(const WCHAR* filename)
{
    std::string path = toUtf8(filename, -1);
    std::string host = vk::kernel::toHostPath(path.c_str());
    // When the kernel mapping gives an empty string, the converted path itself is tried as given.
    return host.empty() ? path : host;
}

// The rest of a stream from its current position, for a stream that cannot
// seek.
Status readStream(IStream* stream, std::vector<uint8_t>& bytes)
{
    // Reads in 64 KiB stack chunks; a read that returns fewer bytes than asked ends the loop as if
    // the stream were exhausted.
    uint8_t chunk[65536];
    for (;;) {
        ULONG got = 0;
        HRESULT hr = stream->Read(chunk, sizeof chunk, &got);
        // A failed read gives Win32Error and drops whatever was collected so far.
        if (FAILED(hr))
            return Win32Error;
        // The cap is kMaxPixels × 4 bytes plus 1 MiB; it is checked before appending, so the
        // vector never grows past it.
        if (bytes.size() + got > kMaxPixels * 4 + (1u << 20))
            return OutOfMemory;
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk)
            return Ok;
    }
}

// Decodes through loadPicture, then turns the Bitmap into a handle with publish; on any failure
// *out is not written, so it keeps the null the callers set.
Status publishLoaded(std::unique_ptr<PictureSource> source, void** out)
{
    std::unique_ptr<Bitmap> bmp;
    Status st = loadPicture(std::move(source), bmp);
    if (st != Ok)
        return refuse(st);
    void* h = publish(std::move(bmp));
    // A null handle from publish is reported as OutOfMemory.
    if (!h)
        return refuse(OutOfMemory);
    *out = h;
    return Ok;
}

Status loadStream(IStream* stream, void** out)
{
    if (!stream || !out)
        return refuse(InvalidParameter);
    *out = nullptr;
    // *out was cleared before this check, so every failure past the argument test leaves a null
    // handle.
    if (!started())
        return refuse(GdiplusNotInitialized);
    // GDI+ reads the stream again while the image lives, so a picture
    // decoded late reads it then.
    std::unique_ptr<PictureSource> source = streamSource(stream);
    // When streamSource declines the stream, the remaining bytes are copied now and the picture
    // reads from that owned copy instead of the stream.
    if (!source) {
        std::vector<uint8_t> bytes;
        Status st = readStream(stream, bytes);
        if (st != Ok)
            return refuse(st);
        source = ownedBytes(std::move(bytes));
    }
    return publishLoaded(std::move(source), out);
}

Status loadFile(const WCHAR* filename, void** out)
{
    if (!filename || !out)
        return refuse(InvalidParameter);
    *out = nullptr;
    if (!started())
        return refuse(GdiplusNotInitialized);
    int error = 0;
    // The file stays open while a picture decoded late needs it, as GDI+
    // keeps the files of its images.
    std::unique_ptr<PictureSource> source = openFileSource(hostPath(filename), error);
    // Maps the open error: EACCES to AccessDenied, EISDIR to Win32Error, and any other value,
    // including 0, to FileNotFound.
    if (!source)
        return refuse(error == EACCES ? AccessDenied : error == EISDIR ? Win32Error : FileNotFound);
    return publishLoaded(std::move(source), out);
}

Status encodeWith(const Bitmap& b, const CLSID& clsid, const EncoderParameters* params, ByteBuffer& out)
{
    // PNG and BMP take no encoder parameters; any passed are ignored.
    if (sameGuid(clsid, kClsidPng))
        return encodePng(b, out);
    if (sameGuid(clsid, kClsidBmp))
        return encodeBmp(b, out);
    if (sameGuid(clsid, kClsidJpeg)) {
        // Quality defaults to 90 when no EncoderQuality parameter is given; parameters with other
        // GUIDs are skipped, and a later quality entry overrides an earlier one.
        int quality = 90;
        if (params) {
            for (UINT i = 0; i < params->Count; ++i) {
                const EncoderParameter& p = params->Parameter[i];
                if (sameGuid(p.Guid, EncoderQuality)) {
                    // A quality entry must be exactly one long value; a wrong type, a count other
                    // than 1 or a null value rejects the whole save instead of falling back to the
                    // default.
                    if (p.Type != EncoderParameterValueTypeLong || p.NumberOfValues != 1 || !p.Value)
                        return InvalidParameter;
                    ULONG q = *static_cast<const ULONG*>(p.Value);
                    // 0 to 100 inclusive is accepted; 101 and above give InvalidParameter.
                    if (q > 100)
                        return InvalidParameter;
                    quality = int(q);
                }
            }
        }
        return encodeJpeg(b, quality, out);
    }
    // GIF, TIFF, ICO and WebP CLSIDs also end here, as they are in the table only as decoders.
    return FileNotFound; // GDI+ answers an unknown encoder so
}

} // namespace

extern "C" {

// Each exported entry takes the layer's lock for the whole call before reaching the shared
// helpers.
GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetImageEncodersSize(UINT* numEncoders, UINT* size)
{
    VK_GDIP_LOCK();
    return codecSizes(ImageCodecFlagsEncoder, numEncoders, size);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders)
{
    VK_GDIP_LOCK();
    return codecList(ImageCodecFlagsEncoder, numEncoders, size, encoders);
}

// The decoder list covers all seven table entries in table order.
GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetImageDecodersSize(UINT* numDecoders, UINT* size)
{
    VK_GDIP_LOCK();
    return codecSizes(ImageCodecFlagsDecoder, numDecoders, size);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipGetImageDecoders(UINT numDecoders, UINT size, ImageCodecInfo* decoders)
{
    VK_GDIP_LOCK();
    return codecList(ImageCodecFlagsDecoder, numDecoders, size, decoders);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipLoadImageFromFile(GDIPCONST WCHAR* filename, GpImage** image)
{
    VK_GDIP_LOCK();
    // h starts null and loadFile writes it only on success, so *image receives null on every
    // failure.
    void* h = nullptr;
    if (!image)
        return refuse(InvalidParameter);
    Status st = loadFile(filename, &h);
    *image = static_cast<GpImage*>(h);
    return st;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipLoadImageFromFileICM(GDIPCONST WCHAR* filename, GpImage** image)
{
    // Forwards with no separate colour-management step; the lock is taken inside the callee.
    return GdipLoadImageFromFile(filename, image);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCreateBitmapFromFile(GDIPCONST WCHAR* filename, GpBitmap** bitmap)
{
    VK_GDIP_LOCK();
    void* h = nullptr;
    if (!bitmap)
        return refuse(InvalidParameter);
    Status st = loadFile(filename, &h);
    *bitmap = static_cast<GpBitmap*>(h);
    return st;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCreateBitmapFromFileICM(GDIPCONST WCHAR* filename, GpBitmap** bitmap)
{
    return GdipCreateBitmapFromFile(filename, bitmap);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipSaveImageToFile(GpImage* image, GDIPCONST WCHAR* filename,
                                                             GDIPCONST CLSID* clsidEncoder,
                                                             GDIPCONST EncoderParameters* encoderParams)
{
    VK_GDIP_LOCK();
    Bitmap* b = lookupAs<Bitmap>(image);
    // encoderParams may be null; encodeWith then uses its defaults.
    if (!b || !filename || !clsidEncoder)
        return refuse(InvalidParameter);
    // A bitmap whose bits are currently locked cannot be saved and gives WrongState.
    if (b->lock.active)
        return refuse(WrongState);
    if (Status ready = ensurePixels(*b); ready != Ok)
        return refuse(ready);
    ByteBuffer bytes;
    // Encoding finishes in memory before the file is opened, so an encoder error never creates or
    // truncates the file.
    Status st = encodeWith(*b, *clsidEncoder, encoderParams, bytes);
    if (st != Ok)
        return refuse(st);
    // "wb" truncates an existing file, so from here on a failed write can leave a partial file
    // behind.
    FILE* f = std::fopen(hostPath(filename).c_str(), "wb");
    if (!f)
        return refuse(errno == EACCES ? AccessDenied : Win32Error);
    bool ok = std::fwrite(bytes.data, 1, bytes.size, f) == bytes.size;
    // fclose runs even when fwrite came up short, and a failure of either gives Win32Error.
    ok = std::fclose(f) == 0 && ok;
    return ok ? Ok : refuse(Win32Error);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipSaveImageToStream(GpImage* image, IStream* stream,
                                                               GDIPCONST CLSID* clsidEncoder,
                                                               GDIPCONST EncoderParameters* encoderParams)
{
    VK_GDIP_LOCK();
    Bitmap* b = lookupAs<Bitmap>(image);
    if (!b || !stream || !clsidEncoder)
        return refuse(InvalidParameter);
    if (b->lock.active)
        return refuse(WrongState);
    if (Status ready = ensurePixels(*b); ready != Ok)
        return refuse(ready);
    ByteBuffer bytes;
    Status st = encodeWith(*b, *clsidEncoder, encoderParams, bytes);
    if (st != Ok)
        return refuse(st);
    size_t done = 0;
    while (done < bytes.size) {
        ULONG written = 0;
        // At most 1 GiB per call so the count fits a ULONG; done advances by what the stream
        // reports, so partial writes are resumed.
        ULONG chunk = ULONG(std::min<size_t>(bytes.size - done, 1u << 30));
        // A zero-byte write is treated as failure, which also keeps the loop from spinning without
        // progress.
        if (FAILED(stream->Write(bytes.data + done, chunk, &written)) || written == 0)
            return refuse(Win32Error);
        done += written;
    }
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipLoadImageFromStream(IStream* stream, GpImage** image)
{
    VK_GDIP_LOCK();
    // h stays null unless loadStream succeeds, so *image is null on every failure.
    void* h = nullptr;
    if (!image)
        return refuse(InvalidParameter);
    Status st = loadStream(stream, &h);
    *image = static_cast<GpImage*>(h);
    return st;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipLoadImageFromStreamICM(IStream* stream, GpImage** image)
{
    return GdipLoadImageFromStream(stream, image);
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCreateBitmapFromStream(IStream* stream, GpBitmap** bitmap)
{
    VK_GDIP_LOCK();
    void* h = nullptr;
    if (!bitmap)
        return refuse(InvalidParameter);
    Status st = loadStream(stream, &h);
    *bitmap = static_cast<GpBitmap*>(h);
    return st;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCreateBitmapFromStreamICM(IStream* stream, GpBitmap** bitmap)
{
    return GdipCreateBitmapFromStream(stream, bitmap);
}

// A top-down 32-bit DIB section of the bitmap's size; bits receives its pixels.
static HBITMAP createDib(int width, int height, uint32_t** bits)
{
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row y begins at bits + y × width with no
    // vertical flip.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* p = nullptr;
    // On failure hbm is null and p may stay null; the caller checks both.
    HBITMAP hbm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    *bits = static_cast<uint32_t*>(p);
    return hbm;
}

// The pixels of a GDI bitmap as top-down 32-bit words; false when unreadable.
static bool readDib(HBITMAP hbm, int& width, int& height, std::vector<uint32_t>& pixels)
{
    BITMAP info{};
    // GetObjectA gives the dimensions; a zero or negative width or height is refused.
    if (!hbm || GetObjectA(hbm, sizeof info, &info) == 0 || info.bmWidth <= 0 || info.bmHeight <= 0)
        return false;
    // The product is formed in 64 bits so it cannot overflow before being compared with
    // kMaxPixels, ahead of any allocation.
    if (uint64_t(info.bmWidth) * uint64_t(info.bmHeight) > kMaxPixels)
        return false;
    width = info.bmWidth;
    height = info.bmHeight;
    pixels.assign(size_t(width) * size_t(height), 0);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    // Requesting a top-down 32-bit layout has GetDIBits convert the source, whatever its depth,
    // into one word per pixel in the same row order createDib uses.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC dc = CreateCompatibleDC(nullptr);
    int lines = GetDIBits(dc, hbm, 0, UINT(height), pixels.data(), &bi, DIB_RGB_COLORS);
    DeleteDC(dc);
    // Succeeds only if every scan line was copied.
    return lines == height;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCreateBitmapFromHICON(HICON hicon, GpBitmap** bitmap)
{
    VK_GDIP_LOCK();
    if (!hicon || !bitmap)
        return refuse(InvalidParameter);
    *bitmap = nullptr;
    ICONINFO ii{};
    // GetIconInfo hands back its own bitmaps; both are deleted right after reading, whatever the
    // outcome.
    if (!GetIconInfo(hicon, &ii))
        return refuse(InvalidParameter);
    int cw = 0, ch = 0, mw = 0, mh = 0;
    std::vector<uint32_t> color, mask;
    bool haveColor = readDib(ii.hbmColor, cw, ch, color);
    bool haveMask = readDib(ii.hbmMask, mw, mh, mask);
    if (ii.hbmColor)
        DeleteObject(ii.hbmColor);
    if (ii.hbmMask)
        DeleteObject(ii.hbmMask);
    // Either half is enough; the icon is refused only when both reads fail.
    if (!haveMask && !haveColor)
        return refuse(InvalidParameter);
    // A monochrome icon keeps its AND mask over its XOR image in one bitmap.
    int w = haveColor ? cw : mw, h = haveColor ? ch : mh / 2;
    // A mask-only icon whose mask is a single row gives h = 0 and is refused here.
    if (w <= 0 || h <= 0)
        return refuse(InvalidParameter);
    Status st = Ok;
    auto bmp = newBitmap(w, h, PixelFormat32bppARGB, st);
    if (!bmp)
        return refuse(st);
    // If no colour pixel has a nonzero alpha byte, the icon counts as alpha-less: the mask decides
    // transparency and every other pixel is forced opaque; otherwise the colour pixels are taken
    // as they are and the mask is ignored.
    bool anyAlpha = false;
    if (haveColor)
        for (uint32_t p : color)
            anyAlpha |= (p >> 24) != 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t px;
            // A mask pixel with any nonzero RGB marks the pixel transparent; the bounds tests keep
            // a mask smaller than the colour image from being read past its edge.
            bool transparent = haveMask && y < mh && x < mw && (mask[size_t(y) * mw + x] & 0xffffff) != 0;
            if (haveColor) {
                px = color[size_t(y) * w + x];
                if (!anyAlpha)
                    px = transparent ? 0 : (px | 0xff000000u);
            } else {
                // The XOR half lies h rows below in the same mask bitmap, so row y of the image
                // reads mask row y + h.
                uint32_t xorPx = mask[size_t(y + h) * mw + x] & 0xffffff;
                px = transparent ? 0 : (0xff000000u | xorPx);
            }
            bmp->setArgb(x, y, px);
        }
    void* hnd = publish(std::move(bmp));
    if (!hnd)
        return refuse(OutOfMemory);
    *bitmap = static_cast<GpBitmap*>(hnd);
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE hpal, GpBitmap** bitmap)
{
    VK_GDIP_LOCK();
    if (!hbm || !bitmap)
        return refuse(InvalidParameter);
    *bitmap = nullptr;
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    if (!readDib(hbm, w, h, pixels))
        return refuse(InvalidParameter);
    Status st = Ok;
    // GDI ignores alpha: the bitmap comes out as RGB, as in GDI+.
    auto bmp = newBitmap(w, h, PixelFormat32bppRGB, st);
    if (!bmp)
        return refuse(st);
    for (int y = 0; y < h; ++y)
        std::memcpy(bmp->row(y), &pixels[size_t(y) * w], size_t(w) * 4);
    void* hnd = publish(std::move(bmp));
    if (!hnd)
        return refuse(OutOfMemory);
    *bitmap = static_cast<GpBitmap*>(hnd);
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCreateHBITMAPFromBitmap(GpBitmap* bitmap, HBITMAP* hbmReturn, ARGB background)
{
    VK_GDIP_LOCK();
    Bitmap* b = lookupAs<Bitmap>(bitmap);
    if (!b || !hbmReturn)
        return refuse(InvalidParameter);
    *hbmReturn = nullptr;
    // Like saving, this needs the bits unlocked and the pixels decoded before they can be read.
    if (b->lock.active)
        return refuse(WrongState);
    if (Status ready = ensurePixels(*b); ready != Ok)
        return refuse(ready);
    uint32_t* bits = nullptr;
    HBITMAP hbm = createDib(b->width, b->height, &bits);
    if (!hbm || !bits)
        return refuse(OutOfMemory);
    // The picture composed over the background, premultiplied as a DIB for AlphaBlend.
    uint32_t bg = premultiply(background);
    for (int y = 0; y < b->height; ++y)
        for (int x = 0; x < b->width; ++x) {
            uint32_t s = premultiply(b->getArgb(x, y));
            // inv is the background's share; each of the four channels, alpha included, becomes
            // the source channel plus the background channel × inv / 255, rounded and clamped to
            // 255. Example: background channel 200, source alpha 127 gives inv 128, so (200 × 128
            // + 127) / 255 = 100 is added to the source channel.
            uint32_t inv = 255 - (s >> 24), out = 0;
            for (int sh = 0; sh < 32; sh += 8) {
                uint32_t v = ((s >> sh) & 0xff) + (((bg >> sh) & 0xff) * inv + 127) / 255;
                out |= std::min<uint32_t>(v, 255) << sh;
            }
            bits[size_t(y) * b->width + x] = out;
        }
    *hbmReturn = hbm;
    return Ok;
}

GpStatus WINGDIPAPI Gdiplus::DllExports::GdipCreateBitmapFromGraphics(INT width, INT height, GpGraphics* target, GpBitmap** bitmap)
{
    VK_GDIP_LOCK();
    // The target is only checked for validity; the new bitmap is always 32bppPARGB and takes
    // nothing else from the graphics.
    if (!lookupAs<Graphics>(target) || !bitmap)
        return refuse(InvalidParameter);
    return GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppPARGB, nullptr, bitmap);
}

} // extern "C"
