// Files dropped from the desktop: which window receives WM_DROPFILES (the
// one that accepts files, or its nearest accepting ancestor; nobody when
// none does), and what DragQueryFile, DragQueryPoint and DragFinish read
// from the HDROP, which is CF_HDROP memory a program may also read itself.
#include "../user/fixture.h"

#include "backend/uri_list.h"
#include "shell/drop_files.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

using namespace vktest;
namespace vt = velkaro::testing;

namespace {

// What a window's WM_DROPFILES carried, read the way programs read it.
struct Drop {
    HWND window = nullptr;
    std::vector<std::string> names;
    POINT pt{};
    BOOL inClient = FALSE;
    LPARAM lParam = -1;
};

std::vector<std::string> namesOf(HDROP drop)
{
    std::vector<std::string> names;
    UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
        UINT len = DragQueryFileA(drop, i, nullptr, 0);
        std::string name(len + 1, '\0');
        EXPECT_EQ(DragQueryFileA(drop, i, name.data(), len + 1), len);
        name.resize(len);
        names.push_back(name);
    }
    return names;
}

Handler dropTaker(std::vector<Drop>& drops)
{
    return [&drops](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, bool& handled) -> LRESULT {
        if (msg != WM_DROPFILES)
            return 0;
        HDROP drop = reinterpret_cast<HDROP>(wp);
        Drop d;
        d.window = hwnd;
        d.names = namesOf(drop);
        d.inClient = DragQueryPoint(drop, &d.pt);
        d.lParam = lp;
        DragFinish(drop);
        drops.push_back(d);
        handled = true;
        return 0;
    };
}

// An HDROP made by hand, as a program puts CF_HDROP on the clipboard.
HGLOBAL handMadeDrop(const std::vector<std::u16string>& names, POINT pt, BOOL nonClient)
{
    size_t bytes = sizeof(DROPFILES) + 2;
    for (const auto& n : names)
        bytes += (n.size() + 1) * 2;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    DROPFILES head{sizeof(DROPFILES), pt, nonClient, TRUE};
    std::memcpy(p, &head, sizeof head);
    size_t at = sizeof head;
    for (const auto& n : names) {
        std::memcpy(p + at, n.c_str(), (n.size() + 1) * 2);
        at += (n.size() + 1) * 2;
    }
    GlobalUnlock(h);
    return h;
}

class DropFilesTest : public UserTest {};

TEST_F(DropFilesTest, TheAcceptingWindowOrItsNearestAcceptingAncestorReceivesTheFiles)
{
    std::vector<Drop> drops;
    HWND top = make(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, dropTaker(drops));
    HWND plain = make(WS_CHILD | WS_VISIBLE, 10, 10, 100, 80, top, dropTaker(drops));
    HWND taker = make(WS_CHILD | WS_VISIBLE, 150, 10, 100, 80, top, dropTaker(drops));
    HWND disabledChild = make(WS_CHILD | WS_VISIBLE | WS_DISABLED, 10, 110, 100, 80, top, dropTaker(drops));
    DragAcceptFiles(top, TRUE);
    DragAcceptFiles(taker, TRUE);
    EXPECT_TRUE(GetWindowLongA(taker, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    EXPECT_FALSE(GetWindowLongA(plain, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);

    struct Case {
        POINT at;
        HWND expected;
        POINT clientPt;
    } cases[] = {
        {{120, 120}, top, {20, 20}},    // over a child that does not accept: its parent takes it
        {{270, 125}, taker, {20, 15}},  // a child that accepts takes it itself
        {{130, 230}, top, {30, 130}},   // a disabled child is passed through
        {{390, 290}, top, {290, 190}},  // the parent's own client area
    };
    for (const Case& c : cases) {
        drops.clear();
        EXPECT_TRUE(vt::dropFiles(c.at, {"/tmp/one.jpg", "/tmp/two words.png"}));
        vt::pumpUntilIdle();
        ASSERT_EQ(drops.size(), 1u) << c.at.x << "," << c.at.y;
        EXPECT_EQ(drops[0].window, c.expected);
        // Host paths reach the program in their Windows form.
        EXPECT_EQ(drops[0].names, (std::vector<std::string>{"C:\\tmp\\one.jpg", "C:\\tmp\\two words.png"}));
        EXPECT_TRUE(drops[0].inClient);
        EXPECT_EQ(drops[0].pt.x, c.clientPt.x);
        EXPECT_EQ(drops[0].pt.y, c.clientPt.y);
        EXPECT_EQ(drops[0].lParam, 0);
    }
    (void)disabledChild;
}

TEST_F(DropFilesTest, NoAcceptingWindowMeansTheDropIsRefusedAndNothingArrives)
{
    std::vector<Drop> drops;
    HWND top = make(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, dropTaker(drops));
    vt::MessageSpy spy;
    EXPECT_FALSE(vt::dropFiles(POINT{150, 150}, {"/tmp/a.jpg"}));
    DragAcceptFiles(top, TRUE);
    DragAcceptFiles(top, FALSE); // stopping counts as never having started
    EXPECT_FALSE(vt::dropFiles(POINT{150, 150}, {"/tmp/a.jpg"}));
    EXPECT_FALSE(vt::dropFiles(POINT{900, 700}, {"/tmp/a.jpg"})); // the bare desktop
    // A window that accepts files but is disabled (a modal box is up) refuses.
    DragAcceptFiles(top, TRUE);
    EnableWindow(top, FALSE);
    EXPECT_FALSE(vt::dropFiles(top, {"/tmp/a.jpg"}));
    EnableWindow(top, TRUE);
    // Nothing to name is no drop either.
    vt::dropFiles(top, {});
    vt::pumpUntilIdle();
    EXPECT_TRUE(drops.empty());
    EXPECT_EQ(spy.count(WM_DROPFILES), 0u);
}

TEST_F(DropFilesTest, ADropOnTheFrameGivesScreenCoordinatesAndFalse)
{
    std::vector<Drop> drops;
    HWND top = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr, dropTaker(drops));
    DragAcceptFiles(top, TRUE);
    RECT client;
    GetClientRect(top, &client);
    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    ASSERT_GT(origin.y, 105) << "the window needs a caption above its client area";
    EXPECT_TRUE(vt::dropFiles(POINT{200, 104}, {"/tmp/a.jpg"}));
    vt::pumpUntilIdle();
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_FALSE(drops[0].inClient);
    EXPECT_EQ(drops[0].pt.x, 200);
    EXPECT_EQ(drops[0].pt.y, 104);
}

TEST_F(DropFilesTest, DragQueryFileCountsMeasuresCopiesAndCutsAtACharacter)
{
    HGLOBAL mem = vk::shell::makeDropFiles({"C:\\a.jpg", "C:\\照片\\猫.png", "C:\\b"}, POINT{5, 6}, false);
    ASSERT_NE(mem, nullptr);
    HDROP drop = static_cast<HDROP>(mem);
    EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 3u);
    const std::string second = "C:\\照片\\猫.png";
    EXPECT_EQ(DragQueryFileA(drop, 1, nullptr, 0), second.size()); // no NUL counted

    struct Case {
        UINT index;
        UINT cch;
        UINT returned;
        std::string text;
    } cases[] = {
        {0, 100, 8, "C:\\a.jpg"},
        {0, 9, 8, "C:\\a.jpg"},              // exactly room for the NUL
        {0, 5, 4, "C:\\a"},                   // cut, still NUL-terminated
        {1, 100, UINT(second.size()), second},
        {1, 7, 6, "C:\\照"},
        {1, 5, 3, "C:\\"},                    // "照" does not fit whole: cut before it
        {1, 1, 0, ""},
        {2, 100, 4, "C:\\b"},
    };
    for (const Case& c : cases) {
        char buf[128];
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(DragQueryFileA(drop, c.index, buf, c.cch), c.returned) << c.index << "/" << c.cch;
        EXPECT_EQ(std::string(buf), c.text) << c.index << "/" << c.cch;
    }
    WCHAR wide[16];
    EXPECT_EQ(DragQueryFileW(drop, 1, nullptr, 0), 11u);
    EXPECT_EQ(DragQueryFileW(drop, 1, wide, 16), 11u);
    EXPECT_EQ(wide[3], 0x7167); // 照
    // An index past the end reads nothing.
    char buf[8] = "keep";
    EXPECT_EQ(DragQueryFileA(drop, 3, buf, sizeof buf), 0u);
    EXPECT_STREQ(buf, "keep");

    // The memory is CF_HDROP's layout.
    auto* head = static_cast<DROPFILES*>(GlobalLock(mem));
    EXPECT_EQ(head->pFiles, sizeof(DROPFILES));
    EXPECT_EQ(head->pt.x, 5);
    EXPECT_FALSE(head->fWide);
    EXPECT_STREQ(reinterpret_cast<const char*>(head) + head->pFiles, "C:\\a.jpg");
    GlobalUnlock(mem);
    DragFinish(drop);
    EXPECT_EQ(GlobalSize(mem), 0u) << "DragFinish frees the memory";
    DragFinish(drop); // twice is harmless
}

TEST_F(DropFilesTest, AWideHandMadeListAndBrokenHandlesAreReadSafely)
{
    HGLOBAL wide = handMadeDrop({u"C:\\x.bmp", u"C:\\数据.gif"}, POINT{40, 50}, TRUE);
    HDROP drop = static_cast<HDROP>(wide);
    EXPECT_EQ(namesOf(drop), (std::vector<std::string>{"C:\\x.bmp", "C:\\数据.gif"}));
    POINT pt{};
    EXPECT_FALSE(DragQueryPoint(drop, &pt)); // fNC: outside the client area
    EXPECT_EQ(pt.x, 40);
    DragFinish(drop);

    // A header that points past its block, a block too small, and no handle
    // at all read as no files.
    HGLOBAL bad = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + 4);
    auto* head = static_cast<DROPFILES*>(GlobalLock(bad));
    head->pFiles = 4096;
    GlobalUnlock(bad);
    HGLOBAL tiny = GlobalAlloc(GMEM_MOVEABLE, 3);
    for (HGLOBAL h : {bad, tiny, HGLOBAL(nullptr)}) {
        EXPECT_EQ(DragQueryFileA(static_cast<HDROP>(h), 0xFFFFFFFF, nullptr, 0), 0u);
        EXPECT_FALSE(DragQueryPoint(static_cast<HDROP>(h), &pt));
    }
    // A list whose last name runs off the block's end stops before it.
    HGLOBAL cut = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + 6);
    head = static_cast<DROPFILES*>(GlobalLock(cut));
    head->pFiles = sizeof(DROPFILES);
    std::memcpy(reinterpret_cast<char*>(head) + sizeof(DROPFILES), "ab\0cde", 6);
    GlobalUnlock(cut);
    EXPECT_EQ(namesOf(static_cast<HDROP>(cut)), std::vector<std::string>{"ab"});
    for (HGLOBAL h : {bad, tiny, cut})
        GlobalFree(h);
}

TEST(UriList, LocalFilesAreTakenFromAListAndWrittenBack)
{
    const std::string list =
        "# a comment line\r\n"
        "file:///tmp/plain.jpg\r\n"
        "file://localhost/tmp/with%20space.png\n"
        "file://thishost/home/u/%E7%8C%AB.jpg\r\n"
        "file://elsewhere/tmp/remote.jpg\r\n"
        "http://example.com/x.jpg\r\n"
        "file:///tmp/nul%00name\r\n"
        "file:///tmp/bad%zzescape\r\n"
        "FILE:/tmp/short-form.gif\r\n"
        "\r\n";
    EXPECT_EQ(vk::filesFromUriList(list, "thishost"),
              (std::vector<std::string>{"/tmp/plain.jpg", "/tmp/with space.png", "/home/u/猫.jpg", "/tmp/short-form.gif"}));
    const std::vector<std::string> files{"/tmp/a b#c%d.png", "/home/照片/x.jpg"};
    const std::string written = vk::uriListFromFiles(files);
    EXPECT_EQ(written.substr(0, 33), "file:///tmp/a%20b%23c%25d.png\r\nfi");
    EXPECT_EQ(vk::filesFromUriList(written, ""), files);
}

} // namespace
