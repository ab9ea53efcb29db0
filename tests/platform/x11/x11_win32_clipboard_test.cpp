// The clipboard and PRIMARY on a real X server, with xclip as the other
// program: what the program copies, xclip pastes (text in its UTF-8 and
// Latin-1 forms, a picture as PNG, a large text in INCR pieces); what xclip
// copies, the program pastes; when xclip takes the clipboard the program's
// data is gone, and when xclip goes away, or never answers, the program
// reads nothing and carries on.
#include "x11_test_support.h"

#include "backend/backend.h"
#include "user/clipboard_formats.h"
#include "user/primary_selection.h"

#include <windows.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Clock = std::chrono::steady_clock;

// Exercises the program's clipboard and PRIMARY selection against xclip on the X server named by
// DISPLAY. run spawns xclip with piped input and output and, while waiting for it to exit, keeps
// pumping the program's messages and backend events, because the program answers xclip's requests
// only from that loop. xclipCopies starts a long-lived xclip owner and waits until the server
// reports it as the new selection owner. The fixture records such owners' pids, exited forgets a
// pid once it has been reaped, and TearDown stops whatever remains. Pictures are checked by
// building a known 32-bit DIB from colourAt and reading it back with dibRows; kProcessLimitMs
// bounds every wait on a child or on an owner change.
constexpr int kProcessLimitMs = 20000;

// Drains every queued message and then waits briefly on the backend for window-system events, so
// each call makes progress on both sides.
void pumpOnce()
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    vk::backend().waitEvents(5);
}

// A child process with its standard input and output on pipes.
struct Child {
    pid_t pid = -1;
    int in = -1;  // we write its input here
    int out = -1; // and read its output here
};

// If a pipe cannot be created, a default Child is returned, with pid and both descriptors at -1.
Child spawn(const std::vector<std::string>& args)
{
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0)
        return {};
    Child c;
    c.pid = fork();
    // In the child the pipe ends become stdin and stdout and all four originals are closed, so the
    // parent's closing of its write end gives the child end-of-file; a failed exec exits with 127.
    if (c.pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        close(toChild[0]), close(toChild[1]), close(fromChild[0]), close(fromChild[1]);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    c.in = toChild[1];
    c.out = fromChild[0];
    // Non-blocking ends let run interleave writing, reading and pumping without stalling on either
    // pipe.
    fcntl(c.in, F_SETFL, O_NONBLOCK);
    fcntl(c.out, F_SETFL, O_NONBLOCK);
    return c;
}

// Runs a command to its end, feeding it input and keeping the program's
// window system answering meanwhile (xclip waits on the program). Returns
// its output; exit receives its status (-1 when it had to be stopped).
Bytes run(const std::vector<std::string>& args, const Bytes& input, int* exit = nullptr)
{
    Child c = spawn(args);
    Bytes out;
    size_t fed = 0;
    // Empty input closes stdin at once, so the child sees end-of-file instead of waiting for data.
    if (input.empty()) {
        close(c.in);
        c.in = -1;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(kProcessLimitMs);
    int status = -1;
    for (;;) {
        if (c.in >= 0) {
            ssize_t n = write(c.in, input.data() + fed, input.size() - fed);
            if (n > 0)
                fed += size_t(n);
            // Partial writes advance fed across loop rounds, and stdin is closed as soon as all
            // input has been written.
            if (fed == input.size()) {
                close(c.in);
                c.in = -1;
            }
        }
        unsigned char buf[65536];
        ssize_t n;
        // Reads until the non-blocking pipe is empty, so the child never blocks on a full output
        // pipe.
        while ((n = read(c.out, buf, sizeof buf)) > 0)
            out.insert(out.end(), buf, buf + n);
        int st = 0;
        if (waitpid(c.pid, &st, WNOHANG) == c.pid) {
            // Output written just before exit is drained once more after the child has been
            // reaped.
            while ((n = read(c.out, buf, sizeof buf)) > 0)
                out.insert(out.end(), buf, buf + n);
            // A child ended by a signal reports -1, the same as one killed at the deadline.
            status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            break;
        }
        if (Clock::now() > deadline) {
            kill(c.pid, SIGKILL);
            waitpid(c.pid, &st, 0);
            break;
        }
        // Pumping between rounds lets the program answer xclip's selection requests; without it a
        // paste of the program's clipboard would only end at the deadline.
        pumpOnce();
    }
    if (c.in >= 0)
        close(c.in);
    close(c.out);
    if (exit)
        *exit = status;
    return out;
}

std::string runText(const std::vector<std::string>& args)
{
    Bytes b = run(args, {});
    return std::string(b.begin(), b.end());
}

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

std::string clipboardText()
{
    std::string text = "<none>";
    if (OpenClipboard(nullptr)) {
        if (HANDLE h = GetClipboardData(CF_TEXT)) {
            text = static_cast<const char*>(GlobalLock(h));
            GlobalUnlock(h);
        }
        CloseClipboard();
    }
    return text;
}

void copyBytes(HWND owner, UINT format, const void* data, size_t size)
{
    // An ASSERT in a void helper only returns from the helper, and the calling test carries on.
    ASSERT_TRUE(OpenClipboard(owner));
    // Emptying the clipboard after opening it with owner makes owner the clipboard owner, which
    // the takeover test checks with GetClipboardOwner.
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(h), data, size);
    GlobalUnlock(h);
    SetClipboardData(format, h);
    CloseClipboard();
}

// Red grows by 50 per column and green by 70 per row over a fixed blue of 0x10; for example, (2,
// 3) gives 0x64D210.
uint32_t colourAt(int x, int y) { return uint32_t(x * 50) << 16 | uint32_t(y * 70) << 8 | 0x10; }

Bytes patternDib(int w, int h)
{
    // A header followed by w*h 32-bit pixels and no palette; a 5x4 picture takes 40 + 80 bytes.
    Bytes dib(sizeof(BITMAPINFOHEADER) + size_t(w) * size_t(h) * 4);
    BITMAPINFOHEADER bih{};
    bih.biSize = sizeof bih;
    bih.biWidth = w;
    // With the negative height, row y is stored y*w pixels after the header, the same layout
    // dibRows reads back.
    bih.biHeight = -h; // top-down
    bih.biPlanes = 1;
    bih.biBitCount = 32;
    std::memcpy(dib.data(), &bih, sizeof bih);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = colourAt(x, y);
            std::memcpy(dib.data() + sizeof bih + (size_t(y) * size_t(w) + size_t(x)) * 4, &c, 4);
        }
    return dib;
}

// Pixels of a packed 32-bit DIB from the top, as 0xRRGGBB.
std::vector<uint32_t> dibRows(const Bytes& dib, int& w, int& h)
{
    BITMAPINFOHEADER bih;
    std::memcpy(&bih, dib.data(), sizeof bih);
    w = bih.biWidth;
    h = bih.biHeight < 0 ? -bih.biHeight : bih.biHeight;
    std::vector<uint32_t> px;
    // Any depth other than 32 bits, or too few bytes for w*h pixels, gives an empty vector, which
    // the picture test's size assertion then catches.
    if (bih.biBitCount != 32 || dib.size() < sizeof bih + size_t(w) * size_t(h) * 4)
        return px;
    for (int y = 0; y < h; ++y) {
        // A bottom-up DIB stores the last row first, so the row index is flipped to keep the
        // result top-first.
        int row = bih.biHeight < 0 ? y : h - 1 - y;
        for (int x = 0; x < w; ++x) {
            uint32_t c;
            std::memcpy(&c, dib.data() + sizeof bih + (size_t(row) * size_t(w) + size_t(x)) * 4, 4);
            // The top byte is masked off, so a padding or alpha byte cannot affect the comparison
            // with colourAt.
            px.push_back(c & 0xFFFFFF);
        }
    }
    return px;
}

class X11Clipboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(getenv("DISPLAY")) << "the X11 tests need DISPLAY (scripts/test.sh starts Xvfb)";
        ASSERT_FALSE(vk::backend().isHeadless()) << "VELKARO_BACKEND=x11 is expected for these tests";
        ASSERT_EQ(access("/usr/bin/xclip", X_OK), 0) << "xclip is missing (scripts/deps.sh test installs it)";
        // A hidden Static window serves as the clipboard owner that copyBytes passes to
        // OpenClipboard.
        m_owner = CreateWindowExA(0, "Static", "clip", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_owner, nullptr);
        m_dpy = XOpenDisplay(nullptr);
        ASSERT_NE(m_dpy, nullptr);
    }
    void TearDown() override
    {
        // xclip owners that no test reaped are terminated and waited for, so none keeps holding a
        // selection into the next test.
        for (pid_t p : m_owners) {
            kill(p, SIGTERM);
            waitpid(p, nullptr, 0);
        }
        if (m_dpy)
            XCloseDisplay(m_dpy);
        if (m_owner)
            DestroyWindow(m_owner);
    }

    Window ownerOf(const char* selection)
    {
        return XGetSelectionOwner(m_dpy, XInternAtom(m_dpy, selection, False));
    }

    // xclip copies: it owns the selection, serving it until it loses it.
    pid_t xclipCopies(const std::string& selection, const std::string& target, const Bytes& data)
    {
        // The owner is read before spawning, so the wait below ends only once ownership has
        // actually changed.
        const Window before = ownerOf(selection == "clipboard" ? "CLIPBOARD" : "PRIMARY");
        Child c = spawn({"xclip", "-quiet", "-selection", selection, "-t", target, "-i"});
        size_t fed = 0;
        // Clears O_NONBLOCK so the loop writes all data with blocking writes; a failed write ends
        // the loop early.
        fcntl(c.in, F_SETFL, 0);
        while (fed < data.size()) {
            ssize_t n = write(c.in, data.data() + fed, data.size() - fed);
            if (n <= 0)
                break;
            fed += size_t(n);
        }
        close(c.in);
        close(c.out);
        // The pid is kept so that TearDown can stop this owner if the test does not.
        m_owners.push_back(c.pid);
        const char* name = selection == "clipboard" ? "CLIPBOARD" : "PRIMARY";
        const auto deadline = Clock::now() + std::chrono::milliseconds(kProcessLimitMs);
        while (ownerOf(name) == before && Clock::now() < deadline)
            pumpOnce();
        // The program hears of the takeover as the desktop tells it.
        for (int i = 0; i < 5; ++i)
            pumpOnce();
        return c.pid;
    }

    // Reaps p within the deadline while still pumping, so the program keeps serving or releasing
    // selections meanwhile; returns false if p is still running.
    bool exited(pid_t p)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(kProcessLimitMs);
        while (Clock::now() < deadline) {
            if (waitpid(p, nullptr, WNOHANG) == p) {
                m_owners.erase(std::remove(m_owners.begin(), m_owners.end(), p), m_owners.end());
                return true;
            }
            pumpOnce();
        }
        return false;
    }

    HWND m_owner = nullptr;
    Display* m_dpy = nullptr;
    std::vector<pid_t> m_owners;
};

TEST_F(X11Clipboard, TextTheProgramCopiesIsWhatXclipPastes)
{
    const std::string text = "Zeile 1\r\nGrüße 中文\r\n";
    // The size includes the terminating zero, so readers of CF_TEXT find the end of the text.
    copyBytes(m_owner, CF_TEXT, text.c_str(), text.size() + 1);
    // CRLF comes out as LF; in the STRING form below ü and ß become single Latin-1 bytes, and the
    // two CJK characters, which Latin-1 lacks, become question marks.
    EXPECT_EQ(runText({"xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"}), "Zeile 1\nGrüße 中文\n");
    EXPECT_EQ(runText({"xclip", "-o", "-selection", "clipboard", "-t", "STRING"}), "Zeile 1\nGr\xFC\xDF" "e ??\n");
    const std::string targets = runText({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"});
    for (const char* t : {"TARGETS", "MULTIPLE", "TIMESTAMP", "UTF8_STRING", "STRING", "TEXT", "text/plain;charset=utf-8"})
        EXPECT_NE(targets.find(t), std::string::npos) << t << " in " << targets;
    // Asking for what is not there fails cleanly.
    int status = 0;
    // No picture format is offered for text, so xclip must exit with a non-zero status.
    run({"xclip", "-o", "-selection", "clipboard", "-t", "image/png"}, {}, &status);
    EXPECT_NE(status, 0);
}

TEST_F(X11Clipboard, ALargeTextGoesBothWaysInPieces)
{
    std::string big;
    // Builds text until it reaches 3 MiB (3 << 20 bytes), mixing multibyte characters with lines
    // of varying length.
    for (int i = 0; big.size() < (size_t(3) << 20); ++i)
        big += "line " + std::to_string(i) + " 中文 " + std::string(size_t(i % 50), 'x');
    copyBytes(m_owner, CF_TEXT, big.c_str(), big.size() + 1);
    Bytes pasted = run({"xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"}, {});
    // The sizes are compared first so that a mismatch reports lengths; the content check uses
    // EXPECT_TRUE so a failure does not print megabytes.
    EXPECT_EQ(pasted.size(), big.size());
    EXPECT_TRUE(std::string(pasted.begin(), pasted.end()) == big);

    std::string other = big + " from xclip";
    xclipCopies("clipboard", "UTF8_STRING", bytesOf(other));
    std::string read = clipboardText();
    // No CR is added on the way in because the text holds no line breaks, so the sizes must match
    // exactly.
    EXPECT_EQ(read.size(), other.size());
    EXPECT_TRUE(read == other);
}

TEST_F(X11Clipboard, APictureTheProgramCopiesXclipPastesAsPng)
{
    const Bytes dib = patternDib(5, 4);
    copyBytes(m_owner, CF_DIB, dib.data(), dib.size());
    Bytes png = run({"xclip", "-o", "-selection", "clipboard", "-t", "image/png"}, {});
    ASSERT_GT(png.size(), 8u);
    // The data xclip returned must start with the PNG signature.
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG", 4), 0);
    // Back through the program's own PNG reader as another program's copy.
    xclipCopies("clipboard", "image/png", png);
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    ASSERT_TRUE(OpenClipboard(m_owner));
    HANDLE h = GetClipboardData(CF_DIB);
    ASSERT_NE(h, nullptr);
    const auto* p = static_cast<const unsigned char*>(GlobalLock(h));
    Bytes got(p, p + GlobalSize(h));
    GlobalUnlock(h);
    CloseClipboard();
    int w = 0, hgt = 0;
    std::vector<uint32_t> px = dibRows(got, w, hgt);
    // 5 x 4 = 20 pixels, each compared with the colour patternDib wrote at the same coordinates.
    ASSERT_EQ(px.size(), 20u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(px[size_t(y * 5 + x)], colourAt(x, y)) << x << "," << y;
}

TEST_F(X11Clipboard, XclipsCopyReplacesTheProgramsAndGoesAwayWhenTheProgramCopiesAgain)
{
    const std::string mine = "mine";
    copyBytes(m_owner, CF_TEXT, mine.c_str(), mine.size() + 1);
    EXPECT_EQ(GetClipboardOwner(), m_owner);
    pid_t xclip = xclipCopies("clipboard", "UTF8_STRING", bytesOf("theirs\nline 2"));
    EXPECT_EQ(GetClipboardOwner(), nullptr) << "the program's content went with the takeover";
    // xclip's LF comes back as CRLF in CF_TEXT.
    EXPECT_EQ(clipboardText(), "theirs\r\nline 2");
    // Latin-1 from an older program.
    pid_t latin = xclipCopies("clipboard", "STRING", Bytes{'c', 'a', 'f', 0xE9});
    // The second xclipCopies took the clipboard from the first xclip, which must exit once it has
    // lost the selection.
    EXPECT_TRUE(exited(xclip)) << "xclip stops serving once another owner takes over";
    // The single Latin-1 byte 0xE9 must read back equal to the literal café.
    EXPECT_EQ(clipboardText(), "café");
    // The program copies again: xclip loses the clipboard and ends.
    copyBytes(m_owner, CF_TEXT, mine.c_str(), mine.size() + 1);
    EXPECT_TRUE(exited(latin));
    // Without -t, xclip asks for its default target, which the program serves as the text it has
    // just copied.
    EXPECT_EQ(runText({"xclip", "-o", "-selection", "clipboard"}), "mine");
}

TEST_F(X11Clipboard, AnOwnerThatWentAwayLeavesAnEmptyClipboard)
{
    pid_t xclip = xclipCopies("clipboard", "UTF8_STRING", bytesOf("short-lived"));
    EXPECT_EQ(clipboardText(), "short-lived");
    // SIGKILL gives xclip no chance to hand the selection over itself.
    kill(xclip, SIGKILL);
    EXPECT_TRUE(exited(xclip));
    // With its owner gone, no CF_TEXT is reported and clipboardText falls back to its marker.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_EQ(clipboardText(), "<none>");
    // And the program can copy again at once.
    const std::string again = "again";
    copyBytes(m_owner, CF_TEXT, again.c_str(), again.size() + 1);
    EXPECT_EQ(runText({"xclip", "-o", "-selection", "clipboard"}), "again");
}

TEST_F(X11Clipboard, AnOwnerThatNeverAnswersIsGivenUpOn)
{
    // A client that takes the clipboard and then reads no events.
    Display* silent = XOpenDisplay(nullptr);
    ASSERT_NE(silent, nullptr);
    Window w = XCreateSimpleWindow(silent, DefaultRootWindow(silent), 0, 0, 1, 1, 0, 0, 0);
    // w never reads events, so any request the program sends to this owner goes unanswered.
    XSetSelectionOwner(silent, XInternAtom(silent, "CLIPBOARD", False), w, CurrentTime);
    XSync(silent, False);
    const auto start = Clock::now();
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    // The program must give up on the silent owner within 10 seconds instead of waiting
    // indefinitely.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    // Closing the connection destroys w, which releases the clipboard so the program can own it
    // again.
    XCloseDisplay(silent);
    const std::string mine = "still works";
    copyBytes(m_owner, CF_TEXT, mine.c_str(), mine.size() + 1);
    EXPECT_EQ(runText({"xclip", "-o", "-selection", "clipboard"}), mine);
}

TEST_F(X11Clipboard, PrimaryGoesBothWays)
{
    // The CRLF in the offered text reaches xclip as LF.
    vk::user::offerPrimaryText("selected words\r\n");
    EXPECT_EQ(runText({"xclip", "-o", "-selection", "primary"}), "selected words\n");
    xclipCopies("primary", "UTF8_STRING", bytesOf("their selection"));
    // If no text could be read, the ASSERT below stops the test before the dereference.
    std::optional<std::string> theirs = vk::user::primaryText();
    ASSERT_TRUE(theirs);
    EXPECT_EQ(*theirs, "their selection");
}

} // namespace
