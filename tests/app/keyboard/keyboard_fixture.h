// The program driven from the keyboard alone: scripted keys go through the
// program's own message loop step (its dialog keyboard interface), as they
// do in the running program.
#pragma once

#include "app/dialog_keyboard.h"
#include "tests/app/support/program_fixture.h"

#include <string>
#include <vector>

namespace keyboard_test {

using namespace program_test;

// Runs what is queued the way the program's message loop does. A WM_QUIT is
// handed on to the testing pump, so quitReceived() tells when the program
// would end.
inline void pumpProgram()
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(int(m.wParam));
            break;
        }
        app::dispatchWithDialogKeys(m);
    }
    vt::pumpUntilIdle();
}

inline void press(unsigned vk, const char* text = nullptr)
{
    vt::pressKey(vk, text);
    pumpProgram();
}

// A key pressed while a modifier (Shift, Alt) is held.
inline void pressWith(unsigned modifier, unsigned vk)
{
    vt::keyDown(modifier);
    vt::pressKey(vk);
    vt::keyUp(modifier);
    pumpProgram();
}

inline std::string textOf(HWND window)
{
    char text[128] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

inline std::string outputPath(const std::string& name) { return std::string(VK_TEST_OUTPUT_DIR) + "/" + name; }

// How many notifications with this code the spied window had from the control.
inline size_t notificationsFrom(const vt::MessageSpy& spy, int id, int code)
{
    size_t n = 0;
    for (const vt::SpiedMessage& m : spy.messages())
        n += m.message == WM_COMMAND && LOWORD(m.wParam) == id && HIWORD(m.wParam) == code;
    return n;
}

// The control's pixels as the screen shows them, row by row.
inline std::vector<COLORREF> pixelsOf(HWND control)
{
    RECT r{};
    GetWindowRect(control, &r);
    std::vector<COLORREF> out;
    for (int y = 0; y < r.bottom - r.top; ++y)
        for (int x = 0; x < r.right - r.left; ++x)
            out.push_back(vt::windowPixel(control, x, y));
    return out;
}

// Where each overlay's frame is opaque and its colour there (overlay 0 has
// none), and a pixel of the badge row every overlay shows.
inline constexpr Rgb kFrameColours[] = {{0, 0, 0},       {39, 115, 194}, {255, 72, 98},
                                        {244, 11, 242}, {11, 244, 198}, {237, 251, 0}};
inline constexpr POINT kFramePoints[] = {{3, 120}, {80, 3}, {155, 200}};
inline constexpr POINT kBadgePoint{24, 12};
inline constexpr Rgb kBadgeColour{249, 187, 44};

class KeyboardTest : public ProgramTest {
protected:
    // The overlay the picture area shows: 0 to 5, or -1 for none.
    int overlayShown() const
    {
        for (int i = 1; i <= 5; ++i) {
            bool all = true;
            for (POINT p : kFramePoints)
                all = all && areaPixel(p.x, p.y) == kFrameColours[i];
            if (all)
                return i;
        }
        return areaPixel(kBadgePoint.x, kBadgePoint.y) == kBadgeColour ? 0 : -1;
    }

    // Opens the editor the keyboard way: Space on the start window's load
    // button, which has the focus when the program starts.
    HWND openEditorByKeys()
    {
        EXPECT_EQ(GetFocus(), GetDlgItem(m_start, app::kLoadButtonId));
        press(VK_SPACE, " ");
        m_editor = FindWindowA(app::kEditorWindowClass, nullptr);
        return m_editor;
    }

    // Tabs from the editor's first control to the style list.
    HWND focusStyleList()
    {
        press(VK_TAB);
        press(VK_TAB);
        HWND styles = item(app::kStyleListId);
        EXPECT_EQ(GetFocus(), styles);
        return styles;
    }

    bool dropped() const { return SendMessageA(item(app::kStyleListId), CB_GETDROPPEDSTATE, 0, 0) != 0; }
};

} // namespace keyboard_test
