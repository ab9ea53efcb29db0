// Telling picture formats apart by their first bytes, and loading a picture
// from wherever its bytes are.
#include "gdiplus/codecs.h"

#include <cstring>

namespace vk::gdiplus {

namespace {

// No picture we decode whole comes from more bytes than the largest
// picture's pixels.
constexpr uint64_t kMaxEncodedBytes = kMaxPixels * 4 + (1u << 20);

using Decoder = gp::Status (*)(const uint8_t*, size_t, std::unique_ptr<Bitmap>&);

// Picks a decoder from the first bytes alone; each test checks the size before it reads, so input
// shorter than a signature falls through to the next test, and null comes back when nothing
// matches.
Decoder decoderFor(const uint8_t* data, size_t size)
{
    if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0)
        return decodePng;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return decodeJpeg;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return decodeBmp;
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
        return decodeGif;
    if (looksLikeTiff(data, size))
        return decodeTiff;
    if (looksLikeWebp(data, size))
        return decodeWebp;
    if (looksLikeIcon(data, size))
        return decodeIco;
    return nullptr;
}

} // namespace

gp::Status decodePicture(const uint8_t* data, size_t size, std::unique_ptr<Bitmap>& out)
{
    // Null or empty input is refused before any decoder sees it.
    if (!data || size == 0)
        return gp::UnknownImageFormat;
    Decoder decoder = decoderFor(data, size);
    return decoder ? decoder(data, size, out) : gp::UnknownImageFormat;
}

gp::Status loadPicture(std::unique_ptr<PictureSource> source, std::unique_ptr<Bitmap>& out)
{
    // Zeroed, so a short read leaves no stale bytes for the signature tests.
    uint8_t head[16] = {};
    ptrdiff_t got = source->read(0, head, sizeof head);
    if (got < 0)
        return gp::Win32Error;
    // JPEG is handed the source itself, before any bytes are gathered, so it reads them through
    // the source instead of from one buffer.
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return loadJpeg(std::move(source), out);
    // Only the bytes actually read are tested, not the whole array; a format not recognised from
    // them is refused without reading further.
    if (!decoderFor(head, size_t(got)))
        return gp::UnknownImageFormat;
    // Bytes already in memory are decoded in place, with no copy.
    if (const uint8_t* whole = source->contiguous())
        return decodePicture(whole, size_t(source->size()), out);
    std::vector<uint8_t> bytes;
    // A source larger than any picture we decode is refused as out of memory before a buffer is
    // sized for it.
    if (source->size() > kMaxEncodedBytes)
        return gp::OutOfMemory;
    if (!readAll(*source, bytes, kMaxEncodedBytes))
        return gp::Win32Error;
    return decodePicture(bytes.data(), bytes.size(), out);
}

} // namespace vk::gdiplus
