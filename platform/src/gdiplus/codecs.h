// Picture decoders and encoders working on memory: PNG, JPEG and BMP both
// ways; GIF, TIFF, ICO and WebP read only. Decoders validate everything they
// read: a bad picture gives a status and leaves nothing allocated.
#pragma once

#include "gdiplus/objects.h"
#include "gdiplus/picture_source.h"

#include <cstdint>
#include <vector>

namespace vk::gdiplus {

// Owned bytes from malloc, so that C libraries can grow them.
struct ByteBuffer {
    uint8_t* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;
    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ~ByteBuffer();
    bool append(const void* bytes, size_t count);
};

// Each decoder answers UnknownImageFormat for bytes without its signature.
gp::Status decodePng(const uint8_t* data, size_t size, std::unique_ptr<Bitmap>& out);
gp::Status decodeJpeg(const uint8_t* data, size_t size, std::unique_ptr<Bitmap>& out);
gp::Status decodeBmp(const uint8_t* data, size_t size, std::unique_ptr<Bitmap>& out);
gp::Status decodeGif(const uint8_t* data, size_t size, std::unique_ptr<Bitmap>& out);
gp::Status decodeTiff(const uint8_t* data, size_t size, std::unique_ptr<Bitmap>& out);
gp::Status decodeIco(const uint8_t* data, size_t size, std::unique_ptr<Bitmap>& out);
gp::Status decodeWebp(const uint8_t* data, size_t size, std::unique_ptr<Bitmap>& out);
// Recognises the format by its signature; every pixel is decoded now.
gp::Status decodePicture(const uint8_t* data, size_t size, std::unique_ptr<Bitmap>& out);

// Loads a picture from its source. A large JPEG keeps the source and decodes
// its pixels when they are needed (see deferred_picture.h); every other
// picture is decoded now and the source let go.
gp::Status loadPicture(std::unique_ptr<PictureSource> source, std::unique_ptr<Bitmap>& out);
gp::Status loadJpeg(std::unique_ptr<PictureSource> source, std::unique_ptr<Bitmap>& out);
// A JPEG at 1/denominator (1, 2, 4 or 8) of its size; withLibjpegOnly keeps
// the DC decoder out of a 1/8 decode (to compare the two).
gp::Status decodeJpegScaled(PictureSource& source, int denominator, std::unique_ptr<Bitmap>& out,
                            bool withLibjpegOnly = false);

// A device-independent bitmap whose info header starts at data + infoAt,
// its pixels at data + pixelsAt (0: right after the header's masks and
// palette). An icon's bitmap holds an AND mask below its colour bits.
gp::Status decodeDib(const uint8_t* data, size_t size, size_t infoAt, size_t pixelsAt, bool icon,
                     std::unique_ptr<Bitmap>& out);

bool looksLikeIcon(const uint8_t* data, size_t size);
bool looksLikeTiff(const uint8_t* data, size_t size);
bool looksLikeWebp(const uint8_t* data, size_t size);

gp::Status encodePng(const Bitmap& bitmap, ByteBuffer& out);
gp::Status encodeJpeg(const Bitmap& bitmap, int quality, ByteBuffer& out);
gp::Status encodeBmp(const Bitmap& bitmap, ByteBuffer& out);

} // namespace vk::gdiplus
