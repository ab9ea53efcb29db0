// Check boxes and radio buttons under the skin: which controls are taken,
// the recoloured tick, where the glyph and text go, the hover look painted
// once per entry, and the check state shown after every way of changing it.
#include "../support/control_fixture.h"
#include "../support/full_repaint.h"

#include "skin/controls/check_boxes.h"
#include "skin/controls/push_buttons.h"

#include <velkaro/gfx/bitmap.h>
#include <velkaro/gfx/colors.h>
#include <velkaro/gfx/dc_cache.h>

#include <cstdlib>

namespace control_test {
namespace {

// The tick's darkest pixel sits at (4, 9) of the 13 x 12 picture.
constexpr int kTickX = 4, kTickY = 9;

// How far a pixel leans to the tick's green over red (a grey face gives
// about 0).
int greenLean(COLORREF c) { return int(GetGValue(c)) - int(GetRValue(c)); }
// How far a pixel leans to the accent's blue over red.
int accentLean(COLORREF c) { return int(GetBValue(c)) - int(GetRValue(c)); }
int luma(COLORREF c) { return (int(GetRValue(c)) * 3 + int(GetGValue(c)) * 6 + int(GetBValue(c))) / 10; }
int distance(COLORREF a, COLORREF b)
{
    return std::abs(int(GetRValue(a)) - int(GetRValue(b))) + std::abs(int(GetGValue(a)) - int(GetGValue(b))) +
           std::abs(int(GetBValue(a)) - int(GetBValue(b)));
}

std::vector<COLORREF> pixelsOf(HWND control)
{
    RECT r{};
    GetClientRect(control, &r);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            pixels.push_back(vt::windowPixel(control, x, y));
    return pixels;
}

// Paints a colour the skin never uses over the whole control, so a later
// look tells whether the control was painted again.
void scribble(HWND control)
{
    RECT r{};
    GetClientRect(control, &r);
    HDC dc = GetDC(control);
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &r, magenta);
    DeleteObject(magenta);
    ReleaseDC(control, dc);
}
bool scribbled(HWND control) { return vt::windowPixel(control, 1, 1) == RGB(255, 0, 255); }

vs::ButtonEntry& entryOf(HWND control)
{
    return vs::skinAt(vs::propInt(control, vs::kPropOwnerSlot)).buttons.at(vs::propInt(control, vs::kPropListId));
}

using Painter = void (*)(HWND, int);

class CheckBoxTest : public ControlTest {
protected:
    // One check box and two grouped radios, 20 pixels high: the glyph's top
    // row is 4.
    HWND openBoxAndRadios()
    {
        return open([this](HWND p) {
            m_box = child(p, "BUTTON", "选项", BS_AUTOCHECKBOX | WS_TABSTOP, 20, 40, 100, 20, 1);
            m_radioA = child(p, "BUTTON", "甲", BS_AUTORADIOBUTTON | WS_GROUP, 20, 70, 100, 20, 2);
            m_radioB = child(p, "BUTTON", "乙", BS_AUTORADIOBUTTON, 20, 100, 100, 20, 3);
        });
    }
    static COLORREF tickPixel(HWND box) { return vt::windowPixel(box, 2 + kTickX, 4 + kTickY); }
    // Between the dot's centre and its rim, where the accent colour is strong.
    static COLORREF dotPixel(HWND radio) { return vt::windowPixel(radio, 8, 4 + 4); }

    HWND m_box = nullptr, m_radioA = nullptr, m_radioB = nullptr;
};

TEST_F(CheckBoxTest, TakesCheckBoxesAndAutomaticRadiosOnly)
{
    struct Case {
        DWORD type;
        int kind;  // -1: not in the list
    };
    const Case cases[] = {
        {BS_CHECKBOX, vs::kButtonKindCheckBox},   {BS_AUTOCHECKBOX, vs::kButtonKindCheckBox},
        {10, vs::kButtonKindCheckBox},            {BS_AUTORADIOBUTTON, vs::kButtonKindRadio},
        {BS_RADIOBUTTON, -1},                     {BS_3STATE, -1},
        {BS_AUTO3STATE, -1},                      {BS_GROUPBOX, -1},
        {BS_OWNERDRAW, -1},
    };
    std::vector<HWND> controls;
    HWND window = open([&](HWND p) {
        int y = 30;
        for (const Case& c : cases) {
            controls.push_back(child(p, "BUTTON", "文字", c.type, 10, y, 120, 16));
            y += 20;
        }
    });
    int slot = vs::findSkinSlot(window);
    for (size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(i);
        HWND control = controls[i];
        int position = vs::findButtonEntry(slot, control);
        LONG style = LONG(GetWindowLongA(control, GWL_STYLE));
        // The style is never changed: the control stays self-drawn.
        EXPECT_EQ(style & BS_TYPEMASK, LONG(cases[i].type));
        if (cases[i].kind < 0) {
            EXPECT_EQ(position, 0);
            EXPECT_NE(GetWindowLongA(control, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&vs::buttonProc));
            continue;
        }
        ASSERT_GE(position, 1);
        const vs::ButtonEntry& entry = skinOf(window).buttons.at(position);
        EXPECT_EQ(entry.kind, cases[i].kind);
        EXPECT_EQ(entry.text, "文字");
        EXPECT_EQ(entry.fontName, "宋体");
        EXPECT_EQ(entry.fontSize, 12);
        EXPECT_EQ(vs::propInt(control, vs::kPropListId), position);
        EXPECT_EQ(vs::propInt(control, vs::kPropOwnerSlot), slot);
        EXPECT_EQ(GetWindowLongA(control, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&vs::buttonProc));
        EXPECT_EQ(vs::propProc(control, vs::kPropPrevProc), entry.prevProc);
        EXPECT_NE(entry.prevProc, nullptr);
        EXPECT_NE(entry.prevProc, &vs::buttonProc);
    }
    // The first one fills the list's blank entry.
    EXPECT_EQ(vs::propInt(controls[0], vs::kPropListId), 1);
    EXPECT_EQ(skinOf(window).buttons.count(), 4);
}

TEST_F(CheckBoxTest, NothingIsTakenWithChildSkinningOff)
{
    vs::engineSettings().childSkinning = 0;
    HWND box = nullptr;
    HWND window = open([&](HWND p) { box = child(p, "BUTTON", "选项", BS_AUTOCHECKBOX, 20, 40, 100, 20); });
    EXPECT_EQ(vs::findButtonEntry(vs::findSkinSlot(window), box), 0);
    EXPECT_FALSE(vs::hasProp(box, vs::kPropOwnerSlot));
}

TEST_F(CheckBoxTest, AttachingTwiceKeepsOneEntryAndOneSubclass)
{
    HWND window = openBoxAndRadios();
    int slot = vs::findSkinSlot(window);
    int count = skinOf(window).buttons.count();
    WNDPROC previous = vs::propProc(m_box, vs::kPropPrevProc);
    vs::attachCheckAndRadioButtons(slot, window);
    vs::attachCheckAndRadioButtons(slot, window);
    EXPECT_EQ(skinOf(window).buttons.count(), count);
    EXPECT_EQ(vs::propProc(m_box, vs::kPropPrevProc), previous);
    EXPECT_EQ(entryOf(m_box).prevProc, previous);
    // Messages still reach the control's own procedure, once.
    SendMessageA(m_box, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageA(m_box, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(CheckBoxTest, CheckMarkTakesTheAccentColour)
{
    struct Case {
        COLORREF accent;
        Gdiplus::ARGB darkest;  // the tick's 0x54, 0x88, 0x05 pixel
    };
    const Case cases[] = {
        {0xDDCA22, 0xB40B6B04},  // red 11, green 107, blue 4 at alpha 180
        {0xFFFFFF, 0xB4548805},  // white keeps the picture's own colour
        {0x0000FF, 0xB4540000},  // pure red keeps only the red part
    };
    {
        velkaro::gfx::Bitmap source;
        ASSERT_TRUE(source.fromBytes(vs::skinImages().checkMark));
        int alpha = 0;
        ASSERT_EQ(velkaro::gfx::fromArgb(source.getPixel(kTickX, kTickY), alpha), RGB(0x54, 0x88, 0x05));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accent);
        vs::engineSettings().skinColor = c.accent;
        vs::Bytes png = vs::skinnedCheckMark();
        velkaro::gfx::Bitmap mark, source;
        ASSERT_TRUE(mark.fromBytes(png));
        ASSERT_TRUE(source.fromBytes(vs::skinImages().checkMark));
        ASSERT_EQ(mark.width(), 13u);
        ASSERT_EQ(mark.height(), 12u);
        EXPECT_EQ(mark.getPixel(kTickX, kTickY), c.darkest);
        // The transparent white around the tick stays exactly as it was.
        int transparent = 0;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 13; ++x) {
                int alpha = 0;
                if (velkaro::gfx::fromArgb(source.getPixel(x, y), alpha) != 0xFFFFFF)
                    continue;
                ++transparent;
                EXPECT_EQ(mark.getPixel(x, y), source.getPixel(x, y)) << x << "," << y;
            }
        }
        EXPECT_GT(transparent, 100);
    }
}

TEST_F(CheckBoxTest, GlyphSitsAtTheTopOfA12PixelControlAndCentredInTallerOnes)
{
    struct Case {
        int height;
        int top;  // y0
    };
    const Case cases[] = {{12, 0}, {20, 4}, {30, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        HWND box = nullptr, radio = nullptr;
        HWND window = open([&](HWND p) {
            box = child(p, "BUTTON", "", BS_AUTOCHECKBOX, 20, 40, 80, c.height);
            radio = child(p, "BUTTON", "", BS_AUTORADIOBUTTON, 120, 40, 80, c.height);
        });
        // Column 8 crosses the middle of the box's and the circle's top
        // edge, the darkest line the painters draw there.
        for (HWND control : {box, radio}) {
            int darkestRow = -1, darkest = 1 << 30;
            for (int y = 0; y < c.height / 2 + 1; ++y) {
                int value = luma(vt::windowPixel(control, 8, y));
                if (value < darkest) {
                    darkest = value;
                    darkestRow = y;
                }
            }
            EXPECT_EQ(darkestRow, c.top) << (control == box ? "check box" : "radio");
        }
        DestroyWindow(window);
    }
}

TEST_F(CheckBoxTest, OnlyTheHotBitChangesTheLook)
{
    openBoxAndRadios();
    struct Case {
        HWND control;
        Painter paint;
    };
    for (const Case& c : {Case{m_box, vs::paintCheckBox}, Case{m_radioA, vs::paintRadioButton}}) {
        c.paint(c.control, 0);
        std::vector<COLORREF> plain = pixelsOf(c.control);
        for (int state : {vs::kStateSelected, vs::kStateDisabled, vs::kStateFocus}) {
            c.paint(c.control, state);
            EXPECT_EQ(pixelsOf(c.control), plain) << "state " << state;
        }
        COLORREF ringBefore = vt::windowPixel(c.control, 1, 4 + 6);
        COLORREF faceBefore = vt::windowPixel(c.control, 6, 4 + 4);
        c.paint(c.control, vs::kStateHot);
        // A glow ring just outside the glyph, and an accent tint inside it.
        EXPECT_GT(distance(vt::windowPixel(c.control, 1, 4 + 6), ringBefore), 30);
        EXPECT_GT(accentLean(vt::windowPixel(c.control, 6, 4 + 4)), accentLean(faceBefore) + 15);
        // The text is left alone.
        c.paint(c.control, vs::kStateHot | vs::kStateFocus | vs::kStateSelected);
        std::vector<COLORREF> hot = pixelsOf(c.control);
        c.paint(c.control, vs::kStateHot);
        EXPECT_EQ(pixelsOf(c.control), hot);
    }
}

TEST_F(CheckBoxTest, TextStartsPastTheGlyphAndTheCheckBoxTextIs19PixelsNarrower)
{
    const char* longText = "一二三四五六七八九十一二三四五六七八九十";
    HWND box = nullptr, radio = nullptr;
    open([&](HWND p) {
        box = child(p, "BUTTON", "", BS_AUTOCHECKBOX, 20, 40, 60, 16);
        radio = child(p, "BUTTON", "", BS_AUTORADIOBUTTON, 120, 40, 60, 16);
    });
    for (HWND control : {box, radio}) {
        std::vector<COLORREF> blank = pixelsOf(control);
        SetWindowTextA(control, longText);
        vt::pumpUntilIdle();
        EXPECT_EQ(entryOf(control).text, longText);
        std::vector<COLORREF> written = pixelsOf(control);
        int first = 60, last = -1;
        for (size_t i = 0; i < written.size(); ++i) {
            if (distance(written[i], blank[i]) > 40) {
                first = std::min(first, int(i % 60));
                last = std::max(last, int(i % 60));
            }
        }
        EXPECT_GE(first, 15);
        EXPECT_LE(first, 17);
        if (control == box)
            EXPECT_LE(last, 60 - 19 + 15 - 1) << "check-box text ends 4 pixels before the edge";
        else
            EXPECT_GE(last, 57) << "radio text runs to the edge";
    }
}

TEST_F(CheckBoxTest, CheckStateIsShownAfterEveryWayOfChangingIt)
{
    struct Case {
        const char* how;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"click", [this] { clickAt(m_box, 6, 10); }},
        {"BM_SETCHECK", [this] { SendMessageA(m_box, BM_SETCHECK, BST_CHECKED, 0); }},
        {"space", [] { vt::pressKey(VK_SPACE, " "); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        HWND window = openBoxAndRadios();
        SetFocus(m_box);
        vt::pumpUntilIdle();
        EXPECT_LT(greenLean(tickPixel(m_box)), 20);
        c.check();
        vt::pumpUntilIdle();
        ASSERT_EQ(SendMessageA(m_box, BM_GETCHECK, 0, 0), BST_CHECKED);
        COLORREF tick = tickPixel(m_box);
        EXPECT_GT(greenLean(tick), 60) << std::hex << tick;
        EXPECT_LT(distance(tick, RGB(11, 107, 4)), 100) << std::hex << tick;
        DestroyWindow(window);
    }
}

TEST_F(CheckBoxTest, ClickingTheBoxAgainTakesTheTickAway)
{
    openBoxAndRadios();
    clickAt(m_box, 6, 10);
    ASSERT_EQ(SendMessageA(m_box, BM_GETCHECK, 0, 0), BST_CHECKED);
    // Past the double-click time: a double click would be swallowed.
    vt::advanceClock(1000);
    clickAt(m_box, 6, 10);
    ASSERT_EQ(SendMessageA(m_box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_LT(greenLean(tickPixel(m_box)), 20);
}

TEST_F(CheckBoxTest, ClickedRadioShowsTheDotAndItsGroupMateLosesIt)
{
    openBoxAndRadios();
    EXPECT_LT(accentLean(dotPixel(m_radioA)), 30);
    clickAt(m_radioA, 6, 10);
    EXPECT_EQ(SendMessageA(m_radioA, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_GT(accentLean(dotPixel(m_radioA)), 80);
    clickAt(m_radioB, 6, 10);
    EXPECT_EQ(SendMessageA(m_radioA, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_GT(accentLean(dotPixel(m_radioB)), 80);
    EXPECT_LT(accentLean(dotPixel(m_radioA)), 30);
}

TEST_F(CheckBoxTest, HoverLookIsPaintedOncePerEntry)
{
    HWND window = openBoxAndRadios();
    COLORREF plainRing = vt::windowPixel(m_box, 1, 4 + 6);
    moveTo(window, 20 + 50, 40 + 10);
    vs::WindowSkin& skin = skinOf(window);
    EXPECT_EQ(skin.hotDrawnIndex, vs::propInt(m_box, vs::kPropListId));
    EXPECT_EQ(skin.hotKind, vs::kKindPushButton);
    EXPECT_GT(distance(vt::windowPixel(m_box, 1, 4 + 6), plainRing), 30);

    // Moving within the box does not paint it again.
    scribble(m_box);
    moveTo(window, 20 + 60, 40 + 12);
    EXPECT_TRUE(scribbled(m_box));

    // Moving to the radio paints it hot and the box plain again.
    COLORREF radioPlainRing = vt::windowPixel(m_radioA, 1, 4 + 6);
    moveTo(window, 20 + 50, 70 + 10);
    EXPECT_GT(distance(vt::windowPixel(m_radioA, 1, 4 + 6), radioPlainRing), 30);
    EXPECT_FALSE(scribbled(m_box));
    EXPECT_LT(distance(vt::windowPixel(m_box, 1, 4 + 6), plainRing), 4);

    // Leaving for the window's background takes the hover look away.
    moveTo(window, 300, 250);
    EXPECT_EQ(skin.hotDrawnIndex, 0);
    EXPECT_LT(distance(vt::windowPixel(m_radioA, 1, 4 + 6), radioPlainRing), 4);
}

// The control's own repaints (after its check changed, or a full repaint of
// the window) keep the hover look while the mouse is on it.
TEST_F(CheckBoxTest, ARepaintKeepsTheHoverLook)
{
    openBoxAndRadios();
    struct Step {
        const char* what;
        HWND control;
        bool click;
    };
    const Step steps[] = {
        {"the mouse on the check box", m_box, false}, {"the check box clicked", m_box, true},
        {"the mouse on a radio button", m_radioB, false}, {"the radio button clicked", m_radioB, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.click)
            clickAt(step.control, 8, 10);
        else
            moveTo(step.control, 8, 10);
        vt::pumpUntilIdle();
        EXPECT_TRUE(full_repaint::screenIsFullRepaint());
    }
    EXPECT_EQ(SendMessageA(m_radioB, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(CheckBoxTest, PropertiesThatLeadNowherePaintNothing)
{
    HWND window = openBoxAndRadios();
    scribble(m_box);
    // A slot past the registry, and a position that belongs to another control.
    vs::setPropInt(m_box, vs::kPropOwnerSlot, 99);
    vs::paintCheckBox(m_box, vs::kStateHot);
    EXPECT_TRUE(scribbled(m_box));
    SendMessageA(m_box, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessageA(m_box, BM_GETCHECK, 0, 0), BST_CHECKED);
    vs::setPropInt(m_box, vs::kPropOwnerSlot, vs::findSkinSlot(window));
    vs::setPropInt(m_box, vs::kPropListId, vs::propInt(m_radioA, vs::kPropListId));
    scribble(m_box);
    vs::paintCheckBox(m_box, 0);
    vs::paintRadioButton(m_box, 0);
    EXPECT_TRUE(scribbled(m_box));
}

TEST_F(CheckBoxTest, RepeatedPaintsLeaveNoObjects)
{
    HWND empty = nullptr;
    openBoxAndRadios();
    HWND window = open([&](HWND p) { empty = child(p, "BUTTON", "", BS_AUTOCHECKBOX, 10, 10, 0, 0); });
    ASSERT_GE(vs::findButtonEntry(vs::findSkinSlot(window), empty), 1);
    SendMessageA(m_box, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(m_radioA, BM_SETCHECK, BST_CHECKED, 0);
    vt::pumpUntilIdle();
    size_t gdi = vt::liveGdiObjects(), gdiplus = vt::liveGdiplusObjects();
    size_t canvases = velkaro::gfx::dcCacheCount();
    for (int i = 0; i < 25; ++i) {
        for (int state : {0, int(vs::kStateHot)}) {
            vs::paintCheckBox(m_box, state);
            vs::paintRadioButton(m_radioA, state);
            vs::paintRadioButton(m_radioB, state);
            vs::paintCheckBox(empty, state);
        }
    }
    EXPECT_EQ(vt::liveGdiObjects(), gdi);
    EXPECT_EQ(vt::liveGdiplusObjects(), gdiplus);
    EXPECT_EQ(velkaro::gfx::dcCacheCount(), canvases);
}

} // namespace
} // namespace control_test
