// Combo boxes of the three kinds, their drop-down list pop-up, CB_* messages
// and the notifications a parent sees.
#include "fixture.h"

#include <algorithm>
#include <cstring>

using namespace stdtest;
namespace vt = velkaro::testing;

namespace {

// This is the ID of every combo under test. codes() keeps only notifications with this ID, and the
// extra controls use kId + 1 so their notifications stay out.
constexpr int kId = 31;

class ComboBoxTest : public StdCtlTest {
protected:
    // Every combo gets WS_VSCROLL and a requested height of 200, and its items are added in order.
    // The pump and the clear leave parent.commands empty, so each test sees only the notifications
    // it causes itself.
    HWND combo(DWORD kind, std::initializer_list<const char*> items, DWORD more = 0)
    {
        HWND cb = make("ComboBox", "", kind | WS_VSCROLL | more, 20, 20, 160, 200, kId);
        for (const char* s : items)
            SendMessageA(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        vt::pumpUntilIdle();
        parent.commands.clear();
        return cb;
    }
    static COMBOBOXINFO info(HWND cb)
    {
        COMBOBOXINFO ci{};
        // cbSize must be set to the full size, or CB_GETCOMBOBOXINFO fails; HeightsAndGeometry
        // checks that a cbSize of 4 is refused.
        ci.cbSize = sizeof ci;
        EXPECT_TRUE(SendMessageA(cb, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&ci)));
        return ci;
    }
    static void clickButton(HWND cb)
    {
        // The test clock is moved on by 1000 before each click, so consecutive clicks made by
        // these helpers are far apart in time.
        vt::advanceClock(1000);
        // rcButton is in the combo's client coordinates, which is what clickAt on cb takes.
        RECT b = info(cb).rcButton;
        clickAt(cb, (b.left + b.right) / 2, (b.top + b.bottom) / 2);
    }
    static void clickListItem(HWND cb, int i)
    {
        vt::advanceClock(1000);
        HWND list = info(cb).hwndList;
        RECT r{};
        // LB_GETITEMRECT gives item i's rectangle in the list's client coordinates. The click goes
        // to its centre.
        SendMessageA(list, LB_GETITEMRECT, WPARAM(i), reinterpret_cast<LPARAM>(&r));
        clickAt(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The codes come back in arrival order, so tests can compare whole sequences.
    std::vector<int> codes() const
    {
        std::vector<int> out;
        for (auto& c : parent.commands)
            if (c.id == kId)
                out.push_back(c.code);
        return out;
    }
    int countCode(int code) const
    {
        std::vector<int> got = codes();
        return int(std::count(got.begin(), got.end(), code));
    }
    static bool dropped(HWND cb) { return SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0) != 0; }
};

TEST_F(ComboBoxTest, DropDownListIsAPopUpThatChoosesAndCloses)
{
    HWND cb = combo(CBS_DROPDOWNLIST, {"red", "green", "blue"});
    COMBOBOXINFO ci = info(cb);
    ASSERT_TRUE(ci.hwndList);
    EXPECT_EQ(ci.hwndCombo, cb);
    EXPECT_EQ(ci.hwndItem, nullptr);
    // The drop-down list is neither the combo's child nor parented to it. It is a top-level pop-up
    // of class ComboLBox, hidden until dropped.
    EXPECT_NE(GetParent(ci.hwndList), cb);
    EXPECT_FALSE(IsChild(cb, ci.hwndList));
    EXPECT_TRUE(GetWindowLongA(ci.hwndList, GWL_STYLE) & WS_POPUP);
    char cls[32] = {};
    GetClassNameA(ci.hwndList, cls, sizeof cls);
    EXPECT_STREQ(cls, "ComboLBox");
    EXPECT_FALSE(IsWindowVisible(ci.hwndList));

    // A click on the button first gives the combo focus, so CBN_SETFOCUS comes before
    // CBN_DROPDOWN.
    clickButton(cb);
    EXPECT_TRUE(dropped(cb));
    EXPECT_TRUE(IsWindowVisible(ci.hwndList));
    EXPECT_EQ(codes(), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN}));
    // The list opens just below the combo box, at least as wide.
    RECT cr, lr, dr;
    GetWindowRect(cb, &cr);
    GetWindowRect(ci.hwndList, &lr);
    EXPECT_EQ(lr.top, cr.bottom);
    EXPECT_EQ(lr.left, cr.left);
    EXPECT_GE(lr.right - lr.left, cr.right - cr.left);
    // CB_GETDROPPEDCONTROLRECT gives a screen rectangle whose bottom must match the dropped list's
    // bottom.
    EXPECT_TRUE(SendMessageA(cb, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dr)));
    EXPECT_EQ(dr.bottom, lr.bottom);

    parent.commands.clear();
    clickListItem(cb, 2);
    EXPECT_FALSE(dropped(cb));
    EXPECT_FALSE(IsWindowVisible(ci.hwndList));
    // Choosing an item reports CBN_SELCHANGE, then CBN_SELENDOK, then CBN_CLOSEUP. Focus is left
    // on the combo.
    EXPECT_EQ(codes(), (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(text(cb), "blue");
    EXPECT_EQ(GetFocus(), cb);
}

TEST_F(ComboBoxTest, DropDownClosesWithoutChoosing)
{
    HWND cb = combo(CBS_DROPDOWNLIST, {"one", "two", "three"});
    // Item 0 is selected first. Each way of closing must leave it selected even though the mouse
    // hovered over item 2.
    SendMessageA(cb, CB_SETCURSEL, 0, 0);
    HWND list = info(cb).hwndList;
    struct Case {
        const char* how;
        std::function<void()> close;
    } cases[] = {
        {"click outside", [&] { clickAt(top, 500, 350); }},
        {"escape", [&] { vt::pressKey(VK_ESCAPE); vt::pumpUntilIdle(); }},
        {"click on the button again", [&] { clickButton(cb); }},
        {"CB_SHOWDROPDOWN", [&] { SendMessageA(cb, CB_SHOWDROPDOWN, FALSE, 0); }},
    };
    // All cases reuse the same combo, so each must leave it closed with capture released for the
    // next one.
    for (const Case& c : cases) {
        clickButton(cb);
        ASSERT_TRUE(dropped(cb)) << c.how;
        // Hovering moves the list's highlight, not the combo box's choice.
        RECT r{};
        SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
        POINT p = at(list, 10, (r.top + r.bottom) / 2);
        vt::mouseMove(p.x, p.y);
        vt::pumpUntilIdle();
        // The commands are cleared after the hover, so the counts cover only what closing reports:
        // one CBN_CLOSEUP and no CBN_SELCHANGE.
        parent.commands.clear();
        c.close();
        EXPECT_FALSE(dropped(cb)) << c.how;
        EXPECT_FALSE(IsWindowVisible(list)) << c.how;
        EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 0) << c.how;
        EXPECT_EQ(text(cb), "one") << c.how;
        std::vector<int> got = codes();
        EXPECT_EQ(std::count(got.begin(), got.end(), CBN_CLOSEUP), 1) << c.how;
        EXPECT_EQ(std::count(got.begin(), got.end(), CBN_SELCHANGE), 0) << c.how;
        EXPECT_EQ(GetCapture(), nullptr) << c.how;
    }
}

TEST_F(ComboBoxTest, KeyboardOnAClosedAndAnOpenCombo)
{
    HWND cb = combo(CBS_DROPDOWNLIST, {"apple", "banana", "cherry", "date"});
    SetFocus(cb);
    vt::pumpUntilIdle();
    parent.commands.clear();
    struct Step {
        UINT key;
        int expect;
    } steps[] = {{VK_DOWN, 0}, {VK_DOWN, 1}, {VK_END, 3}, {VK_DOWN, 3}, {VK_UP, 2}, {VK_HOME, 0}};
    // last starts at -1, meaning no selection, so the first Down counts as a change. The steps
    // give 0,1,3,3,2,0, which is five changes; the Down at the last item changes nothing.
    int changes = 0, last = -1;
    for (const Step& s : steps) {
        vt::pressKey(s.key);
        vt::pumpUntilIdle();
        EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), s.expect) << s.key;
        EXPECT_FALSE(dropped(cb));
        changes += s.expect != last;
        last = s.expect;
    }
    // Every change sends exactly one CBN_SELCHANGE. The Down at the end, which changes nothing,
    // sends none.
    EXPECT_EQ(changes, countCode(CBN_SELCHANGE));
    // Each change on the closed combo box is chosen at once: CBN_SELENDOK
    // comes right before its CBN_SELCHANGE.
    std::vector<int> got = codes();
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] == CBN_SELCHANGE) {
            EXPECT_TRUE(i > 0 && got[i - 1] == CBN_SELENDOK) << i;
        }
    }
    EXPECT_EQ(countCode(CBN_SELENDOK), changes);
    EXPECT_EQ(text(cb), "apple");
    // Typing a letter picks the next item that starts with it.
    vt::pressKey('C', "c");
    // From "apple", typing c moves to "cherry", the next item starting with that letter.
    vt::pumpUntilIdle();
    EXPECT_EQ(text(cb), "cherry");

    // F4 and alt+down open; down changes the selection in the open list,
    // shown and reported at once; return keeps it and closes.
    vt::pressKey(VK_F4);
    vt::pumpUntilIdle();
    EXPECT_TRUE(dropped(cb));
    parent.commands.clear();
    // In the open list, Down moves from "cherry" to "date". It shows in the field and is reported
    // at once, while the list stays open.
    vt::pressKey(VK_DOWN);
    vt::pumpUntilIdle();
    EXPECT_TRUE(dropped(cb));
    EXPECT_EQ(text(cb), "date");
    EXPECT_EQ(codes(), (std::vector<int>{CBN_SELCHANGE}));
    parent.commands.clear();
    vt::pressKey(VK_RETURN);
    vt::pumpUntilIdle();
    EXPECT_FALSE(dropped(cb));
    EXPECT_EQ(text(cb), "date");
    EXPECT_EQ(codes(), (std::vector<int>{CBN_SELENDOK, CBN_CLOSEUP}));
    // Escape closes without a choice, but what the arrows chose stays.
    vt::keyDown(VK_MENU);
    // Alt held around Down opens the list. Up then moves back to "cherry", and Escape keeps that
    // with CBN_SELENDCANCEL.
    vt::pressKey(VK_DOWN);
    vt::keyUp(VK_MENU);
    vt::pumpUntilIdle();
    EXPECT_TRUE(dropped(cb));
    vt::pressKey(VK_UP);
    vt::pumpUntilIdle();
    parent.commands.clear();
    vt::pressKey(VK_ESCAPE);
    vt::pumpUntilIdle();
    EXPECT_FALSE(dropped(cb));
    EXPECT_EQ(text(cb), "cherry");
    EXPECT_EQ(codes(), (std::vector<int>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, TheKeysThatOpenTheListCloseItKeepingTheHighlight)
{
    struct Closing {
        const char* name;
        bool alt;
        UINT key;
    } closings[] = {{"F4", false, VK_F4}, {"Alt+Down", true, VK_DOWN}, {"Alt+Up", true, VK_UP}};
    HWND cb = combo(CBS_DROPDOWNLIST, {"apple", "banana", "cherry", "date"});
    SetFocus(cb);
    vt::pumpUntilIdle();
    // The new combo has no selection. Each round's Down moves one item further, so the expected
    // selection is 0, 1 and 2 in the three rounds.
    int expected = -1;
    for (const Closing& c : closings) {
        SCOPED_TRACE(c.name);
        vt::pressKey(VK_F4);
        vt::pumpUntilIdle();
        // The commands are cleared after F4 opens the list, so CBN_DROPDOWN is left out of the
        // sequence checked below.
        parent.commands.clear();
        vt::pressKey(VK_DOWN);
        vt::pumpUntilIdle();
        ASSERT_TRUE(dropped(cb));
        if (c.alt)
            vt::keyDown(VK_MENU);
        vt::pressKey(c.key);
        if (c.alt)
            vt::keyUp(VK_MENU);
        vt::pumpUntilIdle();
        EXPECT_FALSE(dropped(cb));
        ++expected;
        EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), expected);
        char item[16] = {};
        // The 16-char buffer is enough for these item names. The field's text must equal the
        // selected item.
        SendMessageA(cb, CB_GETLBTEXT, WPARAM(expected), reinterpret_cast<LPARAM>(item));
        EXPECT_EQ(text(cb), item);
        EXPECT_EQ(codes(), (std::vector<int>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    }
}

TEST_F(ComboBoxTest, TheExtendedUserInterfaceOpensWithDownAndHasNoF4OrWheel)
{
    HWND cb = combo(CBS_DROPDOWNLIST, {"apple", "banana", "cherry"});
    SendMessageA(cb, CB_SETCURSEL, 1, 0);
    // With the extended UI, F4 does not open the list and the wheel over the closed combo leaves
    // the selection at 1.
    ASSERT_EQ(SendMessageA(cb, CB_SETEXTENDEDUI, TRUE, 0), CB_OKAY);
    SetFocus(cb);
    vt::pressKey(VK_F4);
    vt::pumpUntilIdle();
    EXPECT_FALSE(dropped(cb));
    POINT c = center(cb);
    vt::mouseMove(c.x, c.y);
    vt::wheel(-WHEEL_DELTA);
    vt::pumpUntilIdle();
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
    // Down opens the list instead of moving the selection, which stays at 1 with no CBN_SELCHANGE.
    vt::pressKey(VK_DOWN);
    vt::pumpUntilIdle();
    EXPECT_TRUE(dropped(cb));
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(countCode(CBN_SELCHANGE), 0);
    vt::pressKey(VK_ESCAPE);
    vt::pumpUntilIdle();
    EXPECT_FALSE(dropped(cb));
}

TEST_F(ComboBoxTest, ASimpleComboReportsSelEndOkBeforeEachSelChange)
{
    HWND cb = combo(CBS_SIMPLE, {"apple", "banana", "cherry"}, 0);
    // The combo is resized to 120 pixels so its always-shown list has room for the item clicked
    // next.
    SetWindowPos(cb, nullptr, 0, 0, 160, 120, SWP_NOMOVE | SWP_NOZORDER);
    vt::pumpUntilIdle();
    clickListItem(cb, 1);
    SetFocus(info(cb).hwndItem);
    // Down in the edit field moves the selection from 1 to 2. Each of the two selections sends
    // CBN_SELENDOK before CBN_SELCHANGE.
    vt::pressKey(VK_DOWN);
    vt::pumpUntilIdle();
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 2);
    std::vector<int> selections;
    for (int code : codes())
        if (code == CBN_SELENDOK || code == CBN_SELCHANGE)
            selections.push_back(code);
    EXPECT_EQ(selections, (std::vector<int>{CBN_SELENDOK, CBN_SELCHANGE, CBN_SELENDOK, CBN_SELCHANGE}));
}

TEST_F(ComboBoxTest, TextOfAListOnlyComboIsItsSelectedItem)
{
    // As on Win32: the text cannot be set, and reads as the selected item.
    HWND cb = combo(CBS_DROPDOWNLIST, {"甲", "乙"});
    // WM_SETTEXT fails with CB_ERR and changes nothing. The text reads as the selected item, which
    // is empty while nothing is selected.
    EXPECT_EQ(SendMessageA(cb, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("请选择！")), CB_ERR);
    EXPECT_EQ(text(cb), "");
    EXPECT_EQ(GetWindowTextLengthA(cb), 0);
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), CB_ERR);
    clickButton(cb);
    clickListItem(cb, 1);
    EXPECT_EQ(text(cb), "乙");
    // The length is counted in narrow chars, the same way strlen counts the literal.
    EXPECT_EQ(GetWindowTextLengthA(cb), int(strlen("乙")));
    // Setting the text while item 1 is selected is ignored, so it still reads "乙".
    SendMessageA(cb, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("甲"));
    EXPECT_EQ(text(cb), "乙");
    SendMessageA(cb, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(text(cb), "甲");
    // A buffer too small for the item gets what fits, ended by a NUL.
    char two[2] = {'x', 'x'};
    // A two-char buffer takes one char and a NUL, and WM_GETTEXT returns 1.
    EXPECT_EQ(SendMessageA(cb, WM_GETTEXT, sizeof two, reinterpret_cast<LPARAM>(two)), 1);
    EXPECT_EQ(two[1], '\0');
    // A selection of -1 clears the selection and with it the text.
    SendMessageA(cb, CB_SETCURSEL, WPARAM(-1), 0);
    EXPECT_EQ(text(cb), "");
}

TEST_F(ComboBoxTest, ListScrollsOnlyWhenTheComboBoxWasGivenAScrollBar)
{
    for (DWORD kind : {DWORD(CBS_SIMPLE), DWORD(CBS_DROPDOWN), DWORD(CBS_DROPDOWNLIST)})
        for (DWORD bar : {DWORD(0), DWORD(WS_VSCROLL)}) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << (bar ? " with" : " without") << " WS_VSCROLL");
            // The combo is created with make directly rather than combo(), because combo() would
            // always add WS_VSCROLL.
            HWND cb = make("ComboBox", "", kind | bar, 20, 20, 160, 120, kId);
            for (int i = 0; i < 30; ++i)  // more than the list shows
                SendMessageA(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("项"));
            SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
            DWORD listStyle = DWORD(GetWindowLongA(info(cb).hwndList, GWL_STYLE));
            // The list gets WS_VSCROLL exactly when the combo was created with it, for all three
            // kinds.
            EXPECT_EQ(listStyle & WS_VSCROLL, bar);
            SendMessageA(cb, CB_SHOWDROPDOWN, FALSE, 0);
            // The combo box itself never shows a bar: the list does.
            EXPECT_EQ(DWORD(GetWindowLongA(cb, GWL_STYLE)) & WS_VSCROLL, 0u);
            DestroyWindow(cb);
        }
}

TEST_F(ComboBoxTest, LeavingAClosedListEndsTheSelectionWithoutAChoice)
{
    // As on Win32: the user chose, then went on to another control.
    HWND cb = combo(CBS_DROPDOWNLIST, {"甲", "乙"});
    // The other control uses ID kId + 1, so its own notifications do not enter codes().
    HWND other = make("Edit", "", WS_BORDER, 20, 120, 100, 20, kId + 1);
    clickButton(cb);
    clickListItem(cb, 1);
    parent.commands.clear();
    SetFocus(other);
    vt::pumpUntilIdle();
    // Moving focus away after a choice sends CBN_SELENDCANCEL and then CBN_KILLFOCUS.
    EXPECT_EQ(codes(), (std::vector<int>{CBN_SELENDCANCEL, CBN_KILLFOCUS}));
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1) << "the choice stays";
}

TEST_F(ComboBoxTest, HeightGivenAtCreationHoldsTheDroppedList)
{
    // The list drops into what the created height leaves below the field, in
    // whole rows, never more rows than items; no room, no rows.
    struct Case {
        int extraRows;  // room below the field, in rows of the list
        int itemCount;
        int shownRows;
    } cases[] = {{0, 6, 0}, {3, 6, 3}, {6, 6, 6}, {10, 6, 6}, {2, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extraRows << " rows of room, " << c.itemCount << " items");
        // A throwaway combo created 20 tall shows the closed window height and the row height.
        // These set each case's creation height as fieldWindow plus extraRows rows plus 2 for the
        // list's border.
        HWND probe = make("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL, 20, 20, 160, 20, kId + 1);
        RECT wr;
        GetWindowRect(probe, &wr);
        int fieldWindow = wr.bottom - wr.top;
        int row = int(SendMessageA(probe, CB_GETITEMHEIGHT, 0, 0));
        DestroyWindow(probe);
        ASSERT_GT(row, 0);

        // For example, with a field of 22 and rows of 16, case {3,6,3} is created 22+48+2 = 72
        // tall and must drop a list 3*16+2 = 50 tall.
        HWND cb = make("ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL, 20, 20, 160,
                       fieldWindow + c.extraRows * row + 2, kId);
        GetWindowRect(cb, &wr);
        EXPECT_EQ(wr.bottom - wr.top, fieldWindow);  // the closed combo box is as tall as its field
        for (int i = 0; i < c.itemCount; ++i)
            SendMessageA(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("项"));
        SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
        RECT lr;
        GetWindowRect(info(cb).hwndList, &lr);
        // When shownRows is 0 the list has no height at all. The case {2,0,1} expects an empty
        // list still to drop one row plus border.
        EXPECT_EQ(lr.bottom - lr.top, c.shownRows ? c.shownRows * row + 2 : 0);
        SendMessageA(cb, CB_SHOWDROPDOWN, FALSE, 0);
        DestroyWindow(cb);
    }
}

TEST_F(ComboBoxTest, DropDownHasAnEditFieldThatReportsChanges)
{
    // CBS_DROPDOWN gives the combo an Edit child as its field.
    HWND cb = combo(CBS_DROPDOWN | CBS_AUTOHSCROLL, {"alpha", "beta"});
    COMBOBOXINFO ci = info(cb);
    ASSERT_TRUE(ci.hwndItem);
    EXPECT_EQ(GetParent(ci.hwndItem), cb);
    char cls[32] = {};
    GetClassNameA(ci.hwndItem, cls, sizeof cls);
    EXPECT_STREQ(cls, "Edit");
    // The edit field sits in rcItem, left of the button.
    RECT er;
    GetWindowRect(ci.hwndItem, &er);
    // MapWindowPoints turns the edit's screen rectangle into combo client coordinates, so it can
    // be compared with rcItem and rcButton.
    MapWindowPoints(nullptr, cb, reinterpret_cast<POINT*>(&er), 2);
    EXPECT_EQ(er.left, ci.rcItem.left);
    EXPECT_LE(er.right, ci.rcButton.left);

    vt::advanceClock(1000);
    clickAt(cb, (ci.rcItem.left + ci.rcItem.right) / 2, 8);
    EXPECT_EQ(GetFocus(), ci.hwndItem);
    EXPECT_FALSE(dropped(cb)); // a click on the field does not open the list
    parent.commands.clear();
    // Each typed char sends one CBN_EDITCHANGE. The typed text selects no item, so CB_GETCURSEL
    // gives CB_ERR.
    vt::typeText("xy");
    vt::pumpUntilIdle();
    EXPECT_EQ(text(cb), "xy");
    EXPECT_EQ(countCode(CBN_EDITCHANGE), 2);
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), CB_ERR);

    // Choosing from the list copies the item's text into the edit field and leaves focus there.
    clickButton(cb);
    EXPECT_TRUE(dropped(cb));
    clickListItem(cb, 1);
    EXPECT_EQ(text(cb), "beta");
    EXPECT_EQ(GetFocus(), ci.hwndItem);
    // Setting the combo's text writes it into the edit field.
    SetWindowTextA(cb, "free text");
    char buf[32] = {};
    GetWindowTextA(ci.hwndItem, buf, sizeof buf);
    EXPECT_STREQ(buf, "free text");
}

TEST_F(ComboBoxTest, SimpleComboShowsItsListAlways)
{
    HWND cb = combo(CBS_SIMPLE, {"a", "b", "c"});
    COMBOBOXINFO ci = info(cb);
    ASSERT_TRUE(ci.hwndList);
    ASSERT_TRUE(ci.hwndItem);
    EXPECT_EQ(GetParent(ci.hwndList), cb);
    EXPECT_TRUE(IsWindowVisible(ci.hwndList));
    // A simple combo has no button, so rcButton is empty. CB_SHOWDROPDOWN returns TRUE, but the
    // combo never counts as dropped.
    EXPECT_TRUE(IsRectEmpty(&ci.rcButton));
    EXPECT_EQ(SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0), TRUE);
    EXPECT_FALSE(dropped(cb));

    RECT r{};
    SendMessageA(ci.hwndList, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
    // A click on item 1 of the always-shown list selects it with one CBN_SELCHANGE and sends no
    // CBN_DROPDOWN.
    clickAt(ci.hwndList, 10, (r.top + r.bottom) / 2);
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(text(cb), "b");
    std::vector<int> got = codes();
    EXPECT_EQ(std::count(got.begin(), got.end(), CBN_SELCHANGE), 1);
    EXPECT_EQ(std::count(got.begin(), got.end(), CBN_DROPDOWN), 0);
}

TEST_F(ComboBoxTest, ItemMessages)
{
    // CBS_SORT orders the items apple, fig, pear.
    HWND cb = combo(CBS_DROPDOWNLIST | CBS_SORT, {"pear", "apple", "fig"});
    EXPECT_EQ(SendMessageA(cb, CB_GETCOUNT, 0, 0), 3);
    // Inserting "zz" at 1 gives apple, zz, fig, pear. An index past the count, such as 9, is
    // refused.
    EXPECT_EQ(SendMessageA(cb, CB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("zz")), 1); // insert ignores sorting
    EXPECT_EQ(SendMessageA(cb, CB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("no")), CB_ERR);
    char buf[32] = {};
    EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buf)), 5);
    EXPECT_STREQ(buf, "apple");
    // Index 1 is now "zz", two chars long. Index 7 is past the end, and a null buffer for
    // CB_GETLBTEXT also gives CB_ERR.
    EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXTLEN, 1, 0), 2);
    EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXTLEN, 7, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXT, 0, 0), CB_ERR);

    struct Case {
        UINT msg;
        int start;
        const char* text;
        LRESULT expect;
    } cases[] = {
        {CB_FINDSTRING, -1, "P", 3},       {CB_FINDSTRING, -1, "FI", 2},
        {CB_FINDSTRING, -1, "x", CB_ERR},  {CB_FINDSTRINGEXACT, -1, "Fig", 2},
        {CB_FINDSTRINGEXACT, -1, "pe", CB_ERR}, {CB_FINDSTRING, 3, "", 0},
    };
    // The prefix search ignores case: "P" finds pear at 3 and "FI" finds fig at 2. The exact
    // search also ignores case but wants the whole string. Starting after index 3 with "", the
    // search wraps to item 0.
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageA(cb, c.msg, WPARAM(c.start), reinterpret_cast<LPARAM>(c.text)), c.expect) << c.text;

    EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, 2, 0), 2);
    // An out-of-range CB_SETCURSEL returns CB_ERR and also clears the current selection.
    EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, 20, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), CB_ERR);
    // CB_SELECTSTRING matches "pe" to pear at 3, selects it, and sets the text.
    EXPECT_EQ(SendMessageA(cb, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("pe")), 3);
    EXPECT_EQ(text(cb), "pear");
    EXPECT_EQ(SendMessageA(cb, CB_SETITEMDATA, 3, 77), 0);
    EXPECT_EQ(SendMessageA(cb, CB_GETITEMDATA, 3, 0), 77);
    EXPECT_EQ(SendMessageA(cb, CB_GETITEMDATA, 30, 0), CB_ERR);
    // Deleting returns the count left, which is 3. Removing the selected item leaves no selection
    // and empty text, and index 3 is then past the end.
    EXPECT_EQ(SendMessageA(cb, CB_DELETESTRING, 3, 0), 3);
    EXPECT_EQ(SendMessageA(cb, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(text(cb), "");
    EXPECT_EQ(SendMessageA(cb, CB_DELETESTRING, 3, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(cb, CB_RESETCONTENT, 0, 0), CB_OKAY);
    EXPECT_EQ(SendMessageA(cb, CB_GETCOUNT, 0, 0), 0);
    // None of this was the user's doing: no notifications.
    EXPECT_TRUE(codes().empty());
}

TEST_F(ComboBoxTest, HeightsAndGeometry)
{
    HWND cb = combo(CBS_DROPDOWNLIST, {"a", "b"});
    RECT wr;
    GetWindowRect(cb, &wr);
    // Index -1 addresses the selection field rather than the list's rows.
    int field = int(SendMessageA(cb, CB_GETITEMHEIGHT, WPARAM(-1), 0));
    EXPECT_GT(field, 0);
    EXPECT_LT(wr.bottom - wr.top, 200); // as tall as the field, not as asked
    // Setting the field to 30 makes the combo's window taller than 30, since the field sits inside
    // a border.
    EXPECT_EQ(SendMessageA(cb, CB_SETITEMHEIGHT, WPARAM(-1), 30), 0);
    GetWindowRect(cb, &wr);
    EXPECT_EQ(SendMessageA(cb, CB_GETITEMHEIGHT, WPARAM(-1), 0), 30);
    EXPECT_GT(wr.bottom - wr.top, 30);
    EXPECT_EQ(SendMessageA(cb, CB_SETITEMHEIGHT, 0, 22), 0);
    EXPECT_EQ(SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0), 22);
    // An item height of 0 is refused with CB_ERR, so the 22 set just before stays in force for the
    // drop below.
    EXPECT_EQ(SendMessageA(cb, CB_SETITEMHEIGHT, 0, 0), CB_ERR);

    COMBOBOXINFO ci = info(cb);
    RECT rc;
    GetClientRect(cb, &rc);
    // The button ends 2 pixels inside the client area's right edge, and the field ends at or
    // before the button.
    EXPECT_EQ(ci.rcButton.right, rc.right - 2);
    EXPECT_LE(ci.rcItem.right, ci.rcButton.left);
    EXPECT_GT(ci.rcItem.bottom, ci.rcItem.top);
    // A cbSize of 4 or a null pointer makes CB_GETCOMBOBOXINFO fail.
    COMBOBOXINFO bad{};
    bad.cbSize = 4;
    EXPECT_FALSE(SendMessageA(cb, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&bad)));
    EXPECT_FALSE(SendMessageA(cb, CB_GETCOMBOBOXINFO, 0, 0));

    // Dropped, the list shows every item (here, two of 22 pixels and its border).
    clickButton(cb);
    RECT lr;
    GetWindowRect(ci.hwndList, &lr);
    // The dropped list is two rows of 22 plus 2 for its border: 46.
    EXPECT_EQ(lr.bottom - lr.top, 2 * 22 + 2);
    SendMessageA(cb, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(ComboBoxTest, DestroyingTheComboTakesItsListAlong)
{
    size_t before = vt::liveWindows();
    HWND cb = combo(CBS_DROPDOWNLIST, {"a"});
    HWND list = info(cb).hwndList;
    // The combo is destroyed while dropped. The list pop-up and the capture must go with it, and
    // the live-window count must return to what it was.
    clickButton(cb);
    DestroyWindow(cb);
    vt::pumpUntilIdle();
    EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(vt::liveWindows(), before);
}

} // namespace
