// Photos as people have them, opened through the editor: every format GDI+
// reads, each of the eight Exif orientations shown upright, a large photo
// shown from its reduced decode, and one too large even for that refused
// with the reason while the photo stays.
#include "tests/app/support/program_fixture.h"

#include "app/file_problems.h"
#include "app/picture_dialogs.h"
#include "app/picture_layers.h"

#include <gdiplus.h>

#include <cstring>
#include <set>

namespace {

using namespace program_test;

const fs::path kPictures = fs::path(VK_TEST_DATA_DIR) / "pictures";

// The quadrant picture (24 x 36: red, green / blue, yellow) covers the area
// scaled by 248 / 36, cut 2.5 pixels left and right: its quadrants' centres
// show here.
const POINT kQuadrantPoints[4] = {{40, 62}, {120, 62}, {40, 186}, {120, 186}};
const Rgb kQuadrantColours[4] = {{255, 0, 0}, {0, 192, 0}, {0, 0, 255}, {255, 255, 0}};

class PhotoFormatsTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_NE(openEditor(), nullptr);
        vt::clearRecords();
    }
    void open(const fs::path& path) { useDialog(app::kChangeButtonId, path.c_str()); }
    // The worst distance of the four quadrant centres from their colours.
    int quadrantError() const
    {
        int worst = 0;
        for (int q = 0; q < 4; ++q)
            worst = std::max(worst, distance(areaPixel(kQuadrantPoints[q].x, kQuadrantPoints[q].y), kQuadrantColours[q]));
        return worst;
    }
};

TEST_F(PhotoFormatsTest, EveryFormatThatOpensShowsItsPicture)
{
    const struct {
        const char* file;
        int tolerance;
    } cases[] = {
        {"quad.gif", 0},           {"quad_interlaced.gif", 0},     {"quad_lzw.tif", 0},
        {"quad_tiled.tif", 0},     {"quad_palette_packbits.tif", 0}, {"quad_16bit_msb.tif", 0},
        {"quad_lossy.webp", 8},    {"quad_animated.webp", 0},       {"orient_1.jpg", 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        open(kPictures / c.file);
        EXPECT_TRUE(vt::messageBoxesShown().empty());
        EXPECT_LE(quadrantError(), c.tolerance);
    }
    // ImageMagick's 256-colour BMP, run-length coded, is a picture too.
    open(kPictures / "im_palette256.bmp");
    EXPECT_TRUE(vt::messageBoxesShown().empty());
    screenshot(m_editor, "editor-palette-bmp.png");
}

TEST_F(PhotoFormatsTest, EachOfTheEightOrientationsShowsUpright)
{
    for (const char* ext : {".jpg", ".tif"})
        for (int n = 1; n <= 8; ++n) {
            std::string name = "orient_" + std::to_string(n) + ext;
            SCOPED_TRACE(name);
            open(kPictures / name);
            EXPECT_TRUE(vt::messageBoxesShown().empty());
            EXPECT_LE(quadrantError(), std::string(ext) == ".jpg" ? 16 : 0);
            screenshot(m_editor, "editor-orientation-" + std::to_string(n) + ext + ".png");
        }
}

TEST_F(PhotoFormatsTest, UprightTurnsAreTheExifMeanings)
{
    using namespace Gdiplus;
    EXPECT_EQ(app::uprightTurn(0), RotateNoneFlipNone);
    EXPECT_EQ(app::uprightTurn(1), RotateNoneFlipNone);
    EXPECT_EQ(app::uprightTurn(6), Rotate90FlipNone);
    EXPECT_EQ(app::uprightTurn(8), Rotate270FlipNone);
    EXPECT_EQ(app::uprightTurn(9), RotateNoneFlipNone);
}

TEST_F(PhotoFormatsTest, ALargePhotoIsShownFromItsReducedDecode)
{
    // 3000 x 2000, six megapixels: decoded at 1/8 when opened and at 1/4 for
    // the area, never whole.
    ScratchFolder files;
    auto photo = makePicture(3000, 2000, [](int x, int y) {
        int third = x * 3 / 3000;
        return third == 1 ? 0xFF20C040u : (y < 1000 ? 0xFFE02020u : 0xFF2040E0u);
    }, kJpegFormat);
    writeBytes(files / "large.jpg", photo);
    open(files / "large.jpg");
    EXPECT_TRUE(vt::messageBoxesShown().empty());
    // The green middle third covers the area's middle.
    EXPECT_LE(distance(areaPixel(80, 124), Rgb{0x20, 0xC0, 0x40}), 12);
    screenshot(m_editor, "editor-large-photo.png");
}

TEST_F(PhotoFormatsTest, APhotoTooLargeEvenReducedIsRefusedAndThePhotoStays)
{
    open(kPictures / "orient_1.jpg");
    std::vector<Rgb> before = areaPixels();
    vt::clearRecords();
    open(kPictures / "huge.jpg");
    auto shown = vt::messageBoxesShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              "无法打开图片文件：\n" + (kPictures / "huge.jpg").string() + "\n\n" + app::kPictureTooLarge);
    EXPECT_TRUE(areaPixels() == before);
}

TEST_F(PhotoFormatsTest, AllPicturesEntryNamesEveryExtensionTheDecodersRead)
{
    std::vector<std::string> parts;
    for (const char* p = app::kOpenFilter; *p; p += std::strlen(p) + 1)
        parts.emplace_back(p);
    ASSERT_EQ(parts.size(), 4u);
    std::set<std::string> listed;
    for (size_t start = 0; start < parts[3].size();) {
        size_t end = parts[3].find(';', start);
        listed.insert(parts[3].substr(start, end - start));
        start = end == std::string::npos ? parts[3].size() : end + 1;
    }
    UINT count = 0, size = 0;
    ASSERT_EQ(Gdiplus::Ok, Gdiplus::DllExports::GdipGetImageDecodersSize(&count, &size));
    std::vector<uint64_t> block((size + 7) / 8);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(block.data());
    ASSERT_EQ(Gdiplus::Ok, Gdiplus::DllExports::GdipGetImageDecoders(count, size, codecs));
    size_t named = 0;
    for (UINT i = 0; i < count; ++i)
        for (const WCHAR* e = codecs[i].FilenameExtension; *e;) {
            std::string pattern;
            for (; *e && *e != u';'; ++e)
                pattern += char(std::tolower(char(*e)));
            if (*e)
                ++e;
            EXPECT_TRUE(listed.count(pattern)) << pattern;
            ++named;
        }
    EXPECT_EQ(listed.size(), named) << "the entry names nothing no decoder reads";
    EXPECT_EQ(parts[2], "所有图片(" + parts[3] + ")");
}

} // namespace
