// Combo boxes under the skin: the white box with its outline and drop button
// in each style, children cut out so they keep drawing themselves, and the
// hover and focus looks.
#include "../support/control_fixture.h"
#include "../support/full_repaint.h"

#include "skin/controls/combo_boxes.h"
#include "skin/core/discovery.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using control_test::ControlTest;
namespace vs = velkaro::skin;
namespace vt = velkaro::testing;

constexpr COLORREF kMarker = RGB(255, 0, 255);

bool near(COLORREF a, COLORREF b, int tolerance = 6)
{
    return std::abs(int(GetRValue(a)) - int(GetRValue(b))) <= tolerance &&
           std::abs(int(GetGValue(a)) - int(GetGValue(b))) <= tolerance &&
           std::abs(int(GetBValue(a)) - int(GetBValue(b))) <= tolerance;
}

// An opaque colour blended over white, as the outline is drawn.
COLORREF overWhite(COLORREF c, int alpha)
{
    auto mix = [&](int v) { return (v * alpha + 255 * (255 - alpha) + 127) / 255; };
    return RGB(mix(GetRValue(c)), mix(GetGValue(c)), mix(GetBValue(c)));
}

// Marks a pixel in window coordinates, as windowPixel reads them.
void mark(HWND window, int x, int y)
{
    HDC dc = GetWindowDC(window);
    SetPixel(dc, x, y, kMarker);
    ReleaseDC(window, dc);
}

const char16_t* const kPrompt = u"请选择！";

LPARAM wide(const char16_t* text) { return reinterpret_cast<LPARAM>(text); }

// Dark pixels where the skin draws a combo box's text.
int textPixels(HWND combo)
{
    RECT r;
    GetWindowRect(combo, &r);
    int dark = 0;
    for (int x = 2; x < 60; ++x)
        for (int y = 2; y < r.bottom - r.top - 2; ++y)
            dark += GetRValue(vt::windowPixel(combo, x, y)) < 100;
    return dark;
}

// The pixels of the text area, to tell two texts apart.
std::vector<COLORREF> textArea(HWND combo)
{
    std::vector<COLORREF> pixels;
    for (int x = 2; x < 60; ++x)
        for (int y = 4; y < 16; ++y)
            pixels.push_back(vt::windowPixel(combo, x, y));
    return pixels;
}

class ComboTest : public ControlTest {
protected:
    HWND openCombos()
    {
        HWND window = open([this](HWND p) {
            m_list = child(p, "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 20, 50, 143, 200, 1);
            m_drop = child(p, "ComboBox", "", CBS_DROPDOWN | WS_TABSTOP, 200, 50, 143, 200, 2);
            m_simple = child(p, "ComboBox", "", CBS_SIMPLE | WS_TABSTOP, 20, 100, 143, 120, 3);
            for (HWND c : {m_list, m_drop, m_simple})
                for (const char* item : {"普通", "颜色选择1", "颜色选择2"})
                    SendMessageA(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        });
        SendMessageA(m_list, CB_SETCUEBANNER, 0, wide(kPrompt));
        vt::pumpUntilIdle();
        return window;
    }
    int slotOf(HWND combo) { return vs::propInt(combo, vs::kPropOwnerSlot); }
    int positionOf(HWND combo) { return vs::propInt(combo, vs::kPropListId); }
    static RECT buttonOf(HWND combo)
    {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        SendMessageA(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
        return info.rcButton;
    }
    static int height(HWND w)
    {
        RECT r;
        GetWindowRect(w, &r);
        return r.bottom - r.top;
    }

    HWND m_list = nullptr, m_drop = nullptr, m_simple = nullptr;
};

TEST_F(ComboTest, EveryStyleIsTakenOnceEvenWhenAttachedTwice)
{
    HWND window = openCombos();
    EXPECT_EQ(skinOf(window).comboControls.count(), 3);
    EXPECT_EQ(positionOf(m_list), 1) << "the first combo box fills the blank entry";
    for (HWND c : {m_list, m_drop, m_simple})
        EXPECT_EQ(GetWindowLongA(c, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&vs::comboProc));

    vs::attachChildControls(vs::findSkinSlot(window), window);
    EXPECT_EQ(skinOf(window).comboControls.count(), 3);
    // Still answers through its own procedure rather than calling itself.
    EXPECT_EQ(SendMessageA(m_drop, CB_GETCOUNT, 0, 0), 3);
}

TEST_F(ComboTest, AttachShowsTheSelectedItemAsText)
{
    HWND combo = nullptr;
    open([&](HWND p) {
        combo = child(p, "ComboBox", "", CBS_DROPDOWNLIST, 20, 50, 143, 200);
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("一"));
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("二"));
        SendMessageA(combo, CB_SETCURSEL, 1, 0);
    });
    char text[16] = {};
    GetWindowTextA(combo, text, sizeof text);
    EXPECT_STREQ(text, "二");
}

TEST_F(ComboTest, DropDownListIsWhiteWithOutlineButtonAndText)
{
    openCombos();
    const int H = height(m_list);
    EXPECT_TRUE(near(vt::windowPixel(m_list, 0, H / 2), overWhite(0, 80))) << "outline";
    EXPECT_EQ(vt::windowPixel(m_list, 100, H / 2), RGB(255, 255, 255)) << "face";
    // The text (here the cue banner) is drawn by the skin from x = 2.
    EXPECT_GT(textPixels(m_list), 20);
    // The drop button: a rounded accent gradient with the down arrow in its middle.
    RECT b = buttonOf(m_list);
    COLORREF inside = vt::windowPixel(m_list, b.left + 3, b.top + 3);
    EXPECT_NE(inside, RGB(255, 255, 255));
    int arrow = 0;
    for (int x = b.left; x < b.right; ++x)
        for (int y = b.top; y < b.bottom; ++y)
            arrow += GetRValue(vt::windowPixel(m_list, x, y)) < 80;
    EXPECT_GT(arrow, 3);
}

TEST_F(ComboTest, ChildrenKeepTheirOwnDrawing)
{
    openCombos();
    HWND edit = FindWindowExA(m_drop, nullptr, "Edit", nullptr);
    HWND list = FindWindowExA(m_simple, nullptr, "ComboLBox", nullptr);
    ASSERT_TRUE(edit && list);
    mark(edit, 4, 4);
    mark(list, 5, 5);
    mark(list, 1, 1);  // inside the two pixels the skin draws over
    vs::paintComboBox(slotOf(m_drop), positionOf(m_drop));
    vs::paintComboBox(slotOf(m_simple), positionOf(m_simple));
    EXPECT_EQ(vt::windowPixel(edit, 4, 4), kMarker);
    EXPECT_EQ(vt::windowPixel(list, 5, 5), kMarker);
    EXPECT_NE(vt::windowPixel(list, 1, 1), kMarker);
    // A simple combo box has no drop button: its right edge is plain face.
    RECT r;
    GetWindowRect(m_simple, &r);
    EXPECT_EQ(vt::windowPixel(m_simple, r.right - r.left - 4, 4), RGB(255, 255, 255));
}

TEST_F(ComboTest, HoverIsDrawnOnceAndFocusColoursTheOutline)
{
    openCombos();
    const int H = height(m_list);
    const COLORREF accent = vs::engineSettings().skinColor;
    moveTo(m_list, 60, H / 2);
    EXPECT_TRUE(near(vt::windowPixel(m_list, 0, H / 2), overWhite(accent, 200)));
    RECT b = buttonOf(m_list);
    COLORREF hotButton = vt::windowPixel(m_list, b.left + 3, b.top + 3);

    mark(m_list, 100, H / 2);
    moveTo(m_list, 70, H / 2);
    EXPECT_EQ(vt::windowPixel(m_list, 100, H / 2), kMarker) << "no repaint while the mouse stays inside";

    moveTo(m_list, 60, 300);  // away: the plain look comes back
    EXPECT_TRUE(near(vt::windowPixel(m_list, 0, H / 2), overWhite(0, 80)));
    EXPECT_NE(vt::windowPixel(m_list, b.left + 3, b.top + 3), hotButton);

    SetFocus(m_list);
    vt::pumpUntilIdle();
    EXPECT_TRUE(near(vt::windowPixel(m_list, 0, H / 2), overWhite(accent, 200)));
    // The drop button does not change with focus.
    COLORREF plainButton = vt::windowPixel(m_list, b.left + 3, b.top + 3);
    EXPECT_NE(plainButton, hotButton);
}

// Whatever changed before a paint, a combo box shows what drawing it makes.
TEST_F(ComboTest, ALookPaintedAgainFollowsEveryChange)
{
    openCombos();
    const int H = height(m_list);
    struct Step {
        HWND combo;
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {m_list, "nothing changed", [] {}},
        {m_list, "the mouse on it", [&] { moveTo(m_list, 60, H / 2); }},
        {m_list, "away from it", [&] { moveTo(m_list, 60, 300); }},
        {m_list, "the mouse on it again", [&] { moveTo(m_list, 60, H / 2); }},
        {m_list, "focused, the mouse away", [&] {
             moveTo(m_list, 60, 300);
             SetFocus(m_list);
         }},
        {m_list, "an item chosen", [&] { SendMessageA(m_list, CB_SETCURSEL, 1, 0); }},
        {m_list, "another item chosen", [&] { SendMessageA(m_list, CB_SETCURSEL, 2, 0); }},
        {m_list, "none chosen: the cue banner", [&] { SendMessageA(m_list, CB_SETCURSEL, WPARAM(-1), 0); }},
        {m_list, "text colour", [&] { vs::setPropInt(m_list, vs::kPropTextColor, int(RGB(0, 0, 200))); }},
        {m_list, "accent", [&] { vs::setSkinColor(RGB(200, 100, 0)); }},
        {m_list, "wider", [&] { MoveWindow(m_list, 20, 50, 170, 200, TRUE); }},
        {m_list, "over other pixels of the background", [&] { MoveWindow(m_list, 31, 57, 170, 200, TRUE); }},
        {m_simple, "a simple combo box, its children cut out", [] {}},
        {m_simple, "its list moved", [&] {
             HWND list = FindWindowExA(m_simple, nullptr, "ComboLBox", nullptr);
             ASSERT_TRUE(list);
             RECT r;
             GetWindowRect(list, &r);
             MapWindowPoints(nullptr, m_simple, reinterpret_cast<POINT*>(&r), 2);
             MoveWindow(list, r.left + 6, r.top + 3, r.right - r.left - 6, r.bottom - r.top - 3, TRUE);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        vt::pumpUntilIdle();
        expectKeptLooksShowWhatDrawingMakes(step.combo, skinOf(step.combo).comboControls.at(positionOf(step.combo)).look);
    }
}

TEST_F(ComboTest, DisabledComboIsDrawnLikeAnEnabledOne)
{
    openCombos();
    std::vector<COLORREF> before;
    for (int x = 0; x < 143; x += 3)
        before.push_back(vt::windowPixel(m_list, x, 8));
    EnableWindow(m_list, FALSE);
    InvalidateRect(m_list, nullptr, TRUE);
    vt::pumpUntilIdle();
    std::vector<COLORREF> after;
    for (int x = 0; x < 143; x += 3)
        after.push_back(vt::windowPixel(m_list, x, 8));
    EXPECT_EQ(before, after);
}

TEST_F(ComboTest, ChoosingAnItemShowsItsText)
{
    HWND window = openCombos();
    SendMessageA(m_list, CB_SETCURSEL, 2, 0);
    vt::pumpUntilIdle();
    char text[32] = {};
    GetWindowTextA(m_list, text, sizeof text);
    EXPECT_STREQ(text, "颜色选择2");
    vt::saveWindowScreenshot(window, outputPath("combo_selected.png").c_str());
}

TEST_F(ComboTest, DropDownListShowsItsCueBannerUntilAnItemIsChosen)
{
    openCombos();
    // A drop-down list's text is its chosen item; the skin keeps the banner.
    char text[32] = {};
    EXPECT_EQ(GetWindowTextA(m_list, text, sizeof text), 0);
    char16_t back[16] = {};
    EXPECT_EQ(SendMessageA(m_list, CB_GETCUEBANNER, reinterpret_cast<WPARAM>(back), 16), 1);
    EXPECT_EQ(std::u16string(back), kPrompt);
    char16_t shortBuffer[3] = {u'x', u'x', u'x'};
    SendMessageA(m_list, CB_GETCUEBANNER, reinterpret_cast<WPARAM>(shortBuffer), 3);
    EXPECT_EQ(std::u16string(shortBuffer), std::u16string(kPrompt).substr(0, 2));
    std::vector<COLORREF> prompt = textArea(m_list);
    EXPECT_GT(textPixels(m_list), 20);

    SendMessageA(m_list, CB_SETCURSEL, 1, 0);
    vt::pumpUntilIdle();
    EXPECT_NE(textArea(m_list), prompt) << "the chosen item replaces the banner";
    EXPECT_GT(textPixels(m_list), 20);
    SendMessageA(m_list, CB_SETCURSEL, WPARAM(-1), 0);
    vt::pumpUntilIdle();
    EXPECT_EQ(textArea(m_list), prompt) << "with nothing chosen the banner is back";

    // An editable combo box's edit field is its own: the banner is not the skin's.
    EXPECT_EQ(SendMessageA(m_drop, CB_SETCUEBANNER, 0, wide(kPrompt)), 0);
}

// A combo box of the system that draws its field through a DC of its own on
// a focus change, without asking for a paint, as Win32's does.
LRESULT CALLBACK drawsItself(HWND combo, UINT msg, WPARAM wp, LPARAM lp)
{
    auto previous = reinterpret_cast<WNDPROC>(GetPropA(combo, "Test_prev"));
    LRESULT result = CallWindowProcA(previous, combo, msg, wp, lp);
    if (msg == WM_SETFOCUS || msg == WM_KILLFOCUS) {
        HDC dc = GetDC(combo);
        RECT field{2, 2, 100, 18};
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(dc, &field, red);
        DeleteObject(red);
        ReleaseDC(combo, dc);
        ValidateRect(combo, nullptr);
    }
    return result;
}

TEST_F(ComboTest, WhatTheSystemDrawsItselfIsCoveredAgain)
{
    HWND combo = nullptr;
    open([&](HWND p) {
        combo = child(p, "ComboBox", "", CBS_DROPDOWNLIST | WS_TABSTOP, 20, 50, 143, 200, 1);
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("普通"));
        SetPropA(combo, "Test_prev", reinterpret_cast<HANDLE>(GetWindowLongPtrA(combo, GWLP_WNDPROC)));
        SetWindowLongPtrA(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&drawsItself));
    });
    for (bool focus : {true, false}) {
        SCOPED_TRACE(focus ? "focus" : "no focus");
        SetFocus(focus ? combo : nullptr);
        vt::pumpUntilIdle();
        EXPECT_EQ(vt::windowPixel(combo, 80, 10), RGB(255, 255, 255));
    }
}

// Each step leaves the combo boxes in a state a repaint must show as the
// screen does: the simple box's list inside the box's white ring, the hover
// look under the mouse, the text of a simple box in its edit field only (the
// skin's own copy fell on the list, its edge tinted by the cut-out colour),
// and no focused look left behind once an editable box has handed the focus
// to its edit field.
TEST_F(ComboTest, TheScreenIsAlwaysWhatAFullRepaintDraws)
{
    openCombos();
    HWND simpleEdit = FindWindowExA(m_simple, nullptr, "Edit", nullptr);
    ASSERT_NE(simpleEdit, nullptr);
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"opened", [] {}},
        {"the mouse over the drop-down list", [&] { moveTo(m_list, 60, 8); }},
        {"the mouse over the simple box's list", [&] { moveTo(m_simple, 60, 60); }},
        {"an item chosen in the simple box",
         [&] {
             clickAt(simpleEdit, 10, 5);
             vt::pressKey(VK_NEXT);
             vt::pumpUntilIdle();
         }},
        {"the focus in the editable box", [&] {
             moveTo(m_list, 60, 300);
             SetFocus(m_drop);
             vt::pumpUntilIdle();
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_TRUE(full_repaint::screenIsFullRepaint());
    }
    EXPECT_EQ(SendMessageA(m_simple, CB_GETCURSEL, 0, 0), 0);
}

TEST_F(ComboTest, RepeatedPaintsLeaveNoObjects)
{
    openCombos();
    size_t gdi = vt::liveGdiObjects();
    size_t gdiplus = vt::liveGdiplusObjects();
    for (int i = 0; i < 200; ++i) {
        moveTo(m_list, 60, 8);
        moveTo(m_simple, 60, 4);
        moveTo(m_list, 60, 300);
    }
    EXPECT_EQ(vt::liveGdiObjects(), gdi);
    EXPECT_EQ(vt::liveGdiplusObjects(), gdiplus);
}

TEST_F(ComboTest, ScreenshotWithTheListHot)
{
    HWND window = openCombos();
    SetWindowTextA(FindWindowExA(m_drop, nullptr, "Edit", nullptr), "可编辑");
    moveTo(m_list, 60, 8);
    vt::saveWindowScreenshot(window, outputPath("combo_hot.png").c_str());
}

} // namespace
