// WebP through libwebp: lossy and lossless, with alpha; of an animation the
// first frame as the animation shows it.
#include "gdiplus/codecs.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>

namespace vk::gdiplus {

namespace {

// Lets every early return in firstAnimationFrame delete the decoder.
struct AnimationCloser {
    void operator()(WebPAnimDecoder* d) const { WebPAnimDecoderDelete(d); }
};

// Takes the first frame as it appears on the whole animation canvas. The decoder returns that
// canvas as one BGRA buffer of canvas_width * 4 bytes per row. The buffer is copied row by row
// because the bitmap's stride may be wider.
gp::Status firstAnimationFrame(const uint8_t* data, size_t size, std::unique_ptr<Bitmap>& out)
{
    WebPData whole{data, size};
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        return gp::GenericError;
    options.color_mode = MODE_BGRA;
    options.use_threads = 0;
    std::unique_ptr<WebPAnimDecoder, AnimationCloser> decoder(WebPAnimDecoderNew(&whole, &options));
    if (!decoder)
        return gp::InvalidParameter;
    WebPAnimInfo info;
    if (!WebPAnimDecoderGetInfo(decoder.get(), &info) || info.canvas_width == 0 || info.canvas_height == 0)
        return gp::InvalidParameter;
    gp::Status st = gp::Ok;
    auto bmp = newBitmap(int(info.canvas_width), int(info.canvas_height), PixelFormat32bppARGB, st);
    if (!bmp)
        return st;
    uint8_t* frame = nullptr;
    int timestamp = 0;
    // frame belongs to the decoder and is valid only until the decoder is deleted on return, which
    // is why its pixels are copied.
    if (!WebPAnimDecoderGetNext(decoder.get(), &frame, &timestamp) || !frame)
        return gp::InvalidParameter;
    for (int y = 0; y < bmp->height; ++y)
        std::memcpy(bmp->row(y), frame + size_t(y) * info.canvas_width * 4, size_t(info.canvas_width) * 4);
    out = std::move(bmp);
    return gp::Ok;
}

} // namespace

// Checks "RIFF" at offset 0 and "WEBP" at offset 8; the four size bytes between them are not
// examined.
bool looksLikeWebp(const uint8_t* data, size_t size)
{
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0;
}

gp::Status decodeWebp(const uint8_t* data, size_t size, std::unique_ptr<Bitmap>& out)
{
    if (!looksLikeWebp(data, size))
        return gp::UnknownImageFormat;
    WebPBitstreamFeatures features;
    // Reads only the header; width and height must be positive before they are multiplied.
    if (WebPGetFeatures(data, size, &features) != VP8_STATUS_OK || features.width <= 0 || features.height <= 0)
        return gp::InvalidParameter;
    if (uint64_t(features.width) * uint64_t(features.height) > kMaxPixels)
        return gp::OutOfMemory;
    std::unique_ptr<Bitmap> bmp;
    gp::Status st = gp::Ok;
    if (features.has_animation) {
        st = firstAnimationFrame(data, size, bmp);
        if (st != gp::Ok)
            return st;
    } else {
        bmp = newBitmap(features.width, features.height,
                        features.has_alpha ? PixelFormat32bppARGB : PixelFormat32bppRGB, st);
        if (!bmp)
            return st;
        // Decoded straight into the bitmap's rows, B, G, R, A as GDI+ keeps them.
        size_t bytes = size_t(bmp->stride) * size_t(bmp->height);
        // bytes covers stride times height, the whole pixel area, so libwebp can check that the
        // picture fits. On failure bmp is dropped and out stays as it was.
        if (!WebPDecodeBGRAInto(data, size, bmp->scan0, bytes, bmp->stride))
            return gp::InvalidParameter;
    }
    bmp->rawFormat = gp::ImageFormatWEBP;
    out = std::move(bmp);
    return gp::Ok;
}

} // namespace vk::gdiplus
