// Real windows made with CreateWindowExA on the X11 backend: they appear at
// their place with their pixels, move, take their region and receive clicks.
#include "x11_test_support.h"

#include "backend/backend.h"

#include <windows.h>
#include <windowsx.h>

namespace {

// Counts every WM_LBUTTONDOWN that paintedProc receives from any window of the class, so the click
// test sets it to 0 before it sends its events.
int g_clicks = 0;
// Client coordinates of the latest click, read as signed values by GET_X_LPARAM and GET_Y_LPARAM.
POINT g_clickAt{};

// Window procedure of the test class: it fills the whole client area with RGB(200, 40, 40), which
// the probe reports as 0xC82828, and it records left clicks; every other message goes to
// DefWindowProcA.
LRESULT CALLBACK paintedProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        // A new brush on each paint is deleted right after FillRect, so repeated WM_PAINTs leave
        // no GDI object behind.
        HBRUSH b = CreateSolidBrush(RGB(200, 40, 40));
        FillRect(dc, &r, b);
        DeleteObject(b);
        // EndPaint closes the BeginPaint pair; BeginPaint has already validated the update region,
        // so the same WM_PAINT is not sent again.
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
        ++g_clicks;
        g_clickAt = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Alternates between emptying the Win32 queue and a short wait on the backend, so X events that
// the backend turns into messages during one wait are dispatched in the next round.
void pump(int rounds = 20)
{
    for (int i = 0; i < rounds; ++i) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        // Gives the backend time to take X events; whatever it posts is dispatched by the
        // PeekMessageA loop of the next round.
        vk::backend().waitEvents(10);
    }
}

class Win32OnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests need a real X server and the X11 backend; ASSERT in SetUp stops the test
        // before any window is made.
        ASSERT_TRUE(getenv("DISPLAY")) << "the X11 tests need DISPLAY (scripts/test.sh starts Xvfb)";
        ASSERT_FALSE(vk::backend().isHeadless()) << "VELKARO_BACKEND=x11 is expected for these tests";
        // The static flag keeps registration to once per process, because each test builds a new
        // fixture and a second RegisterClassA of the same class name fails.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = paintedProc;
            wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
            wc.lpszClassName = "VkX11Painted";
            RegisterClassA(&wc);
            registered = true;
        }
        // A frameless 160 by 100 popup at 120,90, so its X geometry is expected to be 120,90 to
        // 280,190 and its client origin to be the window origin.
        m_hwnd = CreateWindowExA(0, "VkX11Painted", "x11", WS_POPUP | WS_VISIBLE, 120, 90, 160, 100, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(m_hwnd, nullptr);
        // Dispatches the map and the first WM_PAINT before any test reads pixels.
        pump();
    }
    void TearDown() override
    {
        // A test may already have destroyed the window, so IsWindow keeps DestroyWindow from
        // getting a dead handle.
        if (IsWindow(m_hwnd))
            DestroyWindow(m_hwnd);
        pump(2);
    }
    // Maps the HWND to the X window that the X11 backend made for it.
    unsigned long xid() { return static_cast<vk::X11Backend&>(vk::backend()).xWindow(m_hwnd); }

    HWND m_hwnd = nullptr;
    vk::X11Probe m_probe;
};

} // namespace

TEST_F(Win32OnX11, WindowAppearsAtItsPlaceWithItsPixelsAndMoves)
{
    ASSERT_TRUE(m_probe.ok());
    m_probe.sync();
    // Both points are inside the window: 279 = 120 + 160 - 1 and 189 = 90 + 100 - 1 are its last
    // column and last row.
    EXPECT_EQ(m_probe.pixelAt(130, 100), 0xC82828u);
    EXPECT_EQ(m_probe.pixelAt(279, 189), 0xC82828u);
    RECT g = m_probe.geometry(xid());
    EXPECT_EQ(g, (RECT{120, 90, 280, 190}));

    // Only the place changes; the size stays 160 by 100, so the new geometry runs from 300,200 to
    // 460,300.
    MoveWindow(m_hwnd, 300, 200, 160, 100, TRUE);
    pump();
    m_probe.sync();
    EXPECT_EQ(m_probe.geometry(xid()), (RECT{300, 200, 460, 300}));
    EXPECT_EQ(m_probe.pixelAt(310, 210), 0xC82828u);
}

TEST_F(Win32OnX11, WindowRegionShapesTheRealWindow)
{
    // The region covers the whole window with 60-pixel rounded corners: screen 160,140 is client
    // 40,50 and lies inside it, while 121,91 is client 1,1 and is cut off by the corner.
    SetWindowRgn(m_hwnd, CreateRoundRectRgn(0, 0, 161, 101, 60, 60), TRUE);
    pump();
    m_probe.sync();
    EXPECT_EQ(m_probe.pixelAt(160, 140), 0xC82828u);
    EXPECT_NE(m_probe.pixelAt(121, 91), 0xC82828u);
}

TEST_F(Win32OnX11, ClicksArriveAsClientMessages)
{
    g_clicks = 0;
    // Screen 150,120 is client 30,30 of the window at 120,90; the press and the release count as a
    // single click, because only WM_LBUTTONDOWN is counted.
    m_probe.sendButton(xid(), 1, true, 150, 120);
    m_probe.sendButton(xid(), 1, false, 150, 120);
    // Flushes the sent events to the server before pump lets the backend read them.
    m_probe.sync();
    pump();
    EXPECT_EQ(g_clicks, 1);
    EXPECT_EQ(g_clickAt.x, 30);
    EXPECT_EQ(g_clickAt.y, 30);
}

TEST_F(Win32OnX11, TitleFromCreationReachesTheDesktop)
{
    m_probe.sync();
    EXPECT_EQ(m_probe.utf8Property(xid(), "_NET_WM_NAME"), "x11");
    // The non-ASCII title must arrive in the UTF-8 _NET_WM_NAME property as the same text.
    SetWindowTextA(m_hwnd, "画框");
    pump(2);
    m_probe.sync();
    EXPECT_EQ(m_probe.utf8Property(xid(), "_NET_WM_NAME"), "画框");
}

TEST_F(Win32OnX11, TheDesktopsMinimizeAndRestoreBecomeSystemCommands)
{
    ASSERT_TRUE(m_probe.ok());
    // Changes WM_STATE the way a desktop would; pump lets the backend turn that change into the
    // minimize that IsIconic reports.
    m_probe.setWmState(xid(), 3);  // IconicState
    pump();
    EXPECT_TRUE(IsIconic(m_hwnd));
    m_probe.setWmState(xid(), 1);  // NormalState
    pump();
    EXPECT_FALSE(IsIconic(m_hwnd));
    RECT r;
    GetWindowRect(m_hwnd, &r);
    // Restoring puts the window back where it was created.
    EXPECT_EQ(r, (RECT{120, 90, 280, 190}));
}

TEST_F(Win32OnX11, TheDesktopPanelAnswersAsTheTaskbarWindow)
{
    ASSERT_TRUE(m_probe.ok());
    const SIZE s = vk::backend().screenSize();
    // The tray window depends on _NET_WORKAREA, so the root properties are removed first to start
    // with no tray.
    m_probe.deleteRootProperty("_NET_WORKAREA");
    m_probe.deleteRootProperty("_NET_CURRENT_DESKTOP");
    m_probe.sync();
    EXPECT_EQ(FindWindowA("Shell_TrayWnd", nullptr), nullptr);

    // A work area 40 pixels shorter than the screen means a panel along the bottom; the tray then
    // takes that strip, which on a 1024 by 768 screen is 0,728 to 1024,768.
    m_probe.setRootCardinals("_NET_WORKAREA", {0, 0, s.cx, s.cy - 40});
    m_probe.sync();
    HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
    ASSERT_NE(tray, nullptr);
    RECT r;
    GetWindowRect(tray, &r);
    EXPECT_EQ(r, (RECT{0, s.cy - 40, s.cx, s.cy}));
    EXPECT_TRUE(GetWindowLongA(tray, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(static_cast<vk::X11Backend&>(vk::backend()).xWindow(tray), 0u);  // nothing on the real desktop

    // Taking the work area away again removes the tray window, and its handle stops being a
    // window.
    m_probe.deleteRootProperty("_NET_WORKAREA");
    m_probe.sync();
    EXPECT_EQ(FindWindowA("Shell_TrayWnd", nullptr), nullptr);
    EXPECT_FALSE(IsWindow(tray));
}
