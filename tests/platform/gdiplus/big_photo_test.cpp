// Large JPEGs are decoded only as finely as what is done with them needs:
// loading reads the picture at 1/8, a drawing picks the smallest scale that
// covers it, and only pixel access decodes the full size, with the same
// pixels a decode at load would have given. The 1/8 decode from DC values
// alone (on two threads for large pictures) gives libjpeg's picture, and a
// broken file is refused at load as before.
#include "gdiplus_fixture.h"

#include "gdiplus/codecs.h"
#include "gdiplus/deferred_picture.h"
#include "gdiplus/objects.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

const CLSID kJpeg = {0x557cf401, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

const WCHAR* w(const std::u16string& s)
{
    return reinterpret_cast<const WCHAR*>(s.c_str());
}

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A photo-like picture: smooth colour with fine detail on top, so that every
// block has AC coefficients to step over.
ARGB photoPixel(int x, int y)
{
    int r = (x * 255 / 2400 + ((x * 7 + y * 3) % 23)) & 0xff;
    int g = (y * 255 / 1800 + ((x ^ y) % 17)) & 0xff;
    int b = (128 + int(60 * std::sin(x / 40.0) * std::cos(y / 55.0))) & 0xff;
    return 0xff000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

vk::gdiplus::Bitmap* internal(GpImage* image)
{
    return vk::gdiplus::lookupAs<vk::gdiplus::Bitmap>(image);
}

int previewScale(GpImage* image)
{
    vk::gdiplus::Bitmap* b = internal(image);
    return b && b->deferred ? b->deferred->previewDenominator() : -1;
}

} // namespace

class BigPhoto : public GdiplusTest {
protected:
    static void SetUpTestSuite()
    {
        // One photo of 2400 x 1800 (4.3 megapixels) for the whole suite.
        ULONG_PTR token;
        GdiplusStartupInput input;
        GdiplusStartup(&token, &input, nullptr);
        GpBitmap* bmp = nullptr;
        GdipCreateBitmapFromScan0(2400, 1800, 0, PixelFormat24bppRGB, nullptr, &bmp);
        BitmapData data;
        GdipBitmapLockBits(bmp, nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data);
        for (int y = 0; y < 1800; ++y) {
            auto* row = reinterpret_cast<ARGB*>(static_cast<uint8_t*>(data.Scan0) + ptrdiff_t(y) * data.Stride);
            for (int x = 0; x < 2400; ++x)
                row[x] = photoPixel(x, y);
        }
        GdipBitmapUnlockBits(bmp, &data);
        s_path = std::string(VK_TEST_OUTPUT_DIR) + "/big_photo.jpg";
        GdipSaveImageToFile(bmp, w(u16(s_path)), &kJpeg, nullptr);
        GdipDisposeImage(bmp);
        GdiplusShutdown(token);
    }

    GpImage* loadBig(const std::string& path = s_path)
    {
        GpImage* img = nullptr;
        EXPECT_EQ(Ok, GdipLoadImageFromFile(w(u16(path)), &img));
        return img;
    }
    // The picture decoded whole through the old path, for comparison.
    std::unique_ptr<vk::gdiplus::Bitmap> decodedWhole(const std::string& path = s_path)
    {
        std::vector<uint8_t> bytes = readFile(path);
        std::unique_ptr<vk::gdiplus::Bitmap> out;
        EXPECT_EQ(Ok, vk::gdiplus::decodeJpeg(bytes.data(), bytes.size(), out));
        return out;
    }
    // Draws the image covering a target of the given size.
    void drawInto(GpImage* img, int width, int height)
    {
        GpBitmap* target = nullptr;
        ASSERT_EQ(Ok, GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &target));
        GpGraphics* g = nullptr;
        ASSERT_EQ(Ok, GdipGetImageGraphicsContext(target, &g));
        GdipSetInterpolationMode(g, InterpolationModeHighQualityBicubic);
        EXPECT_EQ(Ok, GdipDrawImageRectRect(g, img, 0, 0, REAL(width), REAL(height), 0, 0, 2400, 1800, UnitPixel,
                                            nullptr, nullptr, nullptr));
        // The drawn picture is the photo, at its own colours.
        ARGB c = 0;
        GdipBitmapGetPixel(target, width / 2, height / 2, &c);
        EXPECT_TRUE(near(c, photoPixel(1200, 900), 40)) << std::hex << c;
        GdipDeleteGraphics(g);
        GdipDisposeImage(target);
    }

    static std::string s_path;
};

std::string BigPhoto::s_path;

TEST_F(BigPhoto, LoadingReadsAnEighthAndDrawingsPickTheSmallestScaleThatCovers)
{
    vk::gdiplus::resetPixelMemoryPeak();
    size_t before = vk::gdiplus::pixelMemoryUse().live;
    GpImage* img = loadBig();
    ASSERT_NE(nullptr, img);
    // The caller sees the photo's own size and format.
    UINT width = 0, height = 0;
    GdipGetImageWidth(img, &width);
    GdipGetImageHeight(img, &height);
    EXPECT_EQ(2400u, width);
    EXPECT_EQ(1800u, height);
    PixelFormat format = 0;
    GdipGetImagePixelFormat(img, &format);
    EXPECT_EQ(PixelFormat(PixelFormat24bppRGB), format);
    EXPECT_EQ(8, previewScale(img));

    // The editor's area: 160 x 248 covered by a 331 x 248 drawing; 1/8 gives
    // 300 x 225, too few rows, so 1/4.
    struct Step {
        int width, height, scale;
    } steps[] = {{200, 150, 8}, {300, 225, 8}, {331, 248, 4}, {200, 150, 4}, {1100, 800, 2}};
    const size_t full = size_t(2400) * 1800 * 3;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.width);
        drawInto(img, s.width, s.height);
        EXPECT_EQ(s.scale, previewScale(img));
        // Up to the editor's size, the 13 MB of the whole photo were never
        // needed: its quarter copy and the target are all there was.
        if (s.width == 331) {
            EXPECT_LT(vk::gdiplus::pixelMemoryUse().peak - before, full / 8);
        }
    }

    // A drawing at full size needs every pixel: now the photo is decoded whole.
    drawInto(img, 2400, 1800);
    EXPECT_EQ(-1, previewScale(img));
    EXPECT_GE(vk::gdiplus::pixelMemoryUse().peak - before, full);
    GdipDisposeImage(img);
}

TEST_F(BigPhoto, PixelAccessSeesWhatAWholeDecodeGives)
{
    std::unique_ptr<vk::gdiplus::Bitmap> whole = decodedWhole();
    ASSERT_TRUE(whole);
    // Each way in to the pixels, on a fresh load, turned or not.
    enum class Access { GetPixel, LockBits, Clone, TurnThenGetPixel };
    for (Access access : {Access::GetPixel, Access::LockBits, Access::Clone, Access::TurnThenGetPixel}) {
        SCOPED_TRACE(int(access));
        GpImage* img = loadBig();
        ASSERT_EQ(8, previewScale(img));
        GpImage* probe = img;
        bool turned = access == Access::TurnThenGetPixel;
        if (turned) {
            ASSERT_EQ(Ok, GdipImageRotateFlip(img, Rotate90FlipNone));
            EXPECT_EQ(8, previewScale(img)) << "a turn leaves the picture in its file";
            UINT width = 0;
            GdipGetImageWidth(img, &width);
            EXPECT_EQ(1800u, width);
        }
        if (access == Access::Clone) {
            ASSERT_EQ(Ok, GdipCloneImage(img, &probe));
        }
        BitmapData data{};
        if (access == Access::LockBits) {
            ASSERT_EQ(Ok, GdipBitmapLockBits(static_cast<GpBitmap*>(img), nullptr, ImageLockModeRead,
                                             PixelFormat24bppRGB, &data));
        }
        for (POINT p : {POINT{0, 0}, POINT{2399, 0}, POINT{1234, 567}, POINT{0, 1799}, POINT{2399, 1799}}) {
            // After a quarter turn clockwise, stored (x, y) shows at (1799 - y, x).
            int x = turned ? 1799 - p.y : p.x, y = turned ? p.x : p.y;
            ARGB got = 0;
            if (access == Access::LockBits) {
                const uint8_t* px = static_cast<const uint8_t*>(data.Scan0) + ptrdiff_t(y) * data.Stride + x * 3;
                got = 0xff000000u | uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0];
            } else {
                ASSERT_EQ(Ok, GdipBitmapGetPixel(static_cast<GpBitmap*>(probe), x, y, &got));
            }
            EXPECT_EQ(whole->getArgb(int(p.x), int(p.y)), got) << p.x << "," << p.y;
        }
        if (access == Access::LockBits)
            GdipBitmapUnlockBits(static_cast<GpBitmap*>(img), &data);
        if (probe != img)
            GdipDisposeImage(probe);
        EXPECT_EQ(-1, previewScale(img));
        GdipDisposeImage(img);
    }
}

TEST_F(BigPhoto, ThumbnailsAreDrawnFromTheSmallCopy)
{
    GpImage* img = loadBig();
    GpImage* thumb = nullptr;
    ASSERT_EQ(Ok, GdipGetImageThumbnail(img, 0, 0, &thumb, nullptr, nullptr));
    UINT width = 0, height = 0;
    GdipGetImageWidth(thumb, &width);
    GdipGetImageHeight(thumb, &height);
    EXPECT_EQ(120u, width);
    EXPECT_EQ(120u, height);
    EXPECT_EQ(8, previewScale(img));
    ARGB c = 0;
    GdipBitmapGetPixel(static_cast<GpBitmap*>(thumb), 60, 60, &c);
    EXPECT_TRUE(near(c, photoPixel(1200, 900), 40));
    GdipDisposeImage(thumb);
    EXPECT_EQ(InvalidParameter, GdipGetImageThumbnail(img, 0, 10, &thumb, nullptr, nullptr));

    // Turned a quarter clockwise, the small copy turns too: red grows along
    // the stored x, now downwards; green along the stored y, now leftwards.
    ASSERT_EQ(Ok, GdipImageRotateFlip(img, Rotate90FlipNone));
    ASSERT_EQ(Ok, GdipGetImageThumbnail(img, 90, 120, &thumb, nullptr, nullptr));
    EXPECT_EQ(8, previewScale(img));
    auto channelAt = [&](int x, int y, int shift) {
        ARGB px = 0;
        GdipBitmapGetPixel(static_cast<GpBitmap*>(thumb), x, y, &px);
        return channel(px, shift);
    };
    EXPECT_LT(channelAt(45, 5, 16) + 100, channelAt(45, 114, 16));
    EXPECT_GT(channelAt(5, 60, 8), channelAt(84, 60, 8) + 100);
    GdipDisposeImage(thumb);
    GdipDisposeImage(img);
}

TEST_F(BigPhoto, BrokenLargeFilesAreRefusedAtLoadAsAWholeDecodeWouldRefuseThem)
{
    std::vector<uint8_t> good = readFile(s_path);
    ASSERT_GT(good.size(), 100000u);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"cut in the middle", {good.begin(), good.begin() + ptrdiff_t(good.size() / 2)}},
        {"cut just before the end", {good.begin(), good.end() - 40}},
        {"without its end marker", {good.begin(), good.end() - 2}},
        {"a byte changed late", good},
        {"an end marker in the middle", good},
        {"junk after the data", good},
    };
    cases[3].bytes[good.size() * 3 / 4] ^= 0x5a;
    cases[4].bytes[good.size() / 3] = 0xff;
    cases[4].bytes[good.size() / 3 + 1] = 0xd9;
    cases[5].bytes.insert(cases[5].bytes.end() - 2, {0x12, 0x34, 0x56});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = std::string(VK_TEST_OUTPUT_DIR) + "/broken_big.jpg";
        writeFile(path, c.bytes);
        std::unique_ptr<vk::gdiplus::Bitmap> whole;
        Status expected = vk::gdiplus::decodeJpeg(c.bytes.data(), c.bytes.size(), whole);
        GpImage* img = nullptr;
        size_t live = vk::gdiplus::liveObjectCount();
        EXPECT_EQ(expected, GdipLoadImageFromFile(w(u16(path)), &img));
        if (img)
            GdipDisposeImage(img);
        else
            EXPECT_EQ(live, vk::gdiplus::liveObjectCount());
    }
}

TEST_F(BigPhoto, EighthFromDcValuesIsLibjpegsEighth)
{
    // Grey, 4:4:4 and 4:2:0 pictures, with and without restart markers,
    // small (one decoder) and large (two). Luma and full-resolution chroma
    // come out exactly; subsampled chroma is spread from its DC values where
    // libjpeg also uses a few AC coefficients: close on average.
    std::string dir = std::string(VK_TEST_DATA_DIR) + "/pictures/";
    struct Case {
        std::string path;
        bool subsampled;
    } cases[] = {
        {s_path, true},
        {dir + "restarts_grey.jpg", false},
        {dir + "restarts_colour.jpg", true},
        {dir + "baseline.jpg", true},
        {dir + "orient_6.jpg", false},
        {dir + "progressive.jpg", false}, // left to libjpeg
        {dir + "cmyk.jpg", false},        // left to libjpeg
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<uint8_t> bytes = readFile(c.path);
        auto mine = vk::gdiplus::memoryView(bytes.data(), bytes.size());
        std::unique_ptr<vk::gdiplus::Bitmap> fast, reference;
        ASSERT_EQ(Ok, vk::gdiplus::decodeJpegScaled(*mine, 8, fast));
        ASSERT_EQ(Ok, vk::gdiplus::decodeJpegScaled(*mine, 8, reference, true));
        ASSERT_EQ(reference->width, fast->width);
        ASSERT_EQ(reference->height, fast->height);
        int worst = 0;
        double total = 0;
        for (int y = 0; y < fast->height; ++y)
            for (int x = 0; x < fast->width; ++x) {
                ARGB a = fast->getArgb(x, y), b = reference->getArgb(x, y);
                for (int s = 0; s < 24; s += 8) {
                    int d = std::abs(channel(a, s) - channel(b, s));
                    worst = std::max(worst, d);
                    total += d;
                }
            }
        double mean = total / (3.0 * fast->width * fast->height);
        if (c.subsampled) {
            EXPECT_LE(mean, 3.0);
        } else {
            EXPECT_EQ(0, worst);
        }
    }
}

TEST_F(BigPhoto, TooLargeEvenAtAnEighthIsRefusedAsOutOfMemory)
{
    // huge.jpg claims 60000 x 60000: 56 million pixels even at 1/8.
    GpImage* img = nullptr;
    std::string path = std::string(VK_TEST_DATA_DIR) + "/pictures/huge.jpg";
    EXPECT_EQ(OutOfMemory, GdipLoadImageFromFile(w(u16(path)), &img));
    EXPECT_EQ(nullptr, img);
}
