// The Windows program under Wine, against this build's program: the batch
// journey for every style and output format, a photo, each documented error
// with its exit status, and the composed picture, the program's windows and
// the skinned gallery compared pixel for pixel with what our layer shows.
// Side-by-side pictures (our layer | Wine | differing pixels in red) land in
// test-output/windows/.
//
// Runs on a desktop of its own (tests/desktop/on_desktop.sh) in the Wine
// prefix that tests/windows/wine_prefix.sh made.
#include <gtest/gtest.h>
#include <velkaro/gfx/bitmap.h>
#include <velkaro/gfx/flat_api.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace gfx = velkaro::gfx;

// A pixel of a composed picture differs when a channel is off by more than
// this; at most kComposedShare of them may.
constexpr int kComposedLevels = 8;
constexpr double kComposedShare = 0.01;
// A JPEG is held to its own noise: Wine's GDI+ writes JPEG at a quality of
// its own (about 75) and takes no quality parameter, where the program asks
// for 95 and Windows' GDI+ and our layer honour it.
constexpr int kJpegLevels = 32;
// A pixel of a window differs when a channel is off by more than this (10%
// of the range: text drawn by another rasteriser counts, a rounding does
// not); above kWindowShare of them fails for the program's two windows.
constexpr int kWindowLevels = 25;
constexpr double kWindowShare = 0.04;

// The system code page Wine gives the program: a Chinese desktop (936), as
// our layer looks, and a western one (1252) to show the texts do not depend
// on it.
constexpr const char* kChineseDesktop = "zh_CN.UTF-8";
constexpr const char* kWesternDesktop = "C.UTF-8";

struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string quoted(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A program's printed text; a Windows program ends its lines with CR LF.
std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

std::vector<unsigned char> readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Runs a command in a folder with its output captured.
Outcome runIn(const fs::path& dir, const std::string& environment, const std::string& program,
          const std::vector<std::string>& args)
{
    fs::create_directories(dir);
    std::string command = "cd " + quoted(dir.string()) + " && " + environment + " " + program;
    for (const std::string& a : args)
        command += " " + quoted(a);
    command += " >stdout.txt 2>stderr.txt";
    int raw = std::system(command.c_str());
    Outcome run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readText(dir / "stdout.txt");
    run.err = readText(dir / "stderr.txt");
    fs::remove(dir / "stdout.txt");
    fs::remove(dir / "stderr.txt");
    return run;
}

Outcome runWindows(const fs::path& dir, const std::vector<std::string>& args, const char* desktop = kChineseDesktop)
{
    std::string locale = std::string("LANG=") + desktop + " LC_ALL=" + desktop;
    return runIn(dir, locale, "wine " + quoted(VK_WINDOWS_PROGRAM), args);
}

Outcome runLinux(const fs::path& dir, const std::vector<std::string>& args)
{
    return runIn(dir, "env -u DISPLAY VELKARO_BACKEND=headless", quoted(VK_LINUX_PROGRAM), args);
}

// Lines Wine itself writes when a program dies: a crash dialog's debugger,
// an unhandled exception, an abort.
bool showsACrash(const Outcome& run)
{
    for (const char* sign : {"Unhandled exception", "winedbg", "Backtrace", "abnormal program termination",
                             "wine: Unhandled", "page fault"})
        if (run.err.find(sign) != std::string::npos)
            return true;
    return false;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
};

Picture decode(const fs::path& path)
{
    Picture p;
    gfx::Bitmap bitmap;
    std::vector<unsigned char> bytes = readBytes(path);
    if (bytes.empty() || !bitmap.fromBytes(bytes))
        return p;
    p.width = int(bitmap.width());
    p.height = int(bitmap.height());
    p.pixels.resize(size_t(p.width) * size_t(p.height));
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels[size_t(y) * size_t(p.width) + size_t(x)] = bitmap.getPixel(x, y) & 0xFFFFFFu;
    return p;
}

int channelDistance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift : {0, 8, 16})
        d = std::max(d, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
    return d;
}

// The share of pixels that differ by more than `levels`, and a picture of
// both side by side with the differing pixels in red beside them.
double differingShare(const Picture& onLayer, const Picture& onWine, int levels, const fs::path& sideBySide)
{
    if (onLayer.width != onWine.width || onLayer.height != onWine.height || onLayer.pixels.empty())
        return 1.0;
    const int w = onLayer.width, h = onLayer.height;
    gfx::Bitmap out;
    bool drawing = out.create(3 * w, h, PixelFormat32bppRGB);
    size_t differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t a = onLayer.pixels[size_t(y) * size_t(w) + size_t(x)];
            uint32_t b = onWine.pixels[size_t(y) * size_t(w) + size_t(x)];
            bool differs = channelDistance(a, b) > levels;
            differing += differs;
            if (drawing) {
                out.setPixel(x, y, 0xFF000000u | a);
                out.setPixel(w + x, y, 0xFF000000u | b);
                out.setPixel(2 * w + x, y, differs ? 0xFFFF0000u : 0xFFFFFFFFu);
            }
        }
    if (drawing) {
        std::vector<unsigned char> png = out.saveToBytes(gfx::kPngFormatText);
        std::ofstream(sideBySide, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                          std::streamsize(png.size()));
    }
    return double(differing) / double(size_t(w) * size_t(h));
}

// A printed line with the case's folder, as each system names it, replaced
// by "<folder>/": our layer names the host's file (/tmp/...), Wine a Windows
// path on drive Z: (Z:\tmp\...).
std::string withFolderNamed(std::string line, const fs::path& folder)
{
    std::string host = folder.string() + "/";
    std::string windows = "Z:" + host;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    for (const std::string& prefix : {host, windows})
        for (size_t at; (at = line.find(prefix)) != std::string::npos;) {
            size_t end = line.find(' ', at);
            std::string rest = line.substr(at + prefix.size(), end == std::string::npos ? std::string::npos : end - at - prefix.size());
            std::replace(rest.begin(), rest.end(), '\\', '/');
            line = line.substr(0, at) + "<folder>/" + rest + (end == std::string::npos ? "" : line.substr(end));
        }
    return line;
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// A photo the program places without scaling (160 x 248), so the composed
// pictures compare the frame and the overlay rather than two scalers.
std::vector<unsigned char> makePhoto()
{
    gfx::Bitmap photo;
    if (!photo.create(160, 248))
        return {};
    for (int y = 0; y < 248; ++y)
        for (int x = 0; x < 160; ++x) {
            uint32_t r = uint32_t(40 + x), g = uint32_t(30 + y * 200 / 248), b = (x / 20 + y / 31) % 2 ? 180u : 90u;
            photo.setPixel(x, y, 0xFF000000u | r << 16 | g << 8 | b);
        }
    return photo.saveToBytes(gfx::kPngFormatText);
}

class WineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(gfx::startGdiplus(&s_token));
        // The last run's pictures go, once per run rather than per suite.
        static const bool cleared = [] {
            fs::remove_all(root());
            return fs::create_directories(root());
        }();
        (void)cleared;
    }
    static void TearDownTestSuite() { gfx::stopGdiplus(s_token); }

    static fs::path root() { return fs::path(VK_TEST_OUTPUT_DIR) / "windows"; }

    // One figure per line in windows/figures.txt, and on the test's output.
    static void report(const std::string& what, double share)
    {
        char line[256];
        std::snprintf(line, sizeof line, "%-44s %6.2f%% of pixels differ\n", what.c_str(), share * 100);
        std::fputs(line, stdout);
        std::ofstream(root() / "figures.txt", std::ios::app) << line;
    }

    // Runs both programs with the same arguments, each in a folder of its own
    // under the case's name.
    std::pair<Outcome, Outcome> runBoth(const std::string& name, const std::vector<std::string>& args,
                                const std::function<void(const fs::path&)>& prepare = {})
    {
        fs::path linuxDir = root() / name / "linux", wineDir = root() / name / "wine";
        fs::create_directories(linuxDir);
        fs::create_directories(wineDir);
        if (prepare) {
            prepare(linuxDir);
            prepare(wineDir);
        }
        Outcome onLayer = runLinux(linuxDir, args);
        Outcome onWine = runWindows(wineDir, args);
        EXPECT_FALSE(showsACrash(onWine)) << onWine.err;
        return {onLayer, onWine};
    }

    static inline ULONG_PTR s_token = 0;
};

struct Journey {
    const char* name;
    int style;
    const char* out;  // the --out file: its extension picks the format
    bool photo;
    bool screenshots;
};

class JourneyTest : public WineTest, public ::testing::WithParamInterface<Journey> {};

TEST_P(JourneyTest, SavesTheSamePictureAsOurLayer)
{
    const Journey& j = GetParam();
    std::vector<std::string> args = {"--style", std::to_string(j.style), "--out", j.out};
    if (j.photo)
        args.insert(args.end(), {"--photo", "photo.png"});
    if (j.screenshots)
        args.insert(args.end(), {"--screenshots", "shots"});
    std::vector<unsigned char> photo = j.photo ? makePhoto() : std::vector<unsigned char>{};
    auto [onLayer, onWine] = runBoth(j.name, args, [&](const fs::path& dir) {
        if (!photo.empty())
            std::ofstream(dir / "photo.png", std::ios::binary)
                .write(reinterpret_cast<const char*>(photo.data()), std::streamsize(photo.size()));
    });
    ASSERT_EQ(onLayer.status, 0) << onLayer.err;
    EXPECT_EQ(onWine.status, 0) << onWine.err;
    // Wine may have words of its own for stderr; the program has none.
    EXPECT_EQ(onWine.err.find("velkaro:"), std::string::npos) << onWine.err;
    std::string saved = std::string("velkaro: saved the picture to ") + j.out;
    EXPECT_NE(onWine.out.find(saved), std::string::npos) << onWine.out;

    fs::path dir = root() / j.name;
    Picture ours = decode(dir / "linux" / j.out), theirs = decode(dir / "wine" / j.out);
    ASSERT_EQ(ours.width, 160);
    ASSERT_EQ(ours.height, 248);
    ASSERT_EQ(theirs.width, 160) << "the Windows program's picture does not decode";
    ASSERT_EQ(theirs.height, 248);
    std::string format = fs::path(j.out).extension().string();
    bool lossy = format == ".jpg" || format == ".jpeg";
    int levels = lossy ? kJpegLevels : kComposedLevels;
    double share = differingShare(ours, theirs, levels, dir / "picture-side-by-side.png");
    report(std::string(j.name) + ": composed picture (> " + std::to_string(levels) + " levels)", share);
    EXPECT_LE(share, kComposedShare);
    // The file is in the format its name asks for, on both.
    std::vector<unsigned char> head = readBytes(dir / "wine" / j.out);
    head.resize(std::min<size_t>(head.size(), 4));
    const std::map<std::string, std::vector<unsigned char>> signatures = {
        {".png", {0x89, 'P', 'N', 'G'}}, {".jpg", {0xFF, 0xD8}}, {".jpeg", {0xFF, 0xD8}}, {".bmp", {'B', 'M'}}};
    const std::vector<unsigned char>& signature = signatures.at(format);
    head.resize(std::min(head.size(), signature.size()));
    EXPECT_EQ(head, signature) << j.out;

    if (!j.screenshots)
        return;
    for (const char* window : {"start-window", "editor"}) {
        std::string file = std::string(window) + ".png";
        Picture a = decode(dir / "linux" / "shots" / file), b = decode(dir / "wine" / "shots" / file);
        ASSERT_FALSE(b.pixels.empty()) << file;
        double windowShare = differingShare(a, b, kWindowLevels, dir / (std::string(window) + "-side-by-side.png"));
        report(std::string(j.name) + ": " + window + " (> 25 levels)", windowShare);
        EXPECT_LE(windowShare, kWindowShare) << window;
    }
}

// Every style once, every format twice; the photo run shows the windows
// with the photo in them.
INSTANTIATE_TEST_SUITE_P(Styles, JourneyTest,
                         ::testing::Values(Journey{"style-0-png", 0, "framed.png", false, true},
                                           Journey{"style-1-jpg", 1, "framed.jpg", false, false},
                                           Journey{"style-2-bmp", 2, "framed.bmp", false, false},
                                           Journey{"style-3-png", 3, "framed.png", false, false},
                                           Journey{"style-4-jpeg", 4, "framed.jpeg", false, false},
                                           Journey{"style-5-bmp", 5, "framed.bmp", false, false},
                                           Journey{"photo-style-2-png", 2, "framed.png", true, true}),
                         [](const ::testing::TestParamInfo<Journey>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

struct Failure {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* names;  // what the message names, or null
};

class FailureTest : public WineTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(FailureTest, StopsWithTheSameMessageAndStatusAsOurLayer)
{
    const Failure& f = GetParam();
    auto [onLayer, onWine] = runBoth(f.name, f.args, [](const fs::path& dir) {
        std::ofstream(dir / "text.jpg") << "not a picture";
        fs::create_directories(dir / "folder.png");
    });
    EXPECT_EQ(onLayer.status, f.status) << onLayer.err;
    EXPECT_EQ(onWine.status, f.status) << onWine.err;
    // The same words, the same file named, the same reason.
    fs::path dir = root() / f.name;
    EXPECT_EQ(withFolderNamed(firstLine(onWine.err), dir / "wine"), withFolderNamed(firstLine(onLayer.err), dir / "linux"))
        << "wine: " << onWine.err << "\nlinux: " << onLayer.err;
    if (f.names) {
        EXPECT_NE(firstLine(onWine.err).find(f.names), std::string::npos) << onWine.err;
    }
    EXPECT_EQ(onWine.out.find("saved the picture"), std::string::npos) << onWine.out;
    EXPECT_FALSE(fs::exists(root() / f.name / "wine" / "a.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Documented, FailureTest,
    ::testing::Values(Failure{"missing_photo", {"--photo", "missing.jpg", "--out", "a.png"}, 1, "missing.jpg"},
                      Failure{"undecodable_photo", {"--photo", "text.jpg", "--out", "a.png"}, 1, "text.jpg"},
                      Failure{"missing_out_folder", {"--out", "no/such/a.png"}, 1, "a.png"},
                      Failure{"out_name_is_a_folder", {"--out", "folder.png"}, 1, "folder.png"},
                      Failure{"style_out_of_range", {"--style", "6"}, 2, nullptr},
                      Failure{"unknown_argument", {"--colour", "red"}, 2, nullptr}),
    [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

TEST_F(WineTest, SkinnedGalleryLooksLikeOurLayers)
{
    auto [onLayer, onWine] = runBoth("gallery", {"--gallery", "--headless", "--screenshot", "gallery.png"});
    ASSERT_EQ(onLayer.status, 0) << onLayer.err;
    ASSERT_EQ(onWine.status, 0) << onWine.err;
    Picture a = decode(root() / "gallery" / "linux" / "gallery.png");
    Picture b = decode(root() / "gallery" / "wine" / "gallery.png");
    ASSERT_FALSE(b.pixels.empty());
    double share = differingShare(a, b, kWindowLevels, root() / "gallery" / "gallery-side-by-side.png");
    // Printed, not held to a bound: the gallery shows the clock and the
    // system's own list items.
    report("skinned gallery (> 25 levels)", share);
}

// On a western desktop GDI reads ...A texts as Windows-1252: the program's
// Chinese texts still show, because none of them goes to GDI that way.
TEST_F(WineTest, WindowsShowTheSameOnAWesternDesktop)
{
    fs::path dir = root() / "western";
    Outcome onLayer = runLinux(dir / "linux", {"--screenshots", "shots"});
    Outcome onWine = runWindows(dir / "wine", {"--screenshots", "shots"}, kWesternDesktop);
    ASSERT_EQ(onLayer.status, 0) << onLayer.err;
    ASSERT_EQ(onWine.status, 0) << onWine.err;
    EXPECT_FALSE(showsACrash(onWine)) << onWine.err;
    for (const char* window : {"start-window", "editor"}) {
        std::string file = std::string(window) + ".png";
        Picture a = decode(dir / "linux" / "shots" / file), b = decode(dir / "wine" / "shots" / file);
        double share = differingShare(a, b, kWindowLevels, dir / (std::string(window) + "-side-by-side.png"));
        report(std::string("western desktop: ") + window + " (> 25 levels)", share);
        EXPECT_LE(share, kWindowShare) << window;
    }
}

TEST_F(WineTest, SeamProbePassesOnWine)
{
    fs::path dir = root() / "seam-probe";
    fs::create_directories(dir);
    Outcome probe = runIn(dir, "LANG=C.UTF-8", "wine " + quoted(VK_SEAM_PROBE), {"."});
    EXPECT_EQ(probe.status, 0) << probe.out << probe.err;
    EXPECT_NE(probe.out.find("ok   the trim tool trims this process"), std::string::npos) << probe.out;
}

} // namespace
