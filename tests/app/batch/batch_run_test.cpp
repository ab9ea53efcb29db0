// Batch runs without a display: the real windows driven from the start
// window to a saved picture, the options that steer them, and the failures
// they must report instead of pretending to succeed.
#include "tests/app/support/program_fixture.h"

#include "app/batch_run.h"
#include "app/command_line.h"

#include <cstring>

namespace {

using namespace program_test;

// The exit status of `runBatch` and all it printed to stdout and stderr, so a test can check both
// the result and the messages the run gave.
struct BatchResult {
    int status;
    std::string out, err;
};

class BatchTest : public ProgramTest {
protected:
    // Both streams are captured before `runBatch` starts and read back only after it returns. The
    // checks below hold after a success and after a failure alike, so every test that calls this
    // also checks that the program shut down.
    BatchResult run(const app::ProgramOptions& options)
    {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        int status = app::runBatch(m_start, options);
        BatchResult result{status, ::testing::internal::GetCapturedStdout(), ::testing::internal::GetCapturedStderr()};
        // Messages the run left queued, such as window destruction and the quit, are delivered
        // here. Without this, the window and quit checks below would see the program still
        // running.
        vt::pumpUntilIdle();
        // Whatever happened, the program's windows are closed and it ends.
        EXPECT_EQ(FindWindowA(app::kStartWindowClass, nullptr), nullptr);
        EXPECT_EQ(FindWindowA(app::kEditorWindowClass, nullptr), nullptr);
        EXPECT_TRUE(vt::quitReceived());
        return result;
    }
    // Converts the saved bitmap's ARGB pixel to `Rgb` so it can be compared with the expected
    // colours.
    static Rgb pixelOf(const gfx::Bitmap& b, int x, int y) { return rgbOfArgb(b.getPixel(x, y)); }

    // Each test gets its own folder for its input photos and for the files the run writes.
    ScratchFolder m_files;
};

TEST_F(BatchTest, WithoutOptionsSavesStyleZeroOverTheBuiltInPhotoUnderOut)
{
    // The default out path is relative, so the run is made from inside the scratch folder. The old
    // directory is restored straight after the run, before any `ASSERT` can end the test early.
    fs::path before = fs::current_path();
    fs::current_path(m_files.path());
    BatchResult r = run({});
    fs::current_path(before);

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    EXPECT_NE(r.out.find("saved the picture to out/velkaro.png"), std::string::npos) << r.out;
    std::vector<unsigned char> bytes = readBytes(m_files / "out" / "velkaro.png");
    ASSERT_GT(bytes.size(), 8u);
    // The first four bytes must be the PNG signature, whatever the rest decodes to.
    EXPECT_EQ(std::memcmp(bytes.data(), "\x89PNG", 4), 0);
    gfx::Bitmap saved;
    ASSERT_TRUE(saved.fromBytes(bytes));
    // The saved picture has the picture area's size, not the photo's size.
    EXPECT_EQ(saved.width(), UINT(kAreaWidth));
    EXPECT_EQ(saved.height(), UINT(kAreaHeight));
    EXPECT_EQ(pixelOf(saved, 24, 12), (Rgb{249, 187, 44}));     // overlay 0's badge row
    EXPECT_NE(pixelOf(saved, 3, 120), (Rgb{39, 115, 194}));     // and no frame
}

TEST_F(BatchTest, PhotoStyleOutFileAndScreenshotsAreUsed)
{
    // An opaque one-colour photo, so any pixel where the photo shows through must be this green.
    const uint32_t green = 0xFF20C040;
    writeBytes(m_files / "photo.png", makePicture(90, 140, [=](int, int) { return green; }));
    app::ProgramOptions options;
    options.photoPath = (m_files / "photo.png").string();
    options.style = 4;
    options.outPath = (m_files / "framed.jpg").string();
    options.outPathGiven = true;
    options.screenshotsDir = (m_files / "shots").string();
    options.screenshotPath = (m_files / "screen.png").string();
    BatchResult r = run(options);

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(options.outPath), std::string::npos) << r.out;
    std::vector<unsigned char> bytes = readBytes(options.outPath);
    ASSERT_GT(bytes.size(), 2u);
    // The out name ends in `.jpg`, and the file must begin with the JPEG start marker.
    EXPECT_EQ(std::memcmp(bytes.data(), "\xFF\xD8", 2), 0);
    gfx::Bitmap saved;
    ASSERT_TRUE(saved.fromBytes(bytes));
    // The tolerances allow for JPEG's lossy colours.
    EXPECT_LE(distance(pixelOf(saved, 3, 120), Rgb{11, 244, 198}), 16);  // the turquoise frame
    EXPECT_LE(distance(pixelOf(saved, 80, 124), rgbOfArgb(green)), 8);  // over the photo

    struct Shot {
        const char* name;
        UINT width, height;
    } shots[] = {{"shots/start-window.png", 253, 127}, {"shots/editor.png", 226, 388}, {"screen.png", 1024, 768}};
    for (const Shot& s : shots) {
        gfx::Bitmap shot;
        ASSERT_TRUE(shot.fromBytes(readBytes(m_files / s.name))) << s.name;
        EXPECT_EQ(shot.width(), s.width) << s.name;
        EXPECT_EQ(shot.height(), s.height) << s.name;
        EXPECT_NE(r.out.find(s.name), std::string::npos) << r.out;
    }
}

// Names inside the test's folder; an empty photo means none is given.
struct FailingRun {
    const char* what;
    const char* photo;
    const char* out;
    const char* named;  // the file the message must name
};

class BatchFailureTest : public BatchTest, public ::testing::WithParamInterface<FailingRun> {};

TEST_P(BatchFailureTest, FailsWithTheReasonAndSavesNothing)
{
    const FailingRun& c = GetParam();
    // `text.jpg` holds bytes that are no picture, and `folder.png` is a directory, so the cases
    // below can point at them.
    writeBytes(m_files / "text.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'});
    fs::create_directory(m_files / "folder.png");
    app::ProgramOptions options;
    // With no photo given, the built-in photo is used, so the only failure left is the out path.
    if (*c.photo)
        options.photoPath = (m_files / c.photo).string();
    options.outPath = (m_files / c.out).string();
    options.outPathGiven = true;
    BatchResult r = run(options);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("saved the picture"), std::string::npos) << r.out;
    // Only the out name `a.png` is checked for absence. In the folder case the out path is a
    // directory that existed before the run.
    EXPECT_FALSE(fs::exists(m_files / "a.png"));
}

// The named file is found as a substring. The `no/such/a.png` case passes as long as the message
// contains `a.png`.
INSTANTIATE_TEST_SUITE_P(Cases, BatchFailureTest,
                         ::testing::Values(FailingRun{"missing photo", "missing.jpg", "a.png", "missing.jpg"},
                                           FailingRun{"undecodable photo", "text.jpg", "a.png", "text.jpg"},
                                           FailingRun{"missing out folder", "", "no/such/a.png", "a.png"},
                                           FailingRun{"out name taken by a folder", "", "folder.png", "folder.png"}));

// `parseCommandLine` takes the arguments and whether a display exists. Without a display the run
// is always headless. With one, any batch option makes it headless, while `--gallery` keeps it
// windowed even with `--screenshot`.
TEST(BatchCommandLine, OptionsAndTheirErrors)
{
    struct Case {
        std::vector<std::string> args;
        bool display;
        bool headless;
        const char* error;  // the start of the message, or null
    } cases[] = {
        {{}, true, false, nullptr},
        {{}, false, true, nullptr},
        {{"--headless"}, true, true, nullptr},
        {{"--style", "5"}, true, true, nullptr},
        {{"--screenshot", "s.png"}, true, true, nullptr},
        {{"--style", "6"}, false, true, "--style takes"},
        {{"--style", "-1"}, false, true, "--style takes"},
        {{"--style", "2x"}, false, true, "--style takes"},
        {{"--photo"}, false, true, "--photo needs"},
        {{"--out", ""}, false, true, "--out needs"},
        {{"--colour", "red"}, false, true, "unknown argument"},
        {{"--gallery"}, true, false, nullptr},
        {{"--gallery"}, false, true, nullptr},
        {{"--gallery", "--screenshot", "g.png"}, true, false, nullptr},
        {{"--gallery", "--style", "2"}, true, false, "--gallery takes only"},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args)
            joined += a + " ";
        // The joined arguments label any failure with the case that caused it.
        SCOPED_TRACE(joined);
        app::CommandLine line = app::parseCommandLine(c.args, c.display);
        if (c.error) {
            // Comparing `rfind` at position 0 with 0 checks that the error starts with the
            // expected text.
            EXPECT_EQ(line.error.rfind(c.error, 0), 0u) << line.error;
            // Once an error is reported, the options are not checked.
            continue;
        }
        EXPECT_TRUE(line.error.empty()) << line.error;
        EXPECT_EQ(line.options.headless, c.headless);
    }

    app::CommandLine full = app::parseCommandLine(
        {"--photo", "p.jpg", "--style", "3", "--out", "o.bmp", "--screenshots", "d", "--screenshot", "s.png"}, true);
    ASSERT_TRUE(full.error.empty());
    EXPECT_EQ(full.options.photoPath, "p.jpg");
    EXPECT_EQ(full.options.style, 3);
    EXPECT_EQ(full.options.outPath, "o.bmp");
    EXPECT_TRUE(full.options.outPathGiven);
    EXPECT_EQ(full.options.screenshotsDir, "d");
    EXPECT_EQ(full.options.screenshotPath, "s.png");
    // These are the defaults with no arguments: a relative out path, no photo and style 0.
    app::CommandLine plain = app::parseCommandLine({}, false);
    EXPECT_EQ(plain.options.outPath, "out/velkaro.png");
    EXPECT_FALSE(plain.options.photoPath);
    EXPECT_EQ(plain.options.style, 0);
}

} // namespace
