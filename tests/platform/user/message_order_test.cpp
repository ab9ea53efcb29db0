// The orders in which windows receive their messages when they are created,
// shown, activated, hidden and destroyed.
#include "fixture.h"

using namespace vktest;
using velkaro::testing::MessageSpy;

namespace {

// Each test records messages with a spy, reduces them with idsFor to one window's lifecycle
// messages in arrival order, and compares that sequence with an expected list. Because of the
// filter, other traffic such as mouse, timer or paint messages cannot disturb the comparison. A
// message id outside kLifecycle never reaches a comparison, so adding one here changes every
// expectation that would see it.
const std::vector<UINT> kLifecycle = {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
                                      WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_ACTIVATEAPP,
                                      WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_NCPAINT,
                                      WM_ERASEBKGND, WM_DESTROY, WM_NCDESTROY};

// Keeps the order the spy recorded and drops messages to other windows and ids not in kLifecycle;
// a window that got none of them gives an empty vector.
std::vector<UINT> idsFor(const MessageSpy& spy, HWND hwnd)
{
    std::vector<UINT> out;
    for (const auto& m : spy.messages())
        if (m.hwnd == hwnd && std::find(kLifecycle.begin(), kLifecycle.end(), m.message) != kLifecycle.end())
            out.push_back(m.message);
    return out;
}

} // namespace

TEST_F(UserTest, CreationAsksMinMaxOnlyForOverlappedAndSizingWindows)
{
    struct Case {
        DWORD style;
        bool minmax;
    } cases[] = {
        {WS_OVERLAPPEDWINDOW, true},
        {WS_POPUP, false},
        {WS_POPUP | WS_THICKFRAME, true},
        {WS_POPUP | WS_CAPTION, false},
    };
    for (const Case& c : cases) {
        MessageSpy spy;
        HWND h = make(c.style, 10, 10, 200, 150);
        std::vector<UINT> expected = {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE};
        // WM_GETMINMAXINFO goes first when expected, so WS_POPUP | WS_THICKFRAME expects six ids,
        // while plain WS_POPUP and WS_POPUP | WS_CAPTION expect the five-id list.
        if (c.minmax)
            expected.insert(expected.begin(), WM_GETMINMAXINFO);
        EXPECT_EQ(idsFor(spy, h), expected) << std::hex << c.style;
    }
}

TEST_F(UserTest, ShowingATopLevelWindowActivatesItBeforeItsFirstErase)
{
    // Another program is made active first, so showing the new window must send WM_ACTIVATEAPP;
    // pumping settles that switch before the spy starts recording.
    velkaro::testing::activateOtherProgram();
    velkaro::testing::pumpUntilIdle();
    MessageSpy spy;
    HWND h = make(WS_POPUP | WS_VISIBLE | WS_BORDER, 50, 50, 200, 100);
    // Activation, focus, WM_NCPAINT and WM_ERASEBKGND all come between WM_WINDOWPOSCHANGING and
    // WM_WINDOWPOSCHANGED.
    std::vector<UINT> expected = {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                                  WM_WINDOWPOSCHANGING, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS,
                                  WM_NCPAINT, WM_ERASEBKGND, WM_WINDOWPOSCHANGED};
    EXPECT_EQ(idsFor(spy, h), expected);
    EXPECT_EQ(GetActiveWindow(), h);
    EXPECT_EQ(GetFocus(), h);
}

TEST_F(UserTest, ShowingWithoutBorderStillSendsNcPaintBeforeTheBackground)
{
    // Win32 sends a frameless pop-up WM_NCPAINT too.
    MessageSpy spy;
    HWND h = make(WS_POPUP, 50, 50, 200, 100);
    // SW_SHOWNA shows without activating, which is why no WM_ACTIVATE is expected below.
    ShowWindow(h, SW_SHOWNA);
    auto ids = idsFor(spy, h);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), UINT(WM_NCPAINT)), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), UINT(WM_ERASEBKGND)), 1);
    // Comparing the iterators checks order: the first WM_NCPAINT must come before the first
    // WM_ERASEBKGND.
    EXPECT_LT(std::find(ids.begin(), ids.end(), UINT(WM_NCPAINT)), std::find(ids.begin(), ids.end(), UINT(WM_ERASEBKGND)));
    EXPECT_EQ(std::count(ids.begin(), ids.end(), UINT(WM_ACTIVATE)), 0);
}

TEST_F(UserTest, HidingTheActiveWindowDeactivatesTheProgramAfterThePositionMessages)
{
    HWND h = make(WS_POPUP | WS_VISIBLE, 50, 50, 200, 100);
    velkaro::testing::pumpUntilIdle();
    ASSERT_EQ(GetActiveWindow(), h);
    MessageSpy spy(h);
    ShowWindow(h, SW_HIDE);
    // Unlike showing, deactivation follows WM_WINDOWPOSCHANGED, with WM_ACTIVATEAPP after
    // WM_ACTIVATE and the loss of focus last.
    std::vector<UINT> expected = {WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_NCACTIVATE,
                                  WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS};
    EXPECT_EQ(idsFor(spy, h), expected);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(UserTest, DestructionSendsDestroyTopDownAndNcDestroyBottomUp)
{
    HWND parent = make(WS_POPUP | WS_VISIBLE, 50, 50, 200, 100);
    HWND child = make(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, parent);
    HWND grandchild = make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, child);
    MessageSpy spy;
    DestroyWindow(parent);
    std::vector<std::pair<HWND, UINT>> got;
    for (const auto& m : spy.messages())
        if (m.message == WM_DESTROY || m.message == WM_NCDESTROY)
            got.push_back({m.hwnd, m.message});
    std::vector<std::pair<HWND, UINT>> expected = {
        {parent, WM_DESTROY},       {child, WM_DESTROY},   {grandchild, WM_DESTROY},
        {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY},
    };
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(grandchild));
}

TEST_F(UserTest, TimersPropertiesAndCaptureOfADeadWindowAreGone)
{
    HWND h = make(WS_POPUP | WS_VISIBLE, 50, 50, 200, 100);
    SetTimer(h, 7, 20, nullptr);
    SetPropA(h, "Hw_lbID", reinterpret_cast<HANDLE>(3));
    SetCapture(h);
    DestroyWindow(h);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetPropA(h, "Hw_lbID"), nullptr);
    // KillTimer returning false shows that timer 7 is gone; advancing the clock well past its 20
    // ms period then checks that no WM_TIMER is delivered.
    EXPECT_FALSE(KillTimer(h, 7));
    MessageSpy spy;
    velkaro::testing::advanceClock(100);
    EXPECT_EQ(spy.count(WM_TIMER), 0u);
}

TEST_F(UserTest, AWindowDestroyedInsideItsOwnHandlerIsSafe)
{
    bool after = false;
    HWND h = make(WS_POPUP | WS_VISIBLE, 100, 100, 100, 100, nullptr,
                  [&](HWND hwnd, UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
                      if (msg == WM_LBUTTONDOWN) {
                          DestroyWindow(hwnd);
                          // Checked inside the handler once DestroyWindow has returned: the handle
                          // must already be invalid, and GetWindowLongA must return 0 and set
                          // ERROR_INVALID_WINDOW_HANDLE.
                          after = !IsWindow(hwnd) && GetWindowLongA(hwnd, GWL_STYLE) == 0 &&
                                  GetLastError() == ERROR_INVALID_WINDOW_HANDLE;
                          handled = true;
                      }
                      return 0;
                  });
    velkaro::testing::pumpUntilIdle();
    // Screen point (150, 150) lies inside the 100x100 window at (100, 100), so the click delivers
    // WM_LBUTTONDOWN to it.
    velkaro::testing::click(150, 150);
    velkaro::testing::pumpUntilIdle();
    EXPECT_TRUE(after);
    EXPECT_FALSE(IsWindow(h));
}
