// A skinned window whose children exist before it is attached, the way a
// program's creation handler lays out its controls and then attaches: the
// test gives the children in `build`, the window's WM_CREATE creates them
// and attaches the window with the built-in background.
#pragma once

#include "skin/core/attach.h"
#include "skin/core/background.h"
#include "skin/core/engine.h"
#include "skin/core/kept_look.h"
#include "skin/core/properties.h"
#include "skin/core/registry.h"
#include "skin/core/skin_images.h"

#include <gtest/gtest.h>
#include <velkaro/testing.h>

#include <commctrl.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace control_test {

namespace vs = velkaro::skin;
namespace vt = velkaro::testing;

inline std::function<void(HWND)> buildChildren;
inline vs::AttachOptions attachOptions;
inline bool giveBackground = true;
// Messages the application's own procedure saw (WM_COMMAND, WM_NOTIFY, ...).
inline std::vector<MSG> appMessages;

inline LRESULT CALLBACK appProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_CREATE) {
        if (buildChildren)
            buildChildren(hwnd);
        vs::attachWindow(hwnd, attachOptions);
        if (giveBackground)
            vs::setBackgroundPicture(hwnd, vs::skinImages().windowBackground);
    }
    appMessages.push_back(MSG{hwnd, msg, wp, lp, 0, {}});
    return DefWindowProcA(hwnd, msg, wp, lp);
}

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vt::startHeadless(1024, 768));
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&icc);
        vs::createGlobalLists();
        vs::initSkinEngine();
        buildChildren = nullptr;
        attachOptions = {};
        giveBackground = true;
        appMessages.clear();
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = appProc;
        wc.lpszClassName = "ControlTestWindow";
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        RegisterClassA(&wc);
        m_gdiAtStart = vt::liveGdiObjects();
    }
    void TearDown() override
    {
        for (HWND w : m_windows)
            if (IsWindow(w))
                DestroyWindow(w);
        vt::pumpUntilIdle();
        vs::shutdownGdiplus();
        vs::releaseSkinEngine();
        buildChildren = nullptr;
    }

    // Opens a skinned window of the given client-independent size whose
    // children `build` creates; shown and painted unless show is false.
    HWND open(std::function<void(HWND)> build, int w = 400, int h = 300, bool show = true)
    {
        buildChildren = std::move(build);
        HWND hwnd = CreateWindowExA(0, "ControlTestWindow", "Velkaro", WS_POPUP | WS_MINIMIZEBOX, 100, 100, w, h,
                                    nullptr, nullptr, nullptr, nullptr);
        buildChildren = nullptr;
        m_windows.push_back(hwnd);
        if (show) {
            ShowWindow(hwnd, SW_SHOW);
            UpdateWindow(hwnd);
            vt::pumpUntilIdle();
        }
        return hwnd;
    }

    static HWND child(HWND parent, const char* cls, const char* text, DWORD style, int x, int y, int w, int h,
                      int id = 0, DWORD exStyle = 0)
    {
        return CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleA(nullptr), nullptr);
    }

    static vs::WindowSkin& skinOf(HWND hwnd) { return vs::skinAt(vs::findSkinSlotUpward(hwnd)); }

    // Moves the mouse to a point of the window's client area.
    static void moveTo(HWND hwnd, int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(hwnd, &p);
        vt::mouseMove(p.x, p.y);
        vt::pumpUntilIdle();
    }
    static void clickAt(HWND hwnd, int x, int y)
    {
        POINT p{x, y};
        ClientToScreen(hwnd, &p);
        vt::click(p.x, p.y);
        vt::pumpUntilIdle();
    }

    static std::string outputPath(const std::string& name) { return std::string(VK_TEST_OUTPUT_DIR) + "/" + name; }

    // What the screen shows of a window.
    static std::vector<uint32_t> shownPixels(HWND hwnd)
    {
        int width = 0, height = 0;
        std::vector<uint32_t> screen = vt::screenPixels(&width, &height);
        RECT r{};
        GetWindowRect(hwnd, &r);
        std::vector<uint32_t> shown;
        for (int y = std::max(0, int(r.top)); y < std::min(height, int(r.bottom)); ++y)
            for (int x = std::max(0, int(r.left)); x < std::min(width, int(r.right)); ++x)
                shown.push_back(screen[size_t(y) * size_t(width) + size_t(x)]);
        return shown;
    }

    // A control painted again shows a kept look only where drawing it would
    // make the same pixels: what it shows after a repaint equals what it
    // shows after one with its kept looks forgotten. The looks stay kept
    // for what the test does next.
    static void expectKeptLooksShowWhatDrawingMakes(HWND control, vs::KeptLook& look)
    {
        auto repaint = [&] {
            RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
            vt::pumpUntilIdle();
        };
        repaint();
        std::vector<uint32_t> shown = shownPixels(control);
        vs::KeptLook kept = look;
        look.forget();
        repaint();
        EXPECT_EQ(shown, shownPixels(control));
        look = kept;
    }

    std::vector<HWND> m_windows;
    size_t m_gdiAtStart = 0;
};

} // namespace control_test
