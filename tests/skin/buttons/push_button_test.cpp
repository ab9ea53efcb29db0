// Push buttons under the skin: which buttons are taken, their looks in every
// state, and the hover bookkeeping that paints a look once per entry.
#include "../support/control_fixture.h"
#include "../support/full_repaint.h"

#include "skin/controls/push_buttons.h"
#include "skin/core/discovery.h"

#include <cstdlib>
#include <functional>

namespace {

using control_test::ControlTest;
namespace vs = velkaro::skin;
namespace vt = velkaro::testing;

// Sums the absolute differences of the red, green and blue channels, so the result runs from 0 to
// 765; for example, RGB(10, 20, 30) against RGB(13, 18, 30) gives 3 + 2 + 0 = 5. The tests treat a
// distance above 10 as a visibly different look.
int channelDistance(COLORREF a, COLORREF b)
{
    return std::abs(int(GetRValue(a)) - int(GetRValue(b))) + std::abs(int(GetGValue(a)) - int(GetGValue(b))) +
           std::abs(int(GetBValue(a)) - int(GetBValue(b)));
}

// A point of the button's face away from its outline and text.
COLORREF facePixel(HWND button) { return vt::windowPixel(button, 6, 6); }

// Puts a dot the skin never paints on the button, so a later look at the
// same pixel tells whether the button was painted again.
void markButton(HWND button)
{
    HDC dc = GetDC(button);
    // The dot goes on the same point that facePixel reads, so any repaint of the face overwrites
    // it and the next facePixel no longer returns magenta.
    SetPixel(dc, 6, 6, RGB(255, 0, 255));
    ReleaseDC(button, dc);
}

class PushButtonTest : public ControlTest {
protected:
    // Creates three buttons with control ids 1 to 3: a plain push button, a default push button
    // and a disabled one, side by side at the same height and size.
    HWND openWithButtons()
    {
        return open([this](HWND p) {
            // Id 1 is the id the click test looks for in the low word of WM_COMMAND.
            m_first = child(p, "BUTTON", "第一", BS_PUSHBUTTON | WS_TABSTOP, 20, 60, 100, 32, 1);
            m_second = child(p, "BUTTON", "第二", BS_DEFPUSHBUTTON | WS_TABSTOP, 140, 60, 100, 32, 2);
            // Created disabled, so the tests can check that it never takes the hover look.
            m_disabled = child(p, "BUTTON", "不可用", BS_PUSHBUTTON | WS_DISABLED, 260, 60, 100, 32, 3);
        });
    }

    HWND m_first = nullptr, m_second = nullptr, m_disabled = nullptr;
};

// Pairs a button style with whether the skin is expected to take that button as a push button.
struct StyleCase {
    DWORD style;
    bool taken;
};

TEST_F(PushButtonTest, TakesPushButtonTypesOnlyAndMakesThemOwnerDrawn)
{
    // Buttons are created in table order, so buttons[i] always matches cases[i]. BS_USERBUTTON is
    // taken like a push button, and BS_OWNERDRAW is not.
    const StyleCase cases[] = {
        {BS_PUSHBUTTON, true},  {BS_DEFPUSHBUTTON, true}, {BS_USERBUTTON, true},   {BS_OWNERDRAW, false},
        {BS_CHECKBOX, false},   {BS_AUTOCHECKBOX, false}, {BS_RADIOBUTTON, false}, {BS_AUTORADIOBUTTON, false},
        {BS_3STATE, false},     {BS_GROUPBOX, false},
    };
    std::vector<HWND> buttons;
    HWND window = open([&](HWND p) {
        // Each 20-pixel-high button sits 22 pixels below the last; the tenth starts at 40 + 9 * 22
        // = 238, inside the 300-pixel window.
        int y = 40;
        for (const StyleCase& c : cases) {
            buttons.push_back(child(p, "BUTTON", "b", c.style, 10, y, 60, 20));
            y += 22;
        }
    }, 300, 300);
    int slot = vs::findSkinSlot(window);
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        // A position of 0 means the control is not in the list; taken controls get positions from
        // 1 up.
        int position = vs::findButtonEntry(slot, buttons[i]);
        // The mask keeps only the button type, without the WS_ bits.
        LONG type = LONG(GetWindowLongA(buttons[i], GWL_STYLE)) & BS_TYPEMASK;
        if (cases[i].taken) {
            EXPECT_GE(position, 1);
            EXPECT_EQ(type, BS_OWNERDRAW);
            EXPECT_EQ(vs::propInt(buttons[i], vs::kPropOwnerSlot), slot);
            EXPECT_EQ(GetWindowLongA(buttons[i], GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&vs::buttonProc));
        } else {
            // Check boxes and radios have entries of their own kinds; none of
            // these becomes owner-drawn.
            if (position) {
                // A check box or radio can be listed under its own kind, so only the push kind is
                // ruled out here.
                EXPECT_NE(skinOf(window).buttons.at(position).kind, vs::kButtonKindPush);
            }
            EXPECT_EQ(type, LONG(cases[i].style));
        }
    }
    // The first push button fills the blank first entry.
    EXPECT_EQ(vs::propInt(buttons[0], vs::kPropListId), 1);
}

TEST_F(PushButtonTest, AttachingTwiceNeitherListsNorSubclassesAgain)
{
    HWND window = openWithButtons();
    int slot = vs::findSkinSlot(window);
    int count = skinOf(window).buttons.count();
    // The procedure that was in place before the skin subclassed the button, recorded when the
    // button was first taken.
    LONG_PTR previous = LONG_PTR(vs::propProc(m_first, vs::kPropPrevProc));

    // A second attach on the same window must find the already listed button and skip it.
    vs::attachChildControls(slot, window);

    EXPECT_EQ(skinOf(window).buttons.count(), count);
    // If the button had been subclassed again, this property would no longer hold the procedure
    // recorded at the first attach.
    EXPECT_EQ(LONG_PTR(vs::propProc(m_first, vs::kPropPrevProc)), previous);
    // A message still reaches the button's own procedure and comes back.
    SetWindowTextA(m_first, "again");
    char text[16] = {};
    GetWindowTextA(m_first, text, sizeof text);
    EXPECT_STREQ(text, "again");
}

TEST_F(PushButtonTest, EntryKeepsTextAndDefaultFont)
{
    HWND window = openWithButtons();
    // A reference into the list, read again after the text changes, so the check below sees the
    // entry updated in place.
    const vs::ButtonEntry& entry = skinOf(window).buttons.at(vs::propInt(m_first, vs::kPropListId));
    EXPECT_EQ(entry.text, "第一");
    EXPECT_EQ(entry.fontName, "宋体");
    EXPECT_EQ(entry.fontSize, 12);

    // Row 17 lies near the vertical middle of the 32-pixel button, where the caption is drawn, and
    // the 100 samples span its whole width.
    COLORREF before[100];
    for (int x = 0; x < 100; ++x)
        before[x] = vt::windowPixel(m_first, x, 17);
    SetWindowTextA(m_first, "改过的文字");
    // Invalidating and pumping makes the repaint happen before the row is sampled again.
    InvalidateRect(m_first, nullptr, TRUE);
    vt::pumpUntilIdle();
    EXPECT_EQ(entry.text, "改过的文字");
    int changed = 0;
    for (int x = 0; x < 100; ++x)
        changed += vt::windowPixel(m_first, x, 17) != before[x];
    // More than 4 of the 100 pixels changing counts as the new caption being shown.
    EXPECT_GT(changed, 4) << "the repaint shows the new text";
}

TEST_F(PushButtonTest, HoverLookIsPaintedOncePerEntry)
{
    HWND window = openWithButtons();
    COLORREF plain = facePixel(m_first);
    COLORREF secondPlain = facePixel(m_second);

    moveTo(m_first, 30, 16);
    COLORREF hot = facePixel(m_first);
    EXPECT_GT(channelDistance(hot, plain), 10) << "the hover look differs from the plain one";
    // The skin records which kind of control and which list position currently has the hover look
    // painted.
    EXPECT_EQ(skinOf(window).hotKind, vs::kKindPushButton);
    EXPECT_EQ(skinOf(window).hotDrawnIndex, vs::propInt(m_first, vs::kPropListId));

    markButton(m_first);
    // The mouse moves again but stays inside the button; the dot surviving shows that no repaint
    // happened.
    moveTo(m_first, 40, 18);
    EXPECT_EQ(facePixel(m_first), RGB(255, 0, 255)) << "moving inside the button paints nothing";

    moveTo(m_second, 30, 16);
    // Leaving the button restores its exact plain colour, not just something close to it.
    EXPECT_EQ(facePixel(m_first), plain) << "the mouse left the first button";
    EXPECT_GT(channelDistance(facePixel(m_second), secondPlain), 10) << "the second button shows the hover look";
}

TEST_F(PushButtonTest, PressedLookStaysWhileDraggingOff)
{
    openWithButtons();
    COLORREF plain = facePixel(m_first);
    moveTo(m_first, 30, 16);
    vt::mouseDown();
    vt::pumpUntilIdle();
    COLORREF pressed = facePixel(m_first);
    EXPECT_GT(channelDistance(pressed, plain), 10);

    // The point (300, 200) is outside the 100 x 32 button. The test expects both the pushed state
    // bit and the pressed look to stay while the mouse button is held.
    moveTo(m_first, 300, 200);  // off the button, still held
    EXPECT_EQ(facePixel(m_first), pressed);
    EXPECT_EQ(SendMessageA(m_first, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);

    vt::mouseUp();
    vt::pumpUntilIdle();
    // After release the pushed bit clears and, with the mouse away, the face returns to its plain
    // colour.
    EXPECT_EQ(SendMessageA(m_first, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
    EXPECT_EQ(facePixel(m_first), plain);
}

// The button's own repaints (its press, its focus, a full repaint of the
// window) keep the hover look while the mouse is on it: the screen is
// always what a full repaint draws.
TEST_F(PushButtonTest, ARepaintKeepsTheHoverLook)
{
    openWithButtons();
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The steps run in order, each starting from the state the previous one left. The screen is
    // compared after every step.
    const Step steps[] = {
        {"the mouse on the button", [&] { moveTo(m_first, 30, 16); }},
        {"pressed under the mouse", [&] {
             vt::mouseDown();
             vt::pumpUntilIdle();
         }},
        {"dragged off, still pressed", [&] { moveTo(m_first, 300, 200); }},
        {"back on it and let go", [&] {
             // The mouse comes back over the button before it is let go, so the release lands on
             // the button.
             moveTo(m_first, 30, 16);
             vt::mouseUp();
             vt::pumpUntilIdle();
         }},
        {"the mouse on the next button", [&] { moveTo(m_second, 30, 16); }},
        {"away from both", [&] { moveTo(m_first, 300, 200); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_TRUE(full_repaint::screenIsFullRepaint());
    }
}

TEST_F(PushButtonTest, ClickReachesTheApplicationAndDoubleClicksAreSwallowed)
{
    HWND window = openWithButtons();
    // Cleared so that only messages caused by this click are counted.
    control_test::appMessages.clear();
    clickAt(m_first, 30, 16);
    auto clicks = [&] {
        int n = 0;
        for (const MSG& m : control_test::appMessages)
            n += m.hwnd == window && m.message == WM_COMMAND && LOWORD(m.wParam) == 1 && HIWORD(m.wParam) == BN_CLICKED;
        return n;
    };
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(SendMessageA(m_first, WM_LBUTTONDBLCLK, 0, MAKELPARAM(30, 16)), 0);
    vt::pumpUntilIdle();
    // The count staying at 1 shows that the double click, sent directly and then pumped, produced
    // no further BN_CLICKED.
    EXPECT_EQ(clicks(), 1);
}

TEST_F(PushButtonTest, DisabledButtonIsFlatGreyWithoutHover)
{
    openWithButtons();
    COLORREF face = facePixel(m_disabled);
    // The grey face under a faint sheen: neutral and close to 0xC0C0C0.
    EXPECT_LE(channelDistance(face, RGB(0xC0, 0xC0, 0xC0)), 3 * 24);
    // Red and blue within 2 of each other means the face has no tint towards a blue accent.
    EXPECT_LE(std::abs(int(GetRValue(face)) - int(GetBValue(face))), 2);
    // A pixel near the bottom edge of the 32-pixel button, sampled before and after the mouse
    // moves onto it, shows no hover change.
    COLORREF middle = vt::windowPixel(m_disabled, 50, 28);
    moveTo(m_disabled, 50, 16);
    EXPECT_EQ(vt::windowPixel(m_disabled, 50, 28), middle);
    EXPECT_EQ(facePixel(m_disabled), face);
}

TEST_F(PushButtonTest, FocusedButtonShowsTheGlow)
{
    openWithButtons();
    COLORREF plain = facePixel(m_second);
    SetFocus(m_second);
    vt::pumpUntilIdle();
    COLORREF edge = vt::windowPixel(m_second, 2, 16);
    // m_first is the same size and does not have focus, so it gives the unfocused edge colour.
    EXPECT_NE(edge, vt::windowPixel(m_first, 2, 16)) << "the focus glow runs inside the outline";
    // The face itself is unchanged, so the focus look only touches the edge.
    EXPECT_EQ(facePixel(m_second), plain);
}

TEST_F(PushButtonTest, OwnerDrawOfAnotherButtonIsLeftAlone)
{
    HWND mine = nullptr;
    // A button the application draws itself; the skin does not take it, so it has no list
    // position.
    HWND window = open([&](HWND p) { mine = child(p, "BUTTON", "own", BS_OWNERDRAW, 20, 60, 100, 32, 9); });
    int slot = vs::findSkinSlot(window);
    HDC dc = GetDC(mine);
    SetPixel(dc, 6, 6, RGB(255, 0, 255));
    // Built like the item a parent receives in WM_DRAWITEM for this button.
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.hwndItem = mine;
    item.hDC = dc;
    item.rcItem = {0, 0, 100, 32};
    vs::dispatchOwnerDraw(slot, item);
    SetPropA(mine, vs::kPropListId, reinterpret_cast<HANDLE>(7));  // a position no entry has
    vs::dispatchOwnerDraw(slot, item);
    // Slot 99 is not a slot the skin has. None of the three dispatches may paint, so the magenta
    // dot must survive all of them.
    vs::dispatchOwnerDraw(99, item);
    ReleaseDC(mine, dc);
    EXPECT_EQ(vt::windowPixel(mine, 6, 6), RGB(255, 0, 255));
}

TEST_F(PushButtonTest, RepeatedHoverAndClicksLeaveNoObjects)
{
    openWithButtons();
    // Counts are taken after opening, so only objects left behind by the 200 rounds of hover,
    // click and leave would make them grow.
    size_t gdi = vt::liveGdiObjects();
    size_t gdiplus = vt::liveGdiplusObjects();
    for (int i = 0; i < 200; ++i) {
        moveTo(m_first, 30, 16);
        moveTo(m_second, 30, 16);
        clickAt(m_second, 30, 16);
        moveTo(m_first, 300, 200);
    }
    EXPECT_EQ(vt::liveGdiObjects(), gdi);
    EXPECT_EQ(vt::liveGdiplusObjects(), gdiplus);
}

// A button painted again shows its kept look only where drawing it would
// make the same pixels: whatever changed before the paint, what it shows is
// what a paint with nothing kept shows.
TEST_F(PushButtonTest, ALookPaintedAgainFollowsEveryChange)
{
    HWND window = openWithButtons();
    // Kept by reference so that each step checks the entry's look as it stands after that step.
    vs::ButtonEntry& entry = skinOf(m_first).buttons.at(vs::findButtonEntry(vs::findSkinSlot(window), m_first));
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"nothing changed", [] {}},
        {"the mouse on it", [&] { moveTo(m_first, 30, 16); }},
        {"pressed", [&] {
             vt::mouseDown();
             vt::pumpUntilIdle();
         }},
        {"let go away from it", [&] {
             moveTo(m_first, 300, 200);
             vt::mouseUp();
             vt::pumpUntilIdle();
         }},
        {"the mouse on it again", [&] { moveTo(m_first, 30, 16); }},
        {"away again", [&] { moveTo(m_first, 300, 200); }},
        {"focused", [&] { SetFocus(m_first); }},
        {"new text", [&] { SetWindowTextA(m_first, "另一个"); }},
        {"text colour", [&] { vs::setPropInt(m_first, vs::kPropTextColor, int(RGB(200, 0, 0))); }},
        {"accent of the hover look", [&] {
             moveTo(m_first, 30, 16);
             // The accent changes while the hover look is showing, so a look painted with the old
             // colour must not be shown again.
             vs::setSkinColor(RGB(0, 160, 0));
         }},
        {"over other pixels of the background", [&] { MoveWindow(m_first, 27, 75, 100, 32, TRUE); }},
        {"disabled", [&] { EnableWindow(m_first, FALSE); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        vt::pumpUntilIdle();
        // Run after every step, each one left pumped until idle.
        expectKeptLooksShowWhatDrawingMakes(m_first, entry.look);
    }
}

TEST_F(PushButtonTest, ScreenshotOfTheLooks)
{
    HWND window = openWithButtons();
    SetFocus(m_second);
    moveTo(m_first, 30, 16);
    // Captured with focus on the second button and the mouse over the first, so both the focus
    // glow and the hover look are in the picture.
    vt::saveWindowScreenshot(window, outputPath("push_buttons_hot.png").c_str());
    vt::mouseDown();
    vt::pumpUntilIdle();
    vt::saveWindowScreenshot(window, outputPath("push_buttons_pressed.png").c_str());
    // Releases the mouse button so the test does not end with it still held.
    vt::mouseUp();
    vt::pumpUntilIdle();
}

} // namespace
