// Changing and saving the picture through the editor's buttons and dialogs:
// what is opened covers the area, what cannot be opened changes nothing and
// says so, and a save holds exactly what the area shows, in the format its
// name asks for, or leaves the old file whole.
#include "tests/app/support/program_fixture.h"

#include "app/file_problems.h"
#include "app/picture_dialogs.h"

#include <velkaro/gfx/flat_api.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {

using namespace program_test;

// Opaque ARGB colours, with 0xFF in the top byte, for the three bands; only green is ever compared
// with the area, so it is also kept as an Rgb.
constexpr uint32_t kRed = 0xFFE02020, kGreen = 0xFF20C040, kBlue = 0xFF2040E0;
const Rgb kGreenRgb = rgbOfArgb(kGreen);

// Each test starts with the editor already open and with the records cleared, so boxes() lists
// only the message boxes that the test's own actions caused.
class PictureFilesTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_NE(openEditor(), nullptr);
        vt::clearRecords();
    }
    // Press the change or save button with the file dialog answered by the given path; the cancel
    // test calls useDialog with nullptr instead.
    void open(const fs::path& path) { useDialog(app::kChangeButtonId, path.c_str()); }
    void save(const fs::path& path) { useDialog(app::kSaveButtonId, path.c_str()); }
    std::vector<vt::ShownMessageBox> boxes() const { return vt::messageBoxesShown(); }

    // Scratch folder whose names() listing lets tests prove that a save left no stray or temporary
    // files.
    ScratchFolder m_files;
};

// A picture of three bands across its long side: only the middle band may
// show when it covers the area centred.
std::vector<unsigned char> bandedPicture(int width, int height, const char* format = gfx::kPngFormatText)
{
    return makePicture(width, height, [=](int x, int y) {
        // Which third of the long side the pixel lies in: for a 600 by 100 picture, x 250 gives
        // 250*3/600 = 1 (green) and x 599 gives 1797/600 = 2 (blue); a square picture is banded by
        // y.
        int along = width > height ? x * 3 / width : y * 3 / height;
        return along == 0 ? kRed : along == 1 ? kGreen : kBlue;
    }, format);
}

TEST_F(PictureFilesTest, OpenedPictureCoversTheAreaCentredAndKeepsTheOverlay)
{
    struct Case {
        const char* name;
        int width, height;
        const char* format;
    } cases[] = {
        {"wide.png", 600, 100, gfx::kPngFormatText},   // scaled to 248 high, cut left and right
        {"tall.bmp", 60, 1200, kBmpFormat},            // scaled to 160 wide, cut top and bottom
        {"PHOTO.JPG", 600, 120, kJpegFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(m_files / c.name, bandedPicture(c.width, c.height, c.format));
        open(m_files / c.name);
        EXPECT_TRUE(boxes().empty());
        // JPEG is lossy, so its green may stray by a distance of up to 12; PNG and BMP must match
        // it exactly.
        int tolerance = c.format == kJpegFormat ? 12 : 0;
        // The points reach the left and right edges at mid-height and the top, middle and bottom
        // along x 80 of the 160 by 248 area, so any red or blue band left uncut by centring would
        // show on one of them.
        for (POINT p : {POINT{0, 124}, POINT{159, 124}, POINT{80, 40}, POINT{80, 124}, POINT{80, 247}, POINT{40, 200}})
            EXPECT_LE(distance(areaPixel(p.x, p.y), kGreenRgb), tolerance) << p.x << "," << p.y;
        // The overlay's badge is drawn over the picture, so its colour must survive every opening;
        // one object after each case means openings replace the picture rather than pile up.
        EXPECT_EQ(areaPixel(24, 12), (Rgb{249, 187, 44})) << "the overlay stays";
        EXPECT_EQ(area().objectCount(), 1);
    }
}

TEST_F(PictureFilesTest, WhatCannotBeOpenedLeavesThePictureAndSaysWhyInTheUsersTerms)
{
    std::vector<unsigned char> good = bandedPicture(300, 100);
    std::vector<unsigned char> jpeg = bandedPicture(300, 100, kJpegFormat);
    writeBytes(m_files / "text.jpg", {'h', 'e', 'l', 'l', 'o'});
    writeBytes(m_files / "empty.jpg", {});
    // A JPEG cut to its first 40 bytes keeps its start marker but holds no whole picture, so it
    // must still count as no picture.
    writeBytes(m_files / "cut.jpg", std::vector<unsigned char>(jpeg.begin(), jpeg.begin() + 40));
    writeBytes(m_files / "cut.png", std::vector<unsigned char>(good.begin(), good.begin() + good.size() / 2));
    // huge.png comes from the test data and is expected to be refused with kPictureTooLarge rather
    // than as a broken file.
    fs::copy_file(fs::path(VK_TEST_DATA_DIR) / "pictures" / "huge.png", m_files / "huge.png");
    // A folder whose name looks like a picture, so the extension alone cannot decide that it
    // opens.
    fs::create_directory(m_files / "folder.jpg");

    const std::string notFound = "找不到这个文件。", notAPicture = app::kNotAPicture;
    const struct {
        const char* name;
        std::string reason;
    } cases[] = {
        {"missing.jpg", notFound},
        {"text.jpg", notAPicture},
        {"empty.jpg", notAPicture},
        {"cut.jpg", notAPicture},
        {"cut.png", notAPicture},
        {"huge.png", app::kPictureTooLarge},
        {"folder.jpg", "这是一个文件夹，不是文件。"},
    };
    // Taken once: every failed open, in every case, must leave the area exactly as it was before
    // the first.
    std::vector<Rgb> before = areaPixels();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case so that exactly one box, this case's own, is expected.
        vt::clearRecords();
        open(m_files / c.name);
        auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        // The file as the user named it on this host, never in the layer's C:\ form.
        EXPECT_EQ(shown[0].text, "无法打开图片文件：\n" + (m_files / c.name).string() + "\n\n" + c.reason);
        // The type also carries button flags, so only the icon bits are compared.
        EXPECT_EQ(shown[0].type & MB_ICONMASK, UINT(MB_ICONERROR));
        EXPECT_TRUE(areaPixels() == before);
    }
}

// fileErrorReason is called directly with a path that does not exist; the same error can read
// differently for open and save, a sharing violation on save reads like access denied, and
// unlisted errors fall back to a read or write text that carries the Win32 number, 31 for
// ERROR_GEN_FAILURE.
TEST(FileProblemReasons, EachErrorIsToldInTheProgramsLanguage)
{
    const struct {
        DWORD error;
        app::FileTask task;
        const char* reason;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, app::FileTask::Open, "找不到这个文件。"},
        {ERROR_PATH_NOT_FOUND, app::FileTask::Open, "找不到这个文件。"},
        {ERROR_PATH_NOT_FOUND, app::FileTask::Save, "找不到要保存到的文件夹。"},
        {ERROR_ACCESS_DENIED, app::FileTask::Open, "没有读取这个文件的权限。"},
        {ERROR_ACCESS_DENIED, app::FileTask::Save, "没有在这里保存文件的权限。"},
        {ERROR_SHARING_VIOLATION, app::FileTask::Save, "没有在这里保存文件的权限。"},
        {ERROR_DISK_FULL, app::FileTask::Save, "磁盘已满。"},
        {ERROR_FILE_TOO_LARGE, app::FileTask::Open, "文件太大。"},
        {ERROR_GEN_FAILURE, app::FileTask::Open, "读取文件时出错（错误代码 31）。"},
        {ERROR_GEN_FAILURE, app::FileTask::Save, "写入文件时出错（错误代码 31）。"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::fileErrorReason(c.error, "/nonexistent/name.png", c.task), c.reason) << c.error;
}

// The current directory is checked as well, since a file dialog can change it even when cancelled.
TEST_F(PictureFilesTest, CancellingEitherDialogChangesNothing)
{
    ASSERT_TRUE(chooseStyle(4));
    std::vector<Rgb> before = areaPixels();
    char folderBefore[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, folderBefore);

    useDialog(app::kChangeButtonId, nullptr);
    useDialog(app::kSaveButtonId, nullptr);

    EXPECT_TRUE(areaPixels() == before);
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(m_files.names().empty());
    char folderAfter[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, folderAfter);
    EXPECT_STREQ(folderAfter, folderBefore);
}

TEST_F(PictureFilesTest, SavedFileHoldsWhatTheAreaShowsInTheFormatOfItsName)
{
    ASSERT_TRUE(chooseStyle(1));
    // Captured once before the loop; every saved format is compared against these same pixels.
    std::vector<Rgb> shown = areaPixels();
    struct Case {
        const char* name;
        const char* signature;
        bool exact;
    } cases[] = {
        {"frame.jpg", "\xFF\xD8", false}, {"frame.JPEG", "\xFF\xD8", false}, {"frame.png", "\x89PNG", true},
        {"frame.Bmp", "BM", true},        {"frame.gif", "BM", true},         {"frame", "BM", true},
        {"frame.jpg.txt", "BM", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        save(m_files / c.name);
        EXPECT_TRUE(boxes().empty());
        std::vector<unsigned char> bytes = readBytes(m_files / c.name);
        // strlen is enough here because none of the signatures contains a zero byte.
        size_t sigLength = std::strlen(c.signature);
        ASSERT_GE(bytes.size(), sigLength);
        EXPECT_EQ(std::memcmp(bytes.data(), c.signature, sigLength), 0);

        gfx::Bitmap saved;
        ASSERT_TRUE(saved.fromBytes(bytes));
        ASSERT_EQ(saved.width(), UINT(kAreaWidth));
        ASSERT_EQ(saved.height(), UINT(kAreaHeight));
        int worst = 0;
        long total = 0;
        for (int y = 0; y < kAreaHeight; ++y)
            for (int x = 0; x < kAreaWidth; ++x) {
                // The area pixels are stored row by row, so pixel (x, y) sits at y * kAreaWidth +
                // x.
                int d = distance(rgbOfArgb(saved.getPixel(x, y)), shown[size_t(y) * kAreaWidth + size_t(x)]);
                worst = std::max(worst, d);
                total += d;
            }
        // The lossless formats must match exactly, while JPEG is judged by its mean distance
        // across all pixels.
        if (c.exact) {
            EXPECT_EQ(worst, 0);
        } else {
            // JPEG halves the colour resolution: only the frame's sharp
            // colour edges may stray far.
            EXPECT_LT(double(total) / (kAreaWidth * kAreaHeight), 6.0);
        }
    }
    // The dialog names the folder's files: nothing else was left there.
    EXPECT_EQ(m_files.names().size(), std::size(cases));
}

TEST_F(PictureFilesTest, SaveDialogOffersJpegFirstThenPngAndBmp)
{
    // Pairs of label and pattern, NUL-separated, ending with an empty string.
    std::vector<std::string> parts;
    // Each part is skipped by its length plus its terminator; the save filter's 6 parts are three
    // label and pattern pairs, and the open filter's 4 are two pairs, the second listing every
    // extension that can be opened.
    for (const char* p = app::kSaveFilter; *p; p += std::strlen(p) + 1)
        parts.emplace_back(p);
    ASSERT_EQ(parts.size(), 6u);
    EXPECT_EQ(parts[0], "图片文件(*.jpg)");
    EXPECT_EQ(parts[1], "*.jpg");
    EXPECT_EQ(parts[3], "*.png");
    EXPECT_EQ(parts[5], "*.bmp");
    parts.clear();
    for (const char* p = app::kOpenFilter; *p; p += std::strlen(p) + 1)
        parts.emplace_back(p);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0], "图片文件(*.jpg)");
    EXPECT_EQ(parts[1], "*.jpg");
    EXPECT_EQ(parts[3], "*.jpg;*.jpeg;*.jpe;*.jfif;*.png;*.bmp;*.dib;*.rle;*.gif;*.tif;*.tiff;*.ico;*.webp");
    EXPECT_STREQ(app::kDefaultExtension, "jpg");
}

// Has the signature of GdipSaveImageToStream and always fails, so swapping it into the flat API
// table makes encoding fail while file writing still works.
Gdiplus::Status WINGDIPAPI failingEncoder(Gdiplus::GpImage*, IStream*, const CLSID*, const Gdiplus::EncoderParameters*)
{
    return Gdiplus::Win32Error;
}

// Writes beyond this many bytes fail: the file grows too large for its place.
class FileSizeLimit {
public:
    // Only the soft limit is lowered and the hard limit is kept, so the destructor can raise it
    // again; SIGXFSZ is ignored so that a write past the limit fails with an error instead of
    // ending the test process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // Restores the old limit and handler as the object leaves scope.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(PictureFilesTest, FailedSaveSaysSoAndLeavesTheOldFileWhole)
{
    const std::vector<unsigned char> old{'o', 'l', 'd'};
    // Clears the records after each check, so the next check again expects exactly one box.
    auto check = [&](const fs::path& path, const std::string& reason) {
        SCOPED_TRACE(reason);
        auto shown = boxes();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "无法保存图片文件：\n" + path.string() + "\n\n" + reason);
        vt::clearRecords();
    };

    writeBytes(m_files / "kept.bmp", old);
    {
        // 160 by 248 is 39,680 pixels, so even one byte per pixel overruns 4096; the limit is
        // lifted at the closing brace, before any file is read back.
        FileSizeLimit full(4096);  // far less than the 160 x 248 picture
        save(m_files / "kept.bmp");
    }
    check(m_files / "kept.bmp", "文件太大。");
    EXPECT_EQ(readBytes(m_files / "kept.bmp"), old);
    EXPECT_EQ(m_files.names(), std::vector<std::string>{"kept.bmp"}) << "no temporary file is left";

    auto& api = gfx::flatApi();
    auto encoder = api.GdipSaveImageToStream;
    // Restored right after the save and before any assertion, so a failing check cannot leave the
    // encoder broken for later saves.
    api.GdipSaveImageToStream = failingEncoder;
    save(m_files / "kept.bmp");
    api.GdipSaveImageToStream = encoder;
    check(m_files / "kept.bmp", app::kCannotEncode);
    EXPECT_EQ(readBytes(m_files / "kept.bmp"), old);

    // The subfolder is never created, so this reports the missing folder and creates nothing.
    save(m_files / "no folder" / "x.png");
    check(m_files / "no folder" / "x.png", "找不到要保存到的文件夹。");
    fs::create_directory(m_files / "taken.png");
    save(m_files / "taken.png");
    check(m_files / "taken.png", "这是一个文件夹，不是文件。");
    EXPECT_TRUE(fs::is_directory(m_files / "taken.png"));

    // After all the failures, an ordinary save must still work and overwrite kept.bmp; the two
    // names are kept.bmp and the taken.png folder.
    save(m_files / "kept.bmp");
    EXPECT_TRUE(boxes().empty());
    EXPECT_NE(readBytes(m_files / "kept.bmp"), old);
    EXPECT_EQ(m_files.names().size(), 2u);
}

TEST_F(PictureFilesTest, ChangingAndSavingLeakNoObjects)
{
    writeBytes(m_files / "p.png", bandedPicture(200, 100));
    // One round first, so caches the program keeps for good are filled.
    open(m_files / "p.png");
    save(m_files / "out.png");
    // The baseline counts are taken after the warm-up round and a style change, and the loop then
    // runs styles 0 to 2 with each round.
    ASSERT_TRUE(chooseStyle(2));
    size_t gdi = vt::liveGdiObjects(), gdiplus = vt::liveGdiplusObjects(), windows = vt::liveWindows();
    for (int i = 0; i < 3; ++i) {
        open(m_files / "p.png");
        save(m_files / "out.png");
        ASSERT_TRUE(chooseStyle(i));
    }
    EXPECT_EQ(vt::liveGdiObjects(), gdi);
    EXPECT_EQ(vt::liveGdiplusObjects(), gdiplus);
    EXPECT_EQ(vt::liveWindows(), windows);
}

} // namespace
