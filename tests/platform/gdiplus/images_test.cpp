// Bitmaps: pixel access, locking, encoders and round trips through files.
#include "gdiplus_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Encoder CLSIDs passed to the save functions; EncoderListHasTheRealGuids checks each one against
// the list GDI+ reports.
const CLSID kPng = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
const CLSID kJpeg = {0x557cf401, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
const CLSID kBmp = {0x557cf400, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

// Compares the whole structure byte by byte.
bool sameGuid(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

std::u16string wpath(const std::string& s)
{
    return u16(s);
}

// Reinterprets the char16_t data as WCHAR. The pointer is valid only while s lives unchanged.
const WCHAR* w(const std::u16string& s)
{
    return reinterpret_cast<const WCHAR*>(s.c_str());
}

} // namespace

class Images : public GdiplusTest {};

TEST_F(Images, SetPixelThenGetPixelIsExactForAnyAlpha)
{
    // The canvas starts transparent, so only the colours set below are in it.
    canvas(8, 1, 0);
    // The colours include alpha 0 with non-zero colour (0x00ff00ff) and near-zero alphas. A
    // premultiplied store would lose these bits, so they read back exactly only if nothing is
    // premultiplied on the way.
    const ARGB colors[] = {0x00000000, 0x01ff8040, 0x10abcdef, 0x7f123456, 0x80fedcba, 0xfe010203, 0xffffffff, 0x00ff00ff};
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(Ok, GdipBitmapSetPixel(m_bitmap, i, 0, colors[i]));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(colors[i], pixel(i, 0)) << i;
}

TEST_F(Images, Scan0DefaultsAndCallerMemory)
{
    GpBitmap* bmp = nullptr;
    ASSERT_EQ(Ok, GdipCreateBitmapFromScan0(3, 2, 0, PixelFormat32bppARGB, nullptr, &bmp));
    ARGB c = 1;
    ASSERT_EQ(Ok, GdipBitmapGetPixel(bmp, 2, 1, &c));
    // A bitmap allocated by GDI+ starts with every pixel 0.
    EXPECT_EQ(0u, c); // new pixels are transparent
    PixelFormat f = 0;
    ASSERT_EQ(Ok, GdipGetImagePixelFormat(bmp, &f));
    EXPECT_EQ(PixelFormat32bppARGB, f);
    GUID raw;
    ASSERT_EQ(Ok, GdipGetImageRawFormat(bmp, &raw));
    // Bitmaps created in memory report the MemoryBMP raw format.
    EXPECT_TRUE(sameGuid(raw, ImageFormatMemoryBMP));
    GdipDisposeImage(bmp);

    uint32_t mem[4 * 2] = {};
    // Four pixels of 4 bytes make a 16-byte stride. Pixel (x, y) is mem[y * 4 + x], so (1, 1) is
    // mem[5].
    ASSERT_EQ(Ok, GdipCreateBitmapFromScan0(4, 2, 16, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(mem), &bmp));
    ASSERT_EQ(Ok, GdipBitmapSetPixel(bmp, 1, 1, 0x80112233));
    EXPECT_EQ(0x80112233u, mem[5]); // the caller's memory holds the pixels
    GpGraphics* g = nullptr;
    ASSERT_EQ(Ok, GdipGetImageGraphicsContext(bmp, &g));
    // Drawing through a graphics writes into the caller's memory as well, so mem[0] turns opaque
    // green.
    ASSERT_EQ(Ok, GdipGraphicsClear(g, 0xff00ff00));
    EXPECT_EQ(0xff00ff00u, mem[0]);
    GdipDeleteGraphics(g);
    GdipDisposeImage(bmp);
}

TEST_F(Images, LockBitsReadsAndWritesInTheRequestedFormat)
{
    // All 16 pixels start as half-transparent red.
    canvas(4, 4, 0x80ff0000);
    BitmapData data{};
    Rect r(1, 1, 2, 2);
    // Read-write lock of the 2 x 2 block at (1, 1), converted to premultiplied ARGB.
    ASSERT_EQ(Ok, GdipBitmapLockBits(m_bitmap, &r, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppPARGB, &data));
    EXPECT_EQ(2u, data.Width);
    auto* px = static_cast<uint32_t*>(data.Scan0);
    // Premultiplying 0x80ff0000 scales red 0xff by alpha 0x80/0xff, giving 0x80; so px[0], pixel
    // (1, 1), reads 0x80800000.
    EXPECT_EQ(0x80800000u, px[0]);
    // Opaque blue is the same premultiplied or not, so after unlocking it reads back unchanged.
    px[0] = 0xff0000ff;
    // While the bitmap is locked, a second lock and GetPixel both return WrongState.
    EXPECT_EQ(WrongState, GdipBitmapLockBits(m_bitmap, &r, ImageLockModeRead, PixelFormat32bppARGB, &data));
    ARGB c;
    EXPECT_EQ(WrongState, GdipBitmapGetPixel(m_bitmap, 0, 0, &c));
    ASSERT_EQ(Ok, GdipBitmapUnlockBits(m_bitmap, &data));
    EXPECT_EQ(0xff0000ffu, pixel(1, 1));
    // (2, 2) was inside the locked block but not written, so it keeps its original colour.
    EXPECT_EQ(0x80ff0000u, pixel(2, 2));
    EXPECT_EQ(WrongState, GdipBitmapUnlockBits(m_bitmap, &data));
    Rect outside(3, 3, 2, 2);
    // A 2 x 2 rectangle at (3, 3) runs past the 4 x 4 bitmap, so the lock must fail.
    EXPECT_EQ(InvalidParameter, GdipBitmapLockBits(m_bitmap, &outside, ImageLockModeRead, PixelFormat32bppARGB, &data));
}

// Drawing leaves its result premultiplied and the rows catch up only when
// read: every way of looking at a bitmap must see what was drawn last, and
// a pixel set between two drawings must be in the second.
TEST_F(Images, EveryReaderSeesTheLastDrawing)
{
    struct Case {
        PixelFormat format;
        // Red at alpha 0x80 over white keeps red at 0xff and leaves green and blue at about 0x7f.
        ARGB expected; // 0x80ff0000 drawn over opaque white
    };
    const Case cases[] = {
        {PixelFormat32bppARGB, 0xffff7f7f},
        {PixelFormat32bppPARGB, 0xffff7f7f},
        {PixelFormat32bppRGB, 0xffff7f7f},
        {PixelFormat24bppRGB, 0xffff7f7f},
    };
    // Allows a difference of at most 1 in each of the four bytes, to cover rounding in the blend.
    auto near = [](ARGB a, ARGB b) {
        for (int sh = 0; sh < 32; sh += 8)
            if (std::abs(int((a >> sh) & 0xff) - int((b >> sh) & 0xff)) > 1)
                return false;
        return true;
    };
    for (const Case& c : cases) {
        // Labels any failure in this pass with the format being tested.
        SCOPED_TRACE(c.format);
        GpBitmap* bmp = nullptr;
        ASSERT_EQ(Ok, GdipCreateBitmapFromScan0(4, 4, 0, c.format, nullptr, &bmp));
        GpGraphics* g = nullptr;
        ASSERT_EQ(Ok, GdipGetImageGraphicsContext(bmp, &g));
        ASSERT_EQ(Ok, GdipGraphicsClear(g, 0xffffffff));
        GpSolidFill* red = nullptr;
        ASSERT_EQ(Ok, GdipCreateSolidFill(0x80ff0000, &red));
        ASSERT_EQ(Ok, GdipFillRectangleI(g, red, 0, 0, 2, 4)); // the left half

        ARGB got = 0;
        ASSERT_EQ(Ok, GdipBitmapGetPixel(bmp, 1, 1, &got));
        EXPECT_PRED2(near, c.expected, got);
        ASSERT_EQ(Ok, GdipBitmapGetPixel(bmp, 3, 1, &got));
        EXPECT_EQ(0xffffffffu, got);

        BitmapData data{};
        Rect all(0, 0, 4, 4);
        ASSERT_EQ(Ok, GdipBitmapLockBits(bmp, &all, ImageLockModeRead, PixelFormat32bppARGB, &data));
        // Scan0[0] is pixel (0, 0), inside the red half.
        EXPECT_PRED2(near, c.expected, static_cast<const ARGB*>(data.Scan0)[0]);
        ASSERT_EQ(Ok, GdipBitmapUnlockBits(bmp, &data));

        // A pixel set by hand, then drawn over: both changes stay.
        ASSERT_EQ(Ok, GdipBitmapSetPixel(bmp, 3, 0, 0xff0000ff));
        // The bottom row is y = 3. Pixel (3, 0) set just before must survive this fill.
        ASSERT_EQ(Ok, GdipFillRectangleI(g, red, 0, 3, 4, 1)); // the bottom row
        ASSERT_EQ(Ok, GdipBitmapGetPixel(bmp, 3, 0, &got));
        EXPECT_EQ(0xff0000ffu, got);
        ASSERT_EQ(Ok, GdipBitmapGetPixel(bmp, 3, 3, &got));
        EXPECT_PRED2(near, c.expected, got);

        // The bitmap drawn on itself, one column to the right, reads the
        // pixels as they were before that drawing.
        ASSERT_EQ(Ok, GdipDrawImageRectRectI(g, bmp, 1, 0, 3, 1, 0, 0, 3, 1, UnitPixel, nullptr, nullptr, nullptr));
        ASSERT_EQ(Ok, GdipBitmapGetPixel(bmp, 2, 0, &got));
        EXPECT_PRED2(near, c.expected, got);
        ASSERT_EQ(Ok, GdipBitmapGetPixel(bmp, 3, 0, &got));
        EXPECT_EQ(0xffffffffu, got);

        ASSERT_EQ(Ok, GdipFillRectangleI(g, red, 3, 1, 1, 1));
        GpImage* copy = nullptr;
        // The clone must include the fill just made at (3, 1).
        ASSERT_EQ(Ok, GdipCloneImage(bmp, &copy));
        ASSERT_EQ(Ok, GdipBitmapGetPixel(static_cast<GpBitmap*>(copy), 3, 1, &got));
        EXPECT_PRED2(near, c.expected, got);
        GdipDisposeImage(copy);

        IStream* stream = nullptr;
        ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &stream));
        ASSERT_EQ(Ok, GdipSaveImageToStream(bmp, stream, &kPng, nullptr));
        LARGE_INTEGER zero{};
        // Rewinds to the start, where the saved PNG begins, before decoding it.
        ASSERT_EQ(S_OK, stream->Seek(zero, STREAM_SEEK_SET, nullptr));
        GpBitmap* back = nullptr;
        ASSERT_EQ(Ok, GdipCreateBitmapFromStream(stream, &back));
        ASSERT_EQ(Ok, GdipBitmapGetPixel(back, 3, 1, &got));
        EXPECT_PRED2(near, c.expected, got);
        GdipDisposeImage(back);
        stream->Release();

        // Turned a quarter clockwise, the pixel (3, 2) lands on (1, 3).
        ASSERT_EQ(Ok, GdipFillRectangleI(g, red, 3, 2, 1, 1));
        GdipDeleteGraphics(g);
        GdipDeleteBrush(red);
        // A quarter turn of a 4 x 4 bitmap sends (x, y) to (3 − y, x): (3, 2) becomes (1, 3).
        ASSERT_EQ(Ok, GdipImageRotateFlip(bmp, Rotate90FlipNone));
        ASSERT_EQ(Ok, GdipBitmapGetPixel(bmp, 1, 3, &got));
        EXPECT_PRED2(near, c.expected, got);
        GdipDisposeImage(bmp);
    }
}

TEST_F(Images, EncoderListHasTheRealGuids)
{
    UINT count = 0, size = 0;
    ASSERT_EQ(Ok, GdipGetImageEncodersSize(&count, &size));
    // The test expects exactly three encoders: BMP, JPEG and PNG.
    ASSERT_EQ(3u, count);
    // size is in bytes and covers the structs together with the strings they point into, so the
    // buffer is raw bytes, not count structs.
    std::vector<uint8_t> block(size);
    auto* codecs = reinterpret_cast<ImageCodecInfo*>(block.data());
    ASSERT_EQ(Ok, GdipGetImageEncoders(count, size, codecs));
    struct Want {
        const CLSID& clsid;
        const GUID& format;
        std::u16string mime;
    } wants[] = {{kBmp, ImageFormatBMP, u"image/bmp"}, {kJpeg, ImageFormatJPEG, u"image/jpeg"}, {kPng, ImageFormatPNG, u"image/png"}};
    for (const Want& wnt : wants) {
        bool found = false;
        // Encoders are matched by CLSID, so the order of the list does not matter.
        for (UINT i = 0; i < count; ++i)
            if (sameGuid(codecs[i].Clsid, wnt.clsid)) {
                found = true;
                EXPECT_TRUE(sameGuid(codecs[i].FormatID, wnt.format));
                EXPECT_EQ(wnt.mime, std::u16string(reinterpret_cast<const char16_t*>(codecs[i].MimeType)));
                EXPECT_TRUE(codecs[i].Flags & ImageCodecFlagsEncoder);
            }
        EXPECT_TRUE(found);
    }
    // A null output buffer must be refused even with valid count and size.
    EXPECT_EQ(InvalidParameter, GdipGetImageEncoders(count, size, nullptr));
}

TEST_F(Images, RoundTripsThroughFiles)
{
    struct Case {
        const char* name;
        const CLSID& clsid;
        PixelFormat format;
        // Largest allowed per-channel difference after the round trip: 0 for the lossless formats,
        // 24 for JPEG.
        int tolerance;
        const GUID& raw;
    } cases[] = {
        {"rt.png", kPng, PixelFormat32bppARGB, 0, ImageFormatPNG},
        {"rt24.png", kPng, PixelFormat24bppRGB, 0, ImageFormatPNG},
        {"rt.bmp", kBmp, PixelFormat24bppRGB, 0, ImageFormatBMP},
        {"rt32.bmp", kBmp, PixelFormat32bppRGB, 0, ImageFormatBMP},
        {"rt.jpg", kJpeg, PixelFormat24bppRGB, 24, ImageFormatJPEG},
    };
    for (const Case& c : cases) {
        GpBitmap* bmp = nullptr;
        ASSERT_EQ(Ok, GdipCreateBitmapFromScan0(16, 8, 0, c.format, nullptr, &bmp));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                // Only the ARGB case varies alpha, as x * 16 + 15 (15 to 255). The other formats
                // are given opaque pixels.
                ARGB a = c.format == PixelFormat32bppARGB ? ARGB((x * 16 + 15) << 24) : 0xff000000u;
                // Red is x * 16 (0..240), green is y * 32 (0..224), and blue is fixed at 0x80, so
                // every pixel differs from its neighbours.
                GdipBitmapSetPixel(bmp, x, y, a | (x * 16) << 16 | (y * 32) << 8 | 0x80);
            }
        std::u16string path = wpath(outputPath(c.name));
        ASSERT_EQ(Ok, GdipSaveImageToFile(bmp, w(path), &c.clsid, nullptr)) << c.name;
        GpBitmap* back = nullptr;
        ASSERT_EQ(Ok, GdipCreateBitmapFromFile(w(path), &back)) << c.name;
        UINT bw = 0, bh = 0;
        GdipGetImageWidth(back, &bw);
        GdipGetImageHeight(back, &bh);
        EXPECT_EQ(16u, bw);
        EXPECT_EQ(8u, bh);
        GUID raw;
        GdipGetImageRawFormat(back, &raw);
        EXPECT_TRUE(sameGuid(raw, c.raw)) << c.name;
        int worst = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                ARGB a, b;
                GdipBitmapGetPixel(bmp, x, y, &a);
                GdipBitmapGetPixel(back, x, y, &b);
                for (int s = 0; s < 32; s += 8)
                    worst = std::max(worst, std::abs(channel(a, s) - channel(b, s)));
            }
        // Compares the worst single-channel difference over all 128 pixels and four channels.
        EXPECT_LE(worst, c.tolerance) << c.name;
        GdipDisposeImage(back);
        GdipDisposeImage(bmp);
    }
}

TEST_F(Images, JpegQualityParameterChangesTheSize)
{
    canvas(64, 64);
    GpPen* pen = nullptr;
    GdipCreatePen1(0xff204080, 3, UnitPixel, &pen);
    // Diagonal lines every 6 rows give the JPEG encoder detail to compress.
    for (int i = 0; i < 64; i += 6)
        GdipDrawLineI(m_graphics, pen, 0, i, 63, 63 - i);
    GdipDeletePen(pen);
    auto sizeAt = [&](ULONG quality) {
        EncoderParameters params;
        params.Count = 1;
        params.Parameter[0].Guid = EncoderQuality;
        params.Parameter[0].NumberOfValues = 1;
        params.Parameter[0].Type = EncoderParameterValueTypeLong;
        // Value points to the lambda's own parameter, which lives through the save call.
        params.Parameter[0].Value = &quality;
        std::string p = outputPath("quality.jpg");
        EXPECT_EQ(Ok, GdipSaveImageToFile(m_bitmap, w(wpath(p)), &kJpeg, &params));
        // The file size is found by seeking to the end and reading the position.
        FILE* f = std::fopen(p.c_str(), "rb");
        std::fseek(f, 0, SEEK_END);
        long n = std::ftell(f);
        std::fclose(f);
        return n;
    };
    // Quality 10 must give a smaller file than quality 95.
    EXPECT_LT(sizeAt(10), sizeAt(95));
}

TEST_F(Images, StreamsOnGlobalMemoryRoundTrip)
{
    // Half-transparent background; PNG must keep the alpha exactly.
    canvas(5, 3, 0x80204060);
    GdipBitmapSetPixel(m_bitmap, 4, 2, 0xff00ff00);
    IStream* stream = nullptr;
    ASSERT_EQ(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, &stream));
    ASSERT_EQ(Ok, GdipSaveImageToStream(m_bitmap, stream, &kPng, nullptr));
    LARGE_INTEGER zero{};
    // Rewinds to the start before decoding.
    ASSERT_EQ(S_OK, stream->Seek(zero, STREAM_SEEK_SET, nullptr));
    GpBitmap* back = nullptr;
    ASSERT_EQ(Ok, GdipCreateBitmapFromStream(stream, &back));
    ARGB c = 0;
    GdipBitmapGetPixel(back, 0, 0, &c);
    EXPECT_EQ(0x80204060u, c);
    GdipBitmapGetPixel(back, 4, 2, &c);
    EXPECT_EQ(0xff00ff00u, c);
    GdipDisposeImage(back);
    // At its end the stream holds no picture.
    GpImage* none = nullptr;
    // There is no rewind this time. The stream is read after the first decode, and the load must
    // fail with UnknownImageFormat and leave the output null.
    EXPECT_EQ(UnknownImageFormat, GdipLoadImageFromStream(stream, &none));
    EXPECT_EQ(nullptr, none);
    stream->Release();
}

TEST_F(Images, ExportsResolveThroughGetProcAddress)
{
    // The library is looked up by name, so calls go through its export table instead of the test's
    // direct link.
    HMODULE dll = LoadLibraryA("gdiplus.dll");
    ASSERT_NE(nullptr, dll);
    for (const char* name : {"GdiplusStartup", "GdipCreateBitmapFromScan0", "GdipDrawString", "GdipSaveImageToStream",
                             "GdipSetPathGradientSurroundColorsWithCount"})
        EXPECT_NE(nullptr, GetProcAddress(dll, name)) << name;
    // An unknown name resolves to null.
    EXPECT_EQ(nullptr, GetProcAddress(dll, "GdipNoSuchFunction"));
    // Cast through void* to a pointer whose signature matches GdipCreateSolidFill, then called to
    // show the export actually works.
    auto create = reinterpret_cast<GpStatus(WINGDIPAPI*)(ARGB, GpSolidFill**)>(
        reinterpret_cast<void*>(GetProcAddress(dll, "GdipCreateSolidFill")));
    GpSolidFill* brush = nullptr;
    ASSERT_EQ(Ok, create(0xff123456, &brush));
    GdipDeleteBrush(brush);
}
