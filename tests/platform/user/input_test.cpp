// Mouse and keyboard input, capture, tracking, timers, subclassing and
// properties on the headless screen.
#include "fixture.h"

#include <windowsx.h>

using namespace vktest;
using velkaro::testing::MessageSpy;

namespace {

// These are globals because a plain window procedure cannot capture; outerProc forwards to the
// procedure it replaced.
WNDPROC g_original = nullptr;
// Records the order in which the procedures saw the test message.
std::vector<std::string> g_chain;

LRESULT CALLBACK outerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_USER + 5)
        g_chain.push_back("outer");
    // Every message, not only the test one, is passed on, so the window keeps working.
    return CallWindowProcA(g_original, hwnd, msg, wp, lp);
}

} // namespace

TEST_F(UserTest, SubclassingChainsThroughSetWindowLongAndCallWindowProc)
{
    HWND h = make(WS_POPUP, 0, 0, 10, 10, nullptr, [](HWND, UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
        if (msg == WM_USER + 5) {
            g_chain.push_back("inner");
            handled = true;
            return 42;
        }
        return 0;
    });
    // Cleared before subclassing, so only this test's entries are compared.
    g_chain.clear();
    // The call returns the previous procedure, which outerProc needs in order to chain to it.
    g_original = reinterpret_cast<WNDPROC>(SetWindowLongA(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(outerProc)));
    ASSERT_NE(g_original, nullptr);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongA(h, GWL_WNDPROC)), outerProc);
    // The inner handler's 42 comes back unchanged through CallWindowProcA and outerProc.
    EXPECT_EQ(SendMessageA(h, WM_USER + 5, 0, 0), 42);
    EXPECT_EQ(g_chain, (std::vector<std::string>{"outer", "inner"}));
    // The original procedure is restored before the window goes away.
    SetWindowLongA(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_original));
}

TEST_F(UserTest, PropertiesAreKeptPerWindowAndNameCaseInsensitively)
{
    HWND a = make(WS_POPUP, 0, 0, 10, 10);
    HWND b = make(WS_POPUP, 0, 0, 10, 10);
    EXPECT_TRUE(SetPropA(a, "Hw_FuID", reinterpret_cast<HANDLE>(1)));
    EXPECT_TRUE(SetPropA(b, "Hw_FuID", reinterpret_cast<HANDLE>(2)));
    // Lower case finds the property that was set as "Hw_FuID".
    EXPECT_EQ(GetPropA(a, "hw_fuid"), reinterpret_cast<HANDLE>(1));
    EXPECT_EQ(GetPropA(b, "Hw_FuID"), reinterpret_cast<HANDLE>(2));
    // Setting a name again replaces its value instead of adding a second entry.
    SetPropA(a, "Hw_FuID", reinterpret_cast<HANDLE>(5));
    // RemovePropA returns the value it removes.
    EXPECT_EQ(RemovePropA(a, "Hw_FuID"), reinterpret_cast<HANDLE>(5));
    EXPECT_EQ(GetPropA(a, "Hw_FuID"), nullptr);
    // Removing the property from a leaves b's property alone.
    EXPECT_EQ(GetPropA(b, "Hw_FuID"), reinterpret_cast<HANDLE>(2));
}

TEST_F(UserTest, TimersFireInOrderOfTheVirtualClock)
{
    std::vector<std::pair<UINT_PTR, uint64_t>> fired;
    // Times are measured on the virtual clock from this point.
    uint64_t start = velkaro::testing::now();
    HWND h = make(WS_POPUP, 0, 0, 10, 10, nullptr, [&](HWND, UINT msg, WPARAM wp, LPARAM, bool&) -> LRESULT {
        if (msg == WM_TIMER)
            fired.push_back({wp, velkaro::testing::now() - start});
        return 0;
    });
    SetTimer(h, 1, 50, nullptr);
    SetTimer(h, 2, 30, nullptr);
    // Advancing 100 ms fires every due tick in time order: timer 2 every 30 ms at 30, 60 and 90,
    // and timer 1 every 50 ms at 50 and 100.
    velkaro::testing::advanceClock(100);
    std::vector<std::pair<UINT_PTR, uint64_t>> expected = {{2, 30}, {1, 50}, {2, 60}, {2, 90}, {1, 100}};
    EXPECT_EQ(fired, expected);
    KillTimer(h, 1);
    KillTimer(h, 2);
    fired.clear();
    // After KillTimer, no more ticks arrive however far the clock runs.
    velkaro::testing::advanceClock(200);
    EXPECT_TRUE(fired.empty());
}

TEST_F(UserTest, MouseMessagesCarryClientCoordinatesAndGoThroughHitTesting)
{
    HWND parent = make(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
    // With the parent at (100, 100) and the child at (20, 30) within it, the click at (130, 140)
    // must arrive at (10, 10) in the child's client area.
    HWND child = make(WS_CHILD | WS_VISIBLE, 20, 30, 100, 50, parent);
    velkaro::testing::pumpUntilIdle();
    // The spy is attached after the windows settle, so it records only the click's messages.
    MessageSpy spy(child);
    velkaro::testing::click(130, 140);
    velkaro::testing::pumpUntilIdle();
    // Only these five message kinds are kept, in the order they arrived.
    std::vector<UINT> order = spy.ids({WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP});
    // Each mouse message is preceded by its own hit test and cursor query, and the move to the
    // click point comes before the press.
    std::vector<UINT> expected = {WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE, WM_NCHITTEST, WM_SETCURSOR,
                                  WM_LBUTTONDOWN, WM_NCHITTEST, WM_SETCURSOR, WM_LBUTTONUP};
    EXPECT_EQ(order, expected);
    for (const auto& m : spy.messages())
        if (m.message == WM_LBUTTONDOWN) {
            EXPECT_EQ(GET_X_LPARAM(m.lParam), 10);
            EXPECT_EQ(GET_Y_LPARAM(m.lParam), 10);
            // wParam reports the left button as down during the press.
            EXPECT_TRUE(m.wParam & MK_LBUTTON);
        }
}

TEST_F(UserTest, DisabledChildLetsTheMouseFallToItsParent)
{
    HWND parent = make(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
    // The disabled child is passed over, so a click at its position belongs to the parent.
    HWND child = make(WS_CHILD | WS_VISIBLE | WS_DISABLED, 20, 30, 100, 50, parent);
    velkaro::testing::pumpUntilIdle();
    MessageSpy parentSpy(parent), childSpy(child);
    velkaro::testing::click(130, 140);
    velkaro::testing::pumpUntilIdle();
    EXPECT_EQ(childSpy.count(WM_LBUTTONDOWN), 0u);
    EXPECT_EQ(parentSpy.count(WM_LBUTTONDOWN), 1u);
}

TEST_F(UserTest, DoubleClicksOnlyForClassesThatAskForThem)
{
    HWND plain = make(WS_POPUP | WS_VISIBLE, 100, 100, 100, 100);
    HWND dbl = make(WS_POPUP | WS_VISIBLE, 300, 100, 100, 100, nullptr, nullptr, 0, "VkTestDbl");
    velkaro::testing::pumpUntilIdle();
    MessageSpy a(plain), b(dbl);
    velkaro::testing::doubleClick(150, 150);
    velkaro::testing::pumpUntilIdle();
    velkaro::testing::doubleClick(350, 150);
    velkaro::testing::pumpUntilIdle();
    // The plain window sees the second press as just another button-down.
    EXPECT_EQ(a.count(WM_LBUTTONDOWN), 2u);
    EXPECT_EQ(a.count(WM_LBUTTONDBLCLK), 0u);
    // The named class sees the second press as a double click instead.
    EXPECT_EQ(b.count(WM_LBUTTONDOWN), 1u);
    EXPECT_EQ(b.count(WM_LBUTTONDBLCLK), 1u);
}

TEST_F(UserTest, CaptureRoutesTheMouseToTheCapturingWindow)
{
    HWND a = make(WS_POPUP | WS_VISIBLE, 100, 100, 100, 100);
    HWND b = make(WS_POPUP | WS_VISIBLE, 300, 100, 100, 100);
    velkaro::testing::pumpUntilIdle();
    // Capture is set before the spies exist, so setting it adds no counted messages.
    SetCapture(a);
    MessageSpy spyA(a), spyB(b);
    velkaro::testing::mouseMove(350, 150);
    velkaro::testing::pumpUntilIdle();
    EXPECT_EQ(spyB.count(WM_MOUSEMOVE), 0u);
    ASSERT_EQ(spyA.count(WM_MOUSEMOVE), 1u);
    for (const auto& m : spyA.messages()) {
        if (m.message == WM_MOUSEMOVE) {
            // The x is relative to a, which starts at 100 (350 - 100 = 250), even though the point
            // is over b.
            EXPECT_EQ(GET_X_LPARAM(m.lParam), 250);
        }
    }
    MessageSpy changed(a);
    ReleaseCapture();
    // Releasing capture tells the window that lost it.
    EXPECT_EQ(changed.count(WM_CAPTURECHANGED), 1u);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(UserTest, MouseHoverAndLeaveArriveOncePerRequest)
{
    HWND h = make(WS_POPUP | WS_VISIBLE, 100, 100, 100, 100);
    velkaro::testing::mouseMove(150, 150);
    velkaro::testing::pumpUntilIdle();
    // Asks for a hover after 100 ms, plus a leave notification.
    TRACKMOUSEEVENT tme{sizeof(tme), TME_HOVER | TME_LEAVE, h, 100};
    ASSERT_TRUE(TrackMouseEvent(&tme));
    MessageSpy spy(h);
    velkaro::testing::advanceClock(150);
    // Advancing 150 ms passes the 100 ms hover time exactly once.
    EXPECT_EQ(spy.count(WM_MOUSEHOVER), 1u);
    velkaro::testing::advanceClock(500);
    // The hover does not repeat without a new request.
    EXPECT_EQ(spy.count(WM_MOUSEHOVER), 1u);
    velkaro::testing::mouseMove(500, 500);
    velkaro::testing::pumpUntilIdle();
    // Moving back in and out again without a new request gives no second leave.
    velkaro::testing::mouseMove(150, 150);
    velkaro::testing::mouseMove(600, 600);
    velkaro::testing::pumpUntilIdle();
    EXPECT_EQ(spy.count(WM_MOUSELEAVE), 1u);
}

// Leaving for a point over no window makes no mouse message of its own; the
// leave it posts still arrives within the same pump.
TEST_F(UserTest, LeavingForTheBareDesktopDeliversTheLeaveInOnePump)
{
    HWND h = make(WS_POPUP | WS_VISIBLE, 100, 100, 100, 100);
    velkaro::testing::mouseMove(150, 150);
    velkaro::testing::pumpUntilIdle();
    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, h, HOVER_DEFAULT};
    ASSERT_TRUE(TrackMouseEvent(&tme));
    MessageSpy spy(h);
    // The point (600, 600) lies outside the window.
    velkaro::testing::mouseMove(600, 600);
    velkaro::testing::pumpUntilIdle();
    EXPECT_EQ(spy.count(WM_MOUSELEAVE), 1u);
}

TEST_F(UserTest, TrackingAWindowTheMouseIsNotOverPostsLeaveAtOnce)
{
    HWND h = make(WS_POPUP | WS_VISIBLE, 100, 100, 100, 100);
    velkaro::testing::mouseMove(500, 500);
    velkaro::testing::pumpUntilIdle();
    MessageSpy spy(h);
    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, h, HOVER_DEFAULT};
    // Tracking starts while the mouse is at (500, 500), outside the window.
    TrackMouseEvent(&tme);
    velkaro::testing::pumpUntilIdle();
    // The leave is posted at once, so one pump delivers it.
    EXPECT_EQ(spy.count(WM_MOUSELEAVE), 1u);
}

TEST_F(UserTest, KeysReachTheFocusWindowAndTranslateToUtf8Bytes)
{
    HWND h = make(WS_POPUP | WS_VISIBLE, 100, 100, 100, 100);
    velkaro::testing::pumpUntilIdle();
    SetFocus(h);
    std::string typed;
    MessageSpy spy(h);
    velkaro::testing::typeText("a宋");
    velkaro::testing::pumpUntilIdle();
    for (const auto& m : spy.messages())
        if (m.message == WM_CHAR)
            typed += char(m.wParam);
    EXPECT_EQ(typed, "a宋");
    // One key-down and one key-up per character, not per byte.
    EXPECT_EQ(spy.count(WM_KEYDOWN), 2u);
    EXPECT_EQ(spy.count(WM_KEYUP), 2u);
}

TEST_F(UserTest, StaleAndForeignHandlesFailCleanly)
{
    HWND h = make(WS_POPUP, 0, 0, 10, 10);
    DestroyWindow(h);
    // A destroyed handle and made-up values, none of them a live window.
    HWND bogus[] = {h, reinterpret_cast<HWND>(0x12345), reinterpret_cast<HWND>(-5), reinterpret_cast<HWND>(0x20010001)};
    for (HWND b : bogus) {
        RECT r;
        // Cleared so that the error checked comes from this handle's calls.
        SetLastError(0);
        EXPECT_FALSE(IsWindow(b));
        EXPECT_FALSE(GetWindowRect(b, &r));
        // The error is checked only after GetWindowRect; the calls below only have to fail.
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
        EXPECT_EQ(SendMessageA(b, WM_USER, 0, 0), 0);
        EXPECT_FALSE(SetPropA(b, "x", reinterpret_cast<HANDLE>(1)));
        EXPECT_FALSE(DestroyWindow(b));
        EXPECT_FALSE(ShowWindow(b, SW_SHOW));
        EXPECT_FALSE(SetWindowPos(b, nullptr, 0, 0, 1, 1, 0));
        EXPECT_EQ(GetDC(b), nullptr);
        EXPECT_FALSE(InvalidateRect(b, nullptr, TRUE));
        // 0 means no timer was set.
        EXPECT_EQ(SetTimer(b, 1, 10, nullptr), 0u);
        EXPECT_EQ(GetParent(b), nullptr);
        EXPECT_FALSE(PostMessageA(b, WM_USER, 0, 0));
    }
}

TEST_F(UserTest, WindowFromPointSkipsHiddenAndDisabledChildren)
{
    HWND parent = make(WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
    HWND shown = make(WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, parent);
    // The disabled child covers x 200..250 on screen, and the hidden one 300..350.
    make(WS_CHILD | WS_VISIBLE | WS_DISABLED, 100, 10, 50, 50, parent);
    make(WS_CHILD, 200, 10, 50, 50, parent);
    // (120, 120) lies inside the visible child, which covers 110..160 on both axes.
    EXPECT_EQ(WindowFromPoint(POINT{120, 120}), shown);
    EXPECT_EQ(WindowFromPoint(POINT{220, 120}), parent);
    EXPECT_EQ(WindowFromPoint(POINT{320, 120}), parent);
    // No window covers (900, 700).
    EXPECT_EQ(WindowFromPoint(POINT{900, 700}), nullptr);
}

TEST_F(UserTest, AModifierLetGoWithNoWindowToTellIsUpForTheNextKey)
{
    namespace vt = velkaro::testing;
    // Alt goes down over a window that closes before Alt comes up (an
    // Alt+F4): the next key in a new window is a plain key, not a system key.
    HWND first = make(WS_POPUP | WS_VISIBLE, 100, 100, 100, 100);
    SetFocus(first);
    vt::keyDown(VK_MENU);
    vt::pumpUntilIdle();
    // A negative key state means the key is down.
    EXPECT_LT(GetKeyState(VK_MENU), 0);
    DestroyWindow(first);
    // Alt comes up after the window is gone, with no focus window to receive the message.
    vt::keyUp(VK_MENU);
    vt::pumpUntilIdle();
    // The key state still records that Alt is up.
    EXPECT_GE(GetKeyState(VK_MENU), 0);

    std::vector<UINT> keys;
    HWND second = make(WS_POPUP | WS_VISIBLE, 100, 100, 100, 100, nullptr,
                       [&](HWND, UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
                           if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN)
                               keys.push_back(msg);
                           return 0;
                       });
    SetFocus(second);
    vt::pressKey('A', "a");
    vt::pumpUntilIdle();
    // Only a plain WM_KEYDOWN, with no WM_SYSKEYDOWN, shows that Alt no longer counts as held.
    EXPECT_EQ(keys, std::vector<UINT>{WM_KEYDOWN});
}
