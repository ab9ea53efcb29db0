// Buttons and statics driven by mouse and keyboard.
#include "fixture.h"

using namespace stdtest;
namespace vt = velkaro::testing;

namespace {

// Each test builds its controls through the fixture's make, whose last argument is the control ID
// that countCommands and DRAWITEMSTRUCT.CtlID report back; tests that need no notifications leave
// it off.
class ButtonTest : public StdCtlTest {};

TEST_F(ButtonTest, ClickSendsBnClickedOnlyWhenReleasedOverTheButton)
{
    HWND b = make("BUTTON", "OK", BS_PUSHBUTTON, 10, 10, 80, 24, 7);
    // The click lands inside the 80x24 button, giving the one BN_CLICKED for ID 7. The count is
    // cumulative, so the 1 expected again at the end proves the drag-off release added nothing.
    clickAt(b, 40, 12);
    EXPECT_EQ(countCommands(7, BN_CLICKED), 1u);

    // Press, drag off: pressed look goes, no click; back on: pressed again.
    POINT c = center(b);
    vt::mouseMove(c.x, c.y);
    vt::mouseDown();
    vt::pumpUntilIdle();
    // The press sets capture to the button. That is why moves 200 pixels to the right still reach
    // it and can clear its pressed look.
    EXPECT_EQ(GetCapture(), b);
    EXPECT_TRUE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    vt::mouseMove(c.x + 200, c.y);
    vt::pumpUntilIdle();
    EXPECT_FALSE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    vt::mouseMove(c.x, c.y);
    vt::pumpUntilIdle();
    EXPECT_TRUE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    // Moving off again before mouseUp puts the release outside the button, which must not count as
    // a click.
    vt::mouseMove(c.x + 200, c.y);
    vt::mouseUp();
    vt::pumpUntilIdle();
    EXPECT_EQ(countCommands(7, BN_CLICKED), 1u);
    // The release ends capture and the pressed look even though no BN_CLICKED was sent.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
}

// The pressed look follows BM_SETSTATE, which the button sends itself, so a
// subclass can watch or refuse the changes.
TEST_F(ButtonTest, MouseAndSpacePressesGoThroughBmSetState)
{
    HWND b = make("BUTTON", "OK", BS_PUSHBUTTON, 10, 10, 80, 24, 7);
    // The spy watches messages arriving at b itself, which includes the BM_SETSTATE the button
    // sends to itself.
    vt::MessageSpy spy(b);
    clickAt(b, 40, 12);
    SetFocus(b);
    vt::pressKey(VK_SPACE);
    vt::pumpUntilIdle();
    std::vector<WPARAM> states;
    for (const vt::SpiedMessage& m : spy.messages())
        if (m.message == BM_SETSTATE)
            states.push_back(m.wParam);
    // The expected order is mouse down, mouse up, Space down, Space up. The two BN_CLICKED come
    // from the mouse and from Space, one each.
    EXPECT_EQ(states, (std::vector<WPARAM>{TRUE, FALSE, TRUE, FALSE}));
    EXPECT_EQ(countCommands(7, BN_CLICKED), 2u);
}

TEST_F(ButtonTest, SpaceBarClicksOnRelease)
{
    HWND b = make("BUTTON", "Go", BS_PUSHBUTTON, 10, 10, 80, 24, 8);
    SetFocus(b);
    // Only the key-down has been delivered at this point, so the button must look pressed with no
    // click yet; the click waits for keyUp.
    vt::keyDown(VK_SPACE, " ");
    vt::pumpUntilIdle();
    EXPECT_TRUE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_EQ(countCommands(8, BN_CLICKED), 0u);
    vt::keyUp(VK_SPACE);
    vt::pumpUntilIdle();
    EXPECT_EQ(countCommands(8, BN_CLICKED), 1u);
    // Focus was never moved away after SetFocus, so BST_FOCUS is still set after the click.
    EXPECT_TRUE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_FOCUS);
}

// The table maps each button style to the WM_GETDLGCODE answer. A group box answers DLGC_STATIC;
// check boxes and owner-draw buttons answer DLGC_BUTTON alone.
TEST_F(ButtonTest, DialogCodesByType)
{
    struct Case {
        DWORD style;
        LRESULT code;
    } cases[] = {
        {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
        {BS_CHECKBOX, DLGC_BUTTON},
        {BS_GROUPBOX, DLGC_STATIC},
        {BS_USERBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        {BS_OWNERDRAW, DLGC_BUTTON},
    };
    for (const Case& c : cases) {
        HWND b = make("BUTTON", "x", c.style, 10, 10, 80, 24);
        // On failure the style is printed in hex so the failing row can be found.
        EXPECT_EQ(SendMessageA(b, WM_GETDLGCODE, 0, 0), c.code) << std::hex << c.style;
        DestroyWindow(b);
    }
}

TEST_F(ButtonTest, CheckBoxesCycleAsTheirTypeSays)
{
    // afterClicks holds the BM_GETCHECK expected after each successive click. For example,
    // BS_AUTO3STATE steps checked, then indeterminate, then unchecked.
    struct Case {
        DWORD style;
        std::vector<LRESULT> afterClicks;
    } cases[] = {
        {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
        {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
        {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED}}, // the parent decides
    };
    for (const Case& c : cases) {
        HWND b = make("BUTTON", "check", c.style, 10, 10, 120, 20, 9);
        for (LRESULT expect : c.afterClicks) {
            clickAt(b, 5, 10);
            EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), expect) << std::hex << c.style;
        }
        // Each case creates a new box with ID 9 at the same place, so the previous one is
        // destroyed first and cannot sit under the next click.
        DestroyWindow(b);
    }
    HWND plain = make("BUTTON", "c", BS_CHECKBOX, 10, 10, 120, 20);
    // A two-state box given BST_INDETERMINATE reads back as BST_CHECKED.
    SendMessageA(plain, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessageA(plain, BM_GETCHECK, 0, 0), BST_CHECKED); // only 3-state boxes are indeterminate
}

TEST_F(ButtonTest, AutoRadioButtonsUncheckTheirGroupOnly)
{
    // WS_GROUP on a and on d starts two groups: a, b and c form the first, and d the second.
    HWND a = make("BUTTON", "a", BS_AUTORADIOBUTTON | WS_GROUP, 10, 10, 100, 20, 1);
    HWND b = make("BUTTON", "b", BS_AUTORADIOBUTTON, 10, 30, 100, 20, 2);
    HWND c = make("BUTTON", "c", BS_AUTORADIOBUTTON, 10, 50, 100, 20, 3);
    HWND d = make("BUTTON", "d", BS_AUTORADIOBUTTON | WS_GROUP, 10, 80, 100, 20, 4);
    // d is checked first, so the later clicks in a's group can be seen to leave the other group
    // alone.
    clickAt(d, 5, 10);
    clickAt(a, 5, 10);
    EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), BST_CHECKED);
    clickAt(c, 5, 10);
    EXPECT_EQ(SendMessageA(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(c, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(d, BM_GETCHECK, 0, 0), BST_CHECKED);
    // The count is for ID 3 only, so it sees just the one click on c.
    EXPECT_EQ(countCommands(3, BN_CLICKED), 1u);
    // BM_CLICK acts as a user click would: b becomes checked and c, its group mate, is unchecked.
    SendMessageA(b, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(c, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(b, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ButtonTest, OwnerDrawStatesWhilePressedFocusedAndDisabled)
{
    HWND b = make("BUTTON", "od", BS_OWNERDRAW, 10, 10, 80, 30, 12);
    // Only the draws recorded from the press onward are kept, so back() is the draw the press
    // caused.
    parent.draws.clear();
    POINT c = center(b);
    vt::mouseMove(c.x, c.y);
    vt::mouseDown();
    vt::pumpUntilIdle();
    ASSERT_FALSE(parent.draws.empty());
    const DRAWITEMSTRUCT& pressed = parent.draws.back();
    EXPECT_EQ(pressed.CtlType, UINT(ODT_BUTTON));
    EXPECT_EQ(pressed.CtlID, 12u);
    EXPECT_EQ(pressed.hwndItem, b);
    EXPECT_TRUE(pressed.itemState & ODS_SELECTED);
    EXPECT_TRUE(pressed.itemState & ODS_FOCUS);
    // A press changes only the selected state, so the action is ODA_SELECT. rcItem is in the
    // button's own client coordinates, so its right edge is the button's width of 80.
    EXPECT_EQ(pressed.itemAction, UINT(ODA_SELECT));
    EXPECT_EQ(pressed.rcItem.right, 80);
    vt::mouseUp();
    vt::pumpUntilIdle();
    EXPECT_FALSE(parent.draws.back().itemState & ODS_SELECTED);

    // Moving focus to top makes the button redraw with ODA_FOCUS and ODS_FOCUS cleared.
    SetFocus(top);
    vt::pumpUntilIdle();
    EXPECT_EQ(parent.draws.back().itemAction, UINT(ODA_FOCUS));
    EXPECT_FALSE(parent.draws.back().itemState & ODS_FOCUS);

    parent.draws.clear();
    // Disabling the button invalidates it, and UpdateWindow forces the repaint now. That repaint
    // is a full ODA_DRAWENTIRE draw carrying ODS_DISABLED.
    EnableWindow(b, FALSE);
    UpdateWindow(b);
    vt::pumpUntilIdle();
    ASSERT_FALSE(parent.draws.empty());
    EXPECT_TRUE(parent.draws.back().itemState & ODS_DISABLED);
    EXPECT_EQ(parent.draws.back().itemAction, UINT(ODA_DRAWENTIRE));
}

TEST_F(ButtonTest, OwnerDrawnButtonFromTheKeyboard)
{
    HWND b = make("BUTTON", "od", BS_OWNERDRAW | WS_TABSTOP, 10, 10, 80, 30, 13);
    struct Draw {
        UINT action;
        UINT state;
    };
    // If nothing was drawn, the lambda returns {0,0} so the checks fail instead of calling back()
    // on an empty vector.
    auto lastDraw = [&]() -> Draw {
        EXPECT_FALSE(parent.draws.empty());
        return parent.draws.empty() ? Draw{0, 0} : Draw{parent.draws.back().itemAction, parent.draws.back().itemState};
    };
    // Only these two state bits are compared, so any other ODS_ bits in itemState do not affect
    // the checks.
    const UINT kLook = ODS_SELECTED | ODS_FOCUS;

    parent.draws.clear();
    SetFocus(b);
    vt::pumpUntilIdle();
    EXPECT_EQ(lastDraw().action, UINT(ODA_FOCUS));
    EXPECT_EQ(lastDraw().state & kLook, UINT(ODS_FOCUS));

    // Held, the button is drawn pressed; released, it clicks once.
    vt::keyDown(VK_SPACE, " ");
    vt::pumpUntilIdle();
    EXPECT_EQ(lastDraw().action, UINT(ODA_SELECT));
    EXPECT_EQ(lastDraw().state & kLook, kLook);
    EXPECT_EQ(countCommands(13, BN_CLICKED), 0u);
    vt::keyUp(VK_SPACE);
    vt::pumpUntilIdle();
    EXPECT_EQ(lastDraw().action, UINT(ODA_SELECT));
    EXPECT_EQ(lastDraw().state & kLook, UINT(ODS_FOCUS));
    EXPECT_EQ(countCommands(13, BN_CLICKED), 1u);

    // The focus going while Space is held lets the button go without a click.
    vt::keyDown(VK_SPACE, " ");
    vt::pumpUntilIdle();
    // Focus moves away while Space is still down, so the key-up goes to another window. The button
    // redraws unfocused and unpressed, and the click count stays at 1.
    SetFocus(top);
    vt::keyUp(VK_SPACE);
    vt::pumpUntilIdle();
    EXPECT_EQ(lastDraw().action, UINT(ODA_FOCUS));
    EXPECT_EQ(lastDraw().state & kLook, 0u);
    EXPECT_EQ(countCommands(13, BN_CLICKED), 1u);
    EXPECT_FALSE(SendMessageA(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
}

TEST_F(ButtonTest, FontAndImageMessages)
{
    HWND b = make("BUTTON", "f", BS_PUSHBUTTON, 10, 10, 80, 24);
    // A new button starts with no font set, so WM_GETFONT returns 0.
    EXPECT_EQ(SendMessageA(b, WM_GETFONT, 0, 0), 0);
    HFONT f = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(b, WM_GETFONT, 0, 0)), f);
    HBITMAP bmp = CreateBitmap(8, 8, 1, 32, nullptr);
    // BM_SETIMAGE returns the image it replaces, which is 0 here because no image was set before.
    EXPECT_EQ(SendMessageA(b, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bmp)), 0);
    EXPECT_EQ(reinterpret_cast<HBITMAP>(SendMessageA(b, BM_GETIMAGE, IMAGE_BITMAP, 0)), bmp);
    DestroyWindow(b);
    // The bitmap is deleted only after the button that held its handle is gone.
    DeleteObject(bmp);
}

TEST_F(ButtonTest, CtlColorAsksTheParent)
{
    int btn = 0, stat = 0;
    // The hook counts each message kind. Both counters must rise, so the repaint of the two
    // buttons asks the parent with each message at least once.
    parent.extra = [&](HWND, UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
        btn += msg == WM_CTLCOLORBTN;
        stat += msg == WM_CTLCOLORSTATIC;
        return 0;
    };
    HWND push = make("BUTTON", "p", BS_PUSHBUTTON, 10, 10, 80, 24);
    HWND check = make("BUTTON", "c", BS_AUTOCHECKBOX, 10, 40, 80, 24);
    (void)push;
    (void)check;
    UpdateWindow(top);
    vt::pumpUntilIdle();
    EXPECT_GT(btn, 0);
    EXPECT_GT(stat, 0);
    // The hook captures locals of this test by reference, so it is removed before they go out of
    // scope.
    parent.extra = nullptr;
}

TEST_F(ButtonTest, StaticHitTestAndNotify)
{
    HWND plain = make("Static", "label", SS_LEFT, 10, 10, 100, 20, 21);
    HWND notify = make("Static", "link", SS_LEFT | SS_NOTIFY, 10, 40, 100, 20, 22);
    // The hit test is given the control's centre in screen coordinates. A plain static answers
    // HTTRANSPARENT, so the mouse passes through it; SS_NOTIFY makes it answer HTCLIENT.
    EXPECT_EQ(SendMessageA(plain, WM_NCHITTEST, 0, MAKELPARAM(center(plain).x, center(plain).y)), HTTRANSPARENT);
    EXPECT_EQ(SendMessageA(notify, WM_NCHITTEST, 0, MAKELPARAM(center(notify).x, center(notify).y)), HTCLIENT);
    // Only the SS_NOTIFY static reports STN_CLICKED. The click on the plain one sends nothing for
    // ID 21.
    clickAt(notify, 5, 5);
    EXPECT_EQ(countCommands(22, STN_CLICKED), 1u);
    clickAt(plain, 5, 5);
    EXPECT_EQ(countCommands(21, STN_CLICKED), 0u);
}

TEST_F(ButtonTest, TransparentStaticLeavesTheParentBackground)
{
    // The parent paints red and answers WM_CTLCOLORSTATIC with a null brush.
    parent.extra = [](HWND hwnd, UINT msg, WPARAM wp, LPARAM, bool& handled) -> LRESULT {
        // Transparent mode with a null brush leaves the static painting no background of its own.
        if (msg == WM_CTLCOLORSTATIC) {
            SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
            handled = true;
            return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        }
        if (msg == WM_ERASEBKGND) {
            RECT r;
            GetClientRect(hwnd, &r);
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            FillRect(reinterpret_cast<HDC>(wp), &r, red);
            DeleteObject(red);
            handled = true;
            return 1;
        }
        return 0;
    };
    // Invalidating with erase makes the next UpdateWindow send WM_ERASEBKGND through the hook,
    // which fills the client area with red.
    InvalidateRect(top, nullptr, TRUE);
    HWND s = make("Static", "", SS_LEFT, 10, 10, 100, 20);
    UpdateWindow(top);
    vt::pumpUntilIdle();
    // The static has empty text, so nothing covers pixel (50,10) and it shows the parent's red.
    EXPECT_EQ(vt::windowPixel(s, 50, 10), RGB(255, 0, 0));
    parent.extra = nullptr;
}

TEST_F(ButtonTest, StaticImages)
{
    HWND icon = make("Static", nullptr, SS_ICON, 10, 10, 32, 32);
    HICON h = LoadIconA(nullptr, IDI_APPLICATION);
    // STM_SETICON returns the previous icon, which is 0 for a new static. The icon comes from
    // LoadIconA with a null instance, a shared system icon that is not destroyed afterwards.
    EXPECT_EQ(SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(h), 0), 0);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0)), h);
    HWND bmpStatic = make("Static", nullptr, SS_BITMAP, 60, 10, 16, 16);
    HBITMAP bmp = CreateBitmap(16, 16, 1, 32, nullptr);
    SendMessageA(bmpStatic, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bmp));
    EXPECT_EQ(reinterpret_cast<HBITMAP>(SendMessageA(bmpStatic, STM_GETIMAGE, IMAGE_BITMAP, 0)), bmp);
    UpdateWindow(top);
    // The static is destroyed before its bitmap is deleted, since the static holds the handle.
    DestroyWindow(bmpStatic);
    DeleteObject(bmp);
}

} // namespace
