// The shipped programs run as a user runs them: as processes of their own,
// judged by their exit status, the lines they print and the files they
// write. In-process tests never see what happens after main returns (exit
// routines, static destruction); these do, and in the sanitizer build any
// report the process makes on its way out fails them.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    // -1 remains only when the pipes could not be made; a child that cannot enter the folder exits
    // 126, and one whose execve returns exits 127, both before the program itself runs.
    int status = -1;  // the exit status, or 128 + signal when killed
    std::string out, err;
};

// Runs program with args in folder, without a display unless one is given,
// and collects what it prints. A run that takes longer than a minute is
// killed: its status then says so.
Outcome runProgram(const std::string& program, const std::vector<std::string>& args, const fs::path& folder,
                   const std::vector<std::string>& extraEnv = {})
{
    // The child gets a copy of this process's environment without DISPLAY and VELKARO_BACKEND, so
    // a run has no display and uses the default backend unless extraEnv, appended after the copy,
    // puts either back.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "VELKARO_BACKEND=", 16) != 0)
            env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());

    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return {};
    // In the child, stdout and stderr become the pipes' write ends, and all four original
    // descriptors are closed, so the pipes stay open only through the program's own stdout and
    // stderr.
    pid_t child = fork();
    if (child == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]), close(outPipe[1]), close(errPipe[0]), close(errPipe[1]);
        // Relative paths the program writes, such as out/velkaro.png, land inside folder.
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        // The strings pointed to here stay valid in the child until execve replaces its image;
        // argv[0] is the program path as given.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    // The parent must drop its write ends, or the reads below would never see end of file while
    // the parent itself still held a writer.
    close(outPipe[1]);
    close(errPipe[1]);
    Outcome o;
    // Both pipes are drained in one loop, so a child that fills one pipe while the parent waits on
    // the other cannot stall.
    std::array<pollfd, 2> fds{pollfd{outPipe[0], POLLIN, 0}, pollfd{errPipe[0], POLLIN, 0}};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int open = 2;
    // open counts the pipes not yet at end of file; a pipe whose read returns 0 or fails is closed
    // and set to -1, which poll then ignores.
    while (open > 0) {
        // The one-second timeout lets the deadline be checked even while the child prints nothing;
        // an interrupted poll just goes round again.
        if (poll(fds.data(), fds.size(), 1000) < 0 && errno != EINTR)
            break;
        for (size_t i = 0; i < fds.size(); ++i) {
            // POLLHUP counts too: a pipe whose writer has closed may report only a hang-up, and
            // the read that follows returns 0 and ends it.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? o.out : o.err).append(buffer, size_t(n));
            }
        }
        // Past the minute the child is killed and the loop left; waitpid then sees the signal, so
        // the status is 128 + 9 = 137.
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            break;
        }
    }
    for (pollfd& f : fds)
        if (f.fd >= 0)
            close(f.fd);
    int wait = 0;
    waitpid(child, &wait, 0);
    // A normal exit(2) gives 2; a death by SIGSEGV gives 128 + 11 = 139.
    o.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
    return o;
}

// Splits at newlines: "a\nb\n" gives {"a", "b"} and "a\nb" the same, while empty text gives no
// lines.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// What a process must never print on its way, whatever its status.
void expectNoFaultReport(const Outcome& o)
{
    // Only stderr is searched; any one mark found fails the test and prints the whole of stderr.
    for (const char* mark : {"Sanitizer", "runtime error:", "double free", "free(): ", "corrupted", "Aborted",
                             "terminate called", "Segmentation"})
        EXPECT_EQ(o.err.find(mark), std::string::npos) << "stderr:\n" << o.err;
}

struct PictureFacts {
    std::string format;  // "PNG", "JPEG", "BMP" or "?"
    int width = 0, height = 0;
    // The defaulted comparison checks all three fields, and the operator<< below lets gtest print
    // a mismatch as, for example, PNG 160x248.
    bool operator==(const PictureFacts&) const = default;
};
std::ostream& operator<<(std::ostream& out, const PictureFacts& p)
{
    return out << p.format << " " << p.width << "x" << p.height;
}

// Reads n bytes, most significant first: the two bytes 0x00 0xA0 give 160.
uint32_t bigEndian(const unsigned char* p, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = v << 8 | p[i];
    return v;
}

// The format and size a picture file's header gives, read straight from its
// bytes so that the check does not go through the code it checks.
PictureFacts pictureFacts(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as no bytes and falls through to "?".
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    // After the eight-byte PNG signature, the IHDR chunk holds width at offset 16 and height at
    // 20, each four bytes big-endian, so more than 24 bytes are required.
    if (b.size() > 24 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0)
        return {"PNG", int(bigEndian(&b[16], 4)), int(bigEndian(&b[20], 4))};
    if (b.size() > 26 && b[0] == 'B' && b[1] == 'M') {
        // BMP fields are little-endian: width at 18, height at 22; a negative height marks
        // top-down rows, hence the absolute value.
        auto le32 = [&](size_t at) { return int32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24); };
        return {"BMP", le32(18), std::abs(le32(22))};
    }
    if (b.size() > 4 && b[0] == 0xFF && b[1] == 0xD8) {
        // Walks the JPEG segments after the start marker, each an 0xFF marker and a two-byte
        // length that counts itself; i + 9 < size keeps the reads up to i + 8 in bounds, and a
        // byte other than 0xFF ends the walk with "?".
        for (size_t i = 2; i + 9 < b.size();) {
            if (b[i] != 0xFF)
                break;
            unsigned marker = b[i + 1];
            size_t length = bigEndian(&b[i + 2], 2);
            // Markers 0xC0 to 0xC3 start a frame: after the length and a precision byte, height
            // sits at +5 and width at +7.
            if (marker >= 0xC0 && marker <= 0xC3)
                return {"JPEG", int(bigEndian(&b[i + 7], 2)), int(bigEndian(&b[i + 5], 2))};
            i += 2 + length;
        }
    }
    return {"?", 0, 0};
}

// A fresh temporary folder per instance, removed with everything in it on destruction; errors
// while removing are ignored.
class Folder {
public:
    Folder()
    {
        std::string pattern = (fs::temp_directory_path() / "vk-process-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place and creates the folder; when it fails m_path stays
        // empty.
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

const std::string kVelkaro = VK_VELKARO_EXE;
const std::string kControls = VK_CONTROLS_EXE;
const std::string kTrimTool = VK_TRIM_EXE;
const fs::path kPhoto = fs::path(VK_TEST_DATA_DIR) / "pictures" / "baseline.jpg";

// The framed picture is 160 by 248; the JPEG and BMP cases below expect the same size in their own
// formats.
constexpr PictureFacts kFramed{"PNG", 160, 248};

struct BatchCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    // An empty list means stdout must be empty, except for the help case, which checks only the
    // start.
    std::vector<std::string> out;                             // every line printed, in order
    std::string errStart;                                     // stderr starts with this ("" = prints nothing)
    std::vector<std::pair<std::string, PictureFacts>> files;  // written, with their header
};

// Each command the README documents for the picture tool, and each error it
// documents, in a folder of its own without a display.
TEST(ShippedPrograms, TheBatchCommandsEndWithTheirStatusLinesAndFiles)
{
    const std::string photo = kPhoto.string();
    const std::vector<BatchCase> cases = {
        {"run.sh without a display", {"--headless", "--screenshots", "out/screenshots"}, 0,
         {"velkaro: saved the start window to out/screenshots/start-window.png",
          "velkaro: saved the editor to out/screenshots/editor.png",
          "velkaro: saved the picture to out/velkaro.png"},
         "",
         {{"out/velkaro.png", kFramed},
          {"out/screenshots/start-window.png", {"PNG", 253, 127}},
          {"out/screenshots/editor.png", {"PNG", 226, 388}}}},
        {"no arguments and no display", {}, 0, {"velkaro: saved the picture to out/velkaro.png"}, "",
         {{"out/velkaro.png", kFramed}}},
        {"photo, style and a JPEG", {"--photo", photo, "--style", "3", "--out", "framed.jpg"}, 0,
         {"velkaro: saved the picture to framed.jpg"}, "", {{"framed.jpg", {"JPEG", 160, 248}}}},
        {".jpeg in capitals", {"--style", "5", "--out", "framed.JPEG"}, 0,
         {"velkaro: saved the picture to framed.JPEG"}, "", {{"framed.JPEG", {"JPEG", 160, 248}}}},
        {"PNG", {"--photo", photo, "--out", "framed.png"}, 0, {"velkaro: saved the picture to framed.png"}, "",
         {{"framed.png", kFramed}}},
        {"BMP", {"--style", "1", "--out", "framed.bmp"}, 0, {"velkaro: saved the picture to framed.bmp"}, "",
         {{"framed.bmp", {"BMP", 160, 248}}}},
        {"any other name is BMP", {"--out", "framed.picture"}, 0,
         {"velkaro: saved the picture to framed.picture"}, "", {{"framed.picture", {"BMP", 160, 248}}}},
        {"a photo that is not there", {"--photo", "missing.jpg"}, 1, {},
         "velkaro: the change picture step failed: 无法打开图片文件： ", {}},
        {"a photo that is no picture", {"--photo", VK_TEST_DATA_DIR "/pictures/not_a_picture.png"}, 1, {},
         "velkaro: the change picture step failed: 无法打开图片文件： ", {}},
        {"an output that cannot be written", {"--out", "no such folder/x.png"}, 1, {},
         "velkaro: the save picture step failed: 无法保存图片文件： ", {}},
        {"a style outside 0 to 5", {"--style", "6"}, 2, {},
         "velkaro: --style takes a number from 0 to 5, not \"6\"\nusage: velkaro", {}},
        {"an unknown argument", {"--frame", "3"}, 2, {}, "velkaro: unknown argument: --frame\nusage: velkaro", {}},
        {"a value missing", {"--out"}, 2, {}, "velkaro: --out needs a value\nusage: velkaro", {}},
        {"help", {"--help"}, 0, {}, "", {}},
        {"the skinned gallery", {"--gallery", "--headless"}, 0, {"velkaro: saved the gallery to velkaro-gallery.png"},
         "", {{"velkaro-gallery.png", {"PNG", 0, 0}}}},
        {"the skinned gallery to a file", {"--gallery", "--headless", "--screenshot", "g.png"}, 0,
         {"velkaro: saved the gallery to g.png"}, "", {{"g.png", {"PNG", 0, 0}}}},
    };
    // Each case runs in a new folder, so files left by one case cannot satisfy another's checks.
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        Outcome o = runProgram(kVelkaro, c.args, folder.path());
        EXPECT_EQ(o.status, c.status) << "stderr:\n" << o.err;
        expectNoFaultReport(o);
        if (c.name == std::string("help"))
            EXPECT_EQ(o.out.rfind("usage: velkaro", 0), 0u) << o.out;
        else
            EXPECT_EQ(linesOf(o.out), c.out);
        if (c.errStart.empty())
            EXPECT_EQ(o.err, "");
        else
            EXPECT_EQ(o.err.rfind(c.errStart, 0), 0u) << o.err;
        for (const auto& [name, expected] : c.files) {
            PictureFacts facts = pictureFacts(folder.path() / name);
            // A width of 0 in the expectation means only the format is checked, as for the gallery
            // pictures whose size is not fixed here.
            if (expected.width == 0)
                EXPECT_EQ(facts.format, expected.format) << name;
            else
                EXPECT_EQ(facts, expected) << name;
        }
        // A failing run must also leave the default output absent, whatever output it was asked
        // for.
        if (c.status != 0)
            EXPECT_FALSE(fs::exists(folder.path() / "out" / "velkaro.png")) << "a failed run saves no picture";
    }
}

// A failing open names the file as the user gave it on this host, with the
// reason in the message's language.
TEST(ShippedPrograms, AFailedOpenSaysWhichFileAndWhyInOneLanguage)
{
    Folder folder;
    // photo.jpg is never created in the new folder, so opening it fails and the message names that
    // absolute path.
    Outcome o = runProgram(kVelkaro, {"--photo", (folder.path() / "photo.jpg").string()}, folder.path());
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "velkaro: the change picture step failed: 无法打开图片文件： " + (folder.path() / "photo.jpg").string() +
                         " 找不到这个文件。\n");
}

TEST(ShippedPrograms, TheControlsGallerySavesItsPicture)
{
    Folder folder;
    // Both runs share one folder; each expects only its own file name on stdout.
    for (const auto& [args, file] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{}, "velkaro-controls.png"}, {{"--headless", "--screenshot", "c.png"}, "c.png"}}) {
        Outcome o = runProgram(kControls, args, folder.path());
        EXPECT_EQ(o.status, 0) << o.err;
        expectNoFaultReport(o);
        EXPECT_EQ(linesOf(o.out), std::vector<std::string>{"velkaro-controls: saved the gallery to " + file});
        EXPECT_EQ(pictureFacts(folder.path() / file).format, "PNG");
    }
    Outcome bad = runProgram(kControls, {"--bogus"}, folder.path());
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err.rfind("usage: velkaro-controls", 0), 0u) << bad.err;
}

// The trim tool never complains: whatever pid it is given it ends quietly,
// and the process it trims goes on running.
TEST(ShippedPrograms, TheTrimToolEndsQuietlyForAnyPid)
{
    Folder folder;
    // A child that waits in pause until signalled gives the trim tool a live pid to work on.
    pid_t sleeper = fork();
    if (sleeper == 0) {
        pause();
        _exit(0);
    }
    ASSERT_GT(sleeper, 0);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {std::to_string(sleeper)}, {"999999999"}, {"0"}, {"-5"}, {"12abc"}, {}, {"1", "2"}}) {
        SCOPED_TRACE(args.empty() ? "no argument" : args.front());
        Outcome o = runProgram(kTrimTool, args, folder.path());
        EXPECT_EQ(o.status, 0);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, "");
    }
    // Signal 0 only checks that the process exists; it delivers nothing.
    EXPECT_EQ(kill(sleeper, 0), 0) << "the trimmed process still runs";
    kill(sleeper, SIGKILL);
    // Reaping the killed child keeps it from lingering as a zombie for the rest of the test run.
    waitpid(sleeper, nullptr, 0);
}

} // namespace
