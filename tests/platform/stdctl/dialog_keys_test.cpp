// The dialog box keyboard interface (IsDialogMessageA) over a window of
// standard controls: Enter presses the default push button as the window
// names it, Tab goes on from inside a control, Escape is the window's unless
// a control takes it.
#include "fixture.h"

using namespace stdtest;
namespace vt = velkaro::testing;

namespace {

class DialogKeysTest : public StdCtlTest {
protected:
    // Takes what is queued through the window's keyboard interface, as the
    // message loop of a program with modeless windows does.
    void pumpAsDialog()
    {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessageA(top, &m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        }
    }
    void press(UINT vk, bool shift = false)
    {
        if (shift)
            vt::keyDown(VK_SHIFT);
        vt::pressKey(vk);
        if (shift)
            vt::keyUp(VK_SHIFT);
        pumpAsDialog();
    }
    std::vector<int> clicks() const
    {
        std::vector<int> out;
        for (const Command& c : parent.commands)
            if (c.code == BN_CLICKED)
                out.push_back(c.id);
        return out;
    }
};

TEST_F(DialogKeysTest, EnterPressesTheDefaultPushButtonTheWindowNames)
{
    HWND def = make("BUTTON", "default", BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 10, 80, 24, 11);
    HWND plain = make("BUTTON", "plain", BS_PUSHBUTTON | WS_TABSTOP, 100, 10, 80, 24, 12);
    HWND off = make("BUTTON", "off", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 190, 10, 80, 24, 13);
    HWND edit = make("Edit", "", WS_TABSTOP | WS_BORDER, 10, 50, 160, 22, 14);
    (void)off;
    struct Case {
        const char* name;
        HWND focus;
        int defId;  // what the window answers to DM_GETDEFID, 0 nothing
        std::vector<int> clicked;
    } cases[] = {
        {"a default push button with the focus", def, 0, {11}},
        {"a plain push button, the window names none", plain, 0, {IDOK}},
        {"a plain push button the window names", plain, 12, {12}},
        {"an edit, the window names a button", edit, 11, {11}},
        {"an edit, the window names a disabled button", edit, 13, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int defId = c.defId;
        parent.extra = [defId](HWND, UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
            if (msg != DM_GETDEFID || !defId)
                return 0;
            handled = true;
            return MAKELRESULT(defId, DC_HASDEFID);
        };
        SetFocus(c.focus);
        pumpAsDialog();
        parent.commands.clear();
        press(VK_RETURN);
        EXPECT_EQ(clicks(), c.clicked);
        EXPECT_EQ(GetFocus(), c.focus);
    }
    parent.extra = nullptr;
}

TEST_F(DialogKeysTest, TabGoesOnFromTheEditFieldOfAComboBox)
{
    HWND first = make("BUTTON", "first", BS_PUSHBUTTON | WS_TABSTOP, 10, 10, 80, 24, 21);
    HWND cb = make("ComboBox", "", CBS_DROPDOWN | WS_TABSTOP | WS_VSCROLL, 10, 50, 160, 120, 22);
    HWND last = make("BUTTON", "last", BS_PUSHBUTTON | WS_TABSTOP, 10, 90, 80, 24, 23);
    HWND field = GetWindow(cb, GW_CHILD);
    while (field && GetDlgCtrlID(field) != 1001)
        field = GetWindow(field, GW_HWNDNEXT);
    ASSERT_NE(field, nullptr);
    SetFocus(first);
    pumpAsDialog();
    press(VK_TAB);
    EXPECT_EQ(GetFocus(), field);
    press(VK_TAB);
    EXPECT_EQ(GetFocus(), last);
    press(VK_TAB, true);
    EXPECT_EQ(GetFocus(), field);
    press(VK_TAB, true);
    EXPECT_EQ(GetFocus(), first);
}

TEST_F(DialogKeysTest, EscapeIsTheWindowsUnlessAnOpenListTakesIt)
{
    HWND cb = make("ComboBox", "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 10, 10, 160, 120, 31);
    SendMessageA(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    SetFocus(cb);
    pumpAsDialog();
    press(VK_F4);
    ASSERT_TRUE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
    parent.commands.clear();
    press(VK_ESCAPE);
    EXPECT_FALSE(SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_TRUE(clicks().empty());
    press(VK_ESCAPE);
    EXPECT_EQ(clicks(), std::vector<int>{IDCANCEL});
}

} // namespace

namespace {

// The tab order counts the controls' own visibility, not the window's: a
// window activated while it is still being shown finds its first control.
TEST_F(DialogKeysTest, TabOrderOfAHiddenWindowSkipsOnlyHiddenControls)
{
    HWND hiddenButton = make("BUTTON", "hidden", BS_PUSHBUTTON | WS_TABSTOP, 10, 10, 80, 24, 71);
    HWND shownButton = make("BUTTON", "shown", BS_PUSHBUTTON | WS_TABSTOP, 10, 40, 80, 24, 72);
    ShowWindow(hiddenButton, SW_HIDE);
    ShowWindow(top, SW_HIDE);
    ASSERT_FALSE(IsWindowVisible(shownButton));
    EXPECT_EQ(GetNextDlgTabItem(top, nullptr, FALSE), shownButton);
    EXPECT_EQ(GetNextDlgTabItem(top, shownButton, FALSE), shownButton) << "the hidden one is never reached";
}

} // namespace
