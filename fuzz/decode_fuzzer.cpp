// libFuzzer target over the GDI+ picture decoders (PNG, JPEG, BMP, GIF,
// TIFF, ICO, WebP), their metadata, and the way a large JPEG is read: at 1/8
// from its DC values, at a reduced scale for a drawing, then whole.
//
// Build and run for a bounded time:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DVELKARO_FUZZ=ON -DVELKARO_BUILD_TESTS=OFF -DVELKARO_BUILD_BENCH=OFF
//   cmake --build build-fuzz -j2 --target decode_fuzzer
//   mkdir -p build-fuzz/corpus && cp tests/data/pictures/*.{png,jpg,bmp,gif,tif,webp,ico} build-fuzz/corpus/
//   ASAN_OPTIONS=detect_leaks=1 build-fuzz/fuzz/decode_fuzzer -max_total_time=60 -rss_limit_mb=2048 build-fuzz/corpus
#include "gdiplus/codecs.h"
#include "gdiplus/deferred_picture.h"

#include <cstddef>
#include <cstdint>

namespace {

using namespace vk::gdiplus;

void readBack(const Bitmap& bmp)
{
    volatile uint32_t sink = bmp.getArgb(bmp.width - 1, bmp.height - 1);
    (void)sink;
    if (uint64_t(bmp.width) * bmp.height <= 256 * 256) {
        ByteBuffer out;
        encodePng(bmp, out);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Everything decoded at once, as from memory.
    std::unique_ptr<Bitmap> whole;
    if (decodePicture(data, size, whole) == Gdiplus::Ok && whole)
        readBack(*whole);

    // As from a file: a large JPEG stays in its source until drawn or read.
    std::unique_ptr<Bitmap> loaded;
    if (loadPicture(memoryView(data, size), loaded) == Gdiplus::Ok && loaded) {
        double scaleX = 1, scaleY = 1;
        Gdiplus::Status status = Gdiplus::Ok;
        if (const Bitmap* small = pixelsForDrawing(*loaded, loaded->width / 5.0, loaded->height / 5.0, scaleX, scaleY,
                                                   status))
            readBack(*small);
        if (ensurePixels(*loaded) == Gdiplus::Ok)
            readBack(*loaded);
    }
    return 0;
}
