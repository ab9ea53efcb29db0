// The edit control: typing (also Chinese), selection, clipboard, undo, limits.
#include "fixture.h"

#include <windowsx.h>

using namespace stdtest;
namespace vt = velkaro::testing;

namespace {

// Each helper here works on one edit control, and `edit()` always gives it id 30, so
// `countCommands(30, ...)` in the tests counts that control's notifications.
class EditTest : public StdCtlTest {
protected:
    // The control is made 80 pixels tall when multiline and 22 otherwise. It is focused and the
    // queue is pumped before `parent.commands` is cleared, so notifications from creation and
    // focusing are not counted by the test.
    HWND edit(DWORD style = ES_AUTOHSCROLL, const char* initial = "")
    {
        HWND e = make("Edit", initial, WS_BORDER | style, 10, 10, 200, (style & ES_MULTILINE) ? 80 : 22, 30);
        SetFocus(e);
        vt::pumpUntilIdle();
        parent.commands.clear();
        return e;
    }
    // `EM_GETSEL` writes the start and end byte offsets through the two pointers. With no
    // selection, both equal the caret.
    static std::pair<DWORD, DWORD> sel(HWND e)
    {
        DWORD a = 0, b = 0;
        SendMessageA(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return {a, b};
    }
    // The modifier is still down when the key press is handled, so Ctrl+C arrives as a shortcut
    // rather than a typed letter. The pump lets the result land before the caller checks it.
    static void chord(unsigned mod, unsigned key)
    {
        vt::keyDown(mod);
        vt::pressKey(key);
        vt::keyUp(mod);
        vt::pumpUntilIdle();
    }
};

TEST_F(EditTest, TypingAsciiAndChineseCountsBytes)
{
    HWND e = edit();
    vt::typeText("ab中文");
    vt::pumpUntilIdle();
    EXPECT_EQ(text(e), "ab中文");
    // Offsets count bytes of UTF-8: two ASCII bytes plus three for each of the two Chinese
    // characters gives 8.
    EXPECT_EQ(GetWindowTextLengthA(e), 8);
    EXPECT_EQ(sel(e), std::make_pair(DWORD(8), DWORD(8)));
    // Each character is one change, however many bytes it has.
    EXPECT_EQ(countCommands(30, EN_CHANGE), 4u);
    EXPECT_EQ(countCommands(30, EN_UPDATE), 4u);
    // Backspace and arrows step over whole characters.
    vt::pressKey(VK_BACK);
    // Backspace removes all three bytes of the last character, leaving 5 bytes.
    vt::pumpUntilIdle();
    EXPECT_EQ(text(e), "ab中");
    vt::pressKey(VK_LEFT);
    vt::pumpUntilIdle();
    // From offset 5, one Left steps over the three bytes of 中 to land on 2.
    EXPECT_EQ(sel(e).first, 2u);
    // A position inside a character snaps to its start.
    SendMessageA(e, EM_SETSEL, 3, 4);
    // Offsets 3 and 4 both fall inside 中, which spans bytes 2 to 4, so both snap to 2.
    EXPECT_EQ(sel(e), std::make_pair(DWORD(2), DWORD(2)));
}

TEST_F(EditTest, KeyboardSelectionAndReplace)
{
    HWND e = edit(ES_AUTOHSCROLL, "hello world");
    SendMessageA(e, EM_SETSEL, 0, 0);
    vt::keyDown(VK_SHIFT);
    for (int i = 0; i < 5; ++i)
        vt::pressKey(VK_RIGHT);
    vt::keyUp(VK_SHIFT);
    vt::pumpUntilIdle();
    // Five Shift+Right presses from offset 0 select "hello", which is 0 to 5.
    EXPECT_EQ(sel(e), std::make_pair(DWORD(0), DWORD(5)));
    vt::typeText("HI");
    vt::pumpUntilIdle();
    // Typing replaces the selection: "HI" plus " world" is 8 bytes.
    EXPECT_EQ(text(e), "HI world");
    vt::pressKey(VK_HOME);
    vt::keyDown(VK_SHIFT);
    vt::pressKey(VK_END);
    vt::keyUp(VK_SHIFT);
    vt::pumpUntilIdle();
    EXPECT_EQ(sel(e), std::make_pair(DWORD(0), DWORD(8)));
    SendMessageA(e, EM_SETSEL, 2, 2);
    chord(VK_CONTROL, 'A');
    EXPECT_EQ(sel(e), std::make_pair(DWORD(0), DWORD(8)));
    SendMessageA(e, EM_SETSEL, -1, 0);
    // A start of -1 drops the selection, leaving the caret alone with start equal to end.
    EXPECT_EQ(sel(e).first, sel(e).second);
    SendMessageA(e, EM_SETSEL, 3, -1);
    // An end of -1 means the end of the text, so the selection runs from 3 to 8, which is "world".
    EXPECT_EQ(sel(e), std::make_pair(DWORD(3), DWORD(8)));
    // TRUE makes the replacement undoable.
    SendMessageA(e, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("!"));
    EXPECT_EQ(text(e), "HI !");
}

TEST_F(EditTest, MouseDragAndDoubleClickSelect)
{
    HWND e = edit(ES_AUTOHSCROLL, "alpha beta gamma");
    // `EM_POSFROMCHAR` packs client x in the low word and y in the high word, or returns -1.
    // Offset 6 is the "b" of "beta" and offset 10 is the space after it.
    LRESULT p0 = SendMessageA(e, EM_POSFROMCHAR, 0, 0);
    LRESULT p6 = SendMessageA(e, EM_POSFROMCHAR, 6, 0);
    LRESULT p10 = SendMessageA(e, EM_POSFROMCHAR, 10, 0);
    ASSERT_NE(p0, -1);
    // The y value is 5 pixels below the top of the line, so the points fall inside the text row.
    int y = GET_Y_LPARAM(p0) + 5;
    POINT a = at(e, GET_X_LPARAM(p6), y), b = at(e, GET_X_LPARAM(p10), y);
    vt::mouseMove(a.x, a.y);
    vt::mouseDown();
    vt::mouseMove(b.x, b.y);
    vt::mouseUp();
    vt::pumpUntilIdle();
    EXPECT_EQ(sel(e), std::make_pair(DWORD(6), DWORD(10)));
    // Mouse capture taken for the drag must be released on button up.
    EXPECT_EQ(GetCapture(), nullptr);
    // Three pixels into the "b" of "beta" is inside the word.
    POINT mid = at(e, GET_X_LPARAM(p6) + 3, y);
    vt::doubleClick(mid.x, mid.y);
    vt::pumpUntilIdle();
    EXPECT_EQ(sel(e), std::make_pair(DWORD(6), DWORD(11))); // the word and its trailing space
    // The low word of `EM_CHARFROMPOS` is the character index.
    EXPECT_EQ(LOWORD(SendMessageA(e, EM_CHARFROMPOS, 0, MAKELPARAM(GET_X_LPARAM(p6), y))), 6);
}

TEST_F(EditTest, ClipboardRoundTripAndUndo)
{
    HWND e = edit(ES_AUTOHSCROLL, "copy me");
    SendMessageA(e, EM_SETSEL, 0, 4);
    chord(VK_CONTROL, 'C');
    // Copying puts both the ANSI and the Unicode format on the clipboard.
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    // With the caret at the end (offset 7), the paste appends.
    SendMessageA(e, EM_SETSEL, 7, 7);
    chord(VK_CONTROL, 'V');
    EXPECT_EQ(text(e), "copy mecopy");
    EXPECT_TRUE(SendMessageA(e, EM_CANUNDO, 0, 0));
    chord(VK_CONTROL, 'Z');
    EXPECT_EQ(text(e), "copy me");
    SendMessageA(e, EM_UNDO, 0, 0); // undoing the undo redoes
    EXPECT_EQ(text(e), "copy mecopy");
    // Cutting 0 to 5 moves "copy " to the clipboard. The `WM_PASTE` below then puts it back at the
    // caret at 0.
    SendMessageA(e, EM_SETSEL, 0, 5);
    chord(VK_CONTROL, 'X');
    EXPECT_EQ(text(e), "mecopy");
    SendMessageA(e, WM_PASTE, 0, 0);
    EXPECT_EQ(text(e), "copy mecopy");
    SendMessageA(e, EM_SETSEL, 0, 5);
    // `WM_CLEAR` deletes without touching the clipboard, and `WM_UNDO` restores the deleted text.
    SendMessageA(e, WM_CLEAR, 0, 0);
    EXPECT_EQ(text(e), "mecopy");
    SendMessageA(e, WM_UNDO, 0, 0);
    EXPECT_EQ(text(e), "copy mecopy");

    // Typed characters undo together.
    SendMessageA(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    // Setting the text leaves nothing to undo.
    EXPECT_FALSE(SendMessageA(e, EM_CANUNDO, 0, 0));
    vt::typeText("abc");
    vt::pumpUntilIdle();
    // One undo removes all three typed characters.
    SendMessageA(e, EM_UNDO, 0, 0);
    EXPECT_EQ(text(e), "");

    // Unicode text put on the clipboard comes out as UTF-8.
    ASSERT_TRUE(OpenClipboard(top));
    // The clipboard must be emptied while open before `SetClipboardData` can place data.
    EmptyClipboard();
    // Memory for the clipboard must be movable. It holds two UTF-16 units and a terminating zero.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 3 * sizeof(WCHAR));
    auto* w = static_cast<WCHAR*>(GlobalLock(h));
    w[0] = 0x4E2D;
    w[1] = 0x6587;
    w[2] = 0;
    GlobalUnlock(h);
    // On success the call returns the handle, and the clipboard then owns it.
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, h), h);
    CloseClipboard();
    SendMessageA(e, WM_PASTE, 0, 0);
    EXPECT_EQ(text(e), "中文");
}

TEST_F(EditTest, ClipboardRefusesWhenClosed)
{
    // With the clipboard closed, reading, emptying and closing all fail. While it is open, a
    // second open fails, and format 0 with no data is refused.
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_EQ(SetClipboardData(0, nullptr), nullptr);
    EXPECT_TRUE(CloseClipboard());
}

TEST_F(EditTest, LimitStopsTypingWithMaxText)
{
    HWND e = edit();
    // The default limit is 30000 bytes.
    EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 30000);
    SendMessageA(e, EM_LIMITTEXT, 4, 0);
    EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 4);
    vt::typeText("ab中");
    vt::pumpUntilIdle();
    // After "ab", only 2 of the 4 bytes are left, so the three-byte character is refused whole and
    // `EN_MAXTEXT` is sent once.
    EXPECT_EQ(text(e), "ab"); // the three bytes of 中 do not fit
    EXPECT_EQ(countCommands(30, EN_MAXTEXT), 1u);
    vt::typeText("cd");
    vt::pumpUntilIdle();
    // "cd" fills the limit exactly.
    EXPECT_EQ(text(e), "abcd");
    SendMessageA(e, EM_LIMITTEXT, 0, 0);
    // A limit of 0 sets the largest limit, 0x7FFFFFFE.
    EXPECT_EQ(SendMessageA(e, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

TEST_F(EditTest, NumberPasswordAndReadOnly)
{
    HWND num = edit(ES_NUMBER);
    vt::typeText("1a2");
    vt::pumpUntilIdle();
    EXPECT_EQ(text(num), "12");
    // Each edit is destroyed before the next is made, so only one control carries id 30 at a time.
    DestroyWindow(num);

    HWND pw = edit(ES_PASSWORD);
    EXPECT_EQ(SendMessageA(pw, EM_GETPASSWORDCHAR, 0, 0), '*');
    vt::typeText("secret");
    vt::pumpUntilIdle();
    // A password never reaches the clipboard.
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The clipboard is emptied first, so any `CF_TEXT` seen afterwards could only come from the
    // password edit's `WM_COPY`.
    EmptyClipboard();
    CloseClipboard();
    SendMessageA(pw, EM_SETSEL, 0, -1);
    SendMessageA(pw, WM_COPY, 0, 0);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    // A password character of 0 turns masking off.
    SendMessageA(pw, EM_SETPASSWORDCHAR, 0, 0);
    EXPECT_EQ(SendMessageA(pw, EM_GETPASSWORDCHAR, 0, 0), 0);
    DestroyWindow(pw);

    HWND ro = edit(ES_READONLY, "fixed");
    vt::typeText("x");
    vt::pressKey(VK_BACK);
    vt::pumpUntilIdle();
    EXPECT_EQ(text(ro), "fixed");
    // After read-only is cleared, typing at offset 5 (the end) appends.
    SendMessageA(ro, EM_SETREADONLY, FALSE, 0);
    SendMessageA(ro, EM_SETSEL, 5, 5);
    vt::typeText("!");
    vt::pumpUntilIdle();
    EXPECT_EQ(text(ro), "fixed!");
}

TEST_F(EditTest, MultiLineLines)
{
    HWND e = edit(ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL);
    vt::typeText("one");
    vt::pressKey(VK_RETURN);
    vt::typeText("two2");
    vt::pressKey(VK_RETURN);
    vt::typeText("中");
    vt::pumpUntilIdle();
    EXPECT_EQ(text(e), "one\r\ntwo2\r\n中");
    EXPECT_EQ(SendMessageA(e, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 1, 0), 5);
    EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 2, 0), 11);
    EXPECT_EQ(SendMessageA(e, EM_LINEINDEX, 9, 0), -1);
    EXPECT_EQ(SendMessageA(e, EM_LINELENGTH, 6, 0), 4);
    EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, 12, 0), 2);
    char buf[16] = {};
    *reinterpret_cast<WORD*>(buf) = sizeof buf;
    EXPECT_EQ(SendMessageA(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buf)), 4);
    EXPECT_EQ(std::string(buf, 4), "two2");
    vt::pressKey(VK_UP);
    vt::pumpUntilIdle();
    EXPECT_EQ(SendMessageA(e, EM_LINEFROMCHAR, -1, 0), 1);
    // Enough lines to scroll.
    for (int i = 0; i < 12; ++i)
        SendMessageA(e, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("\r\nmore"));
    EXPECT_GT(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    // Scrolling back by 100 lines stops at the first line.
    SendMessageA(e, EM_LINESCROLL, 0, -100);
    EXPECT_EQ(SendMessageA(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    LRESULT r = SendMessageA(e, EM_SCROLL, SB_LINEDOWN, 0);
    // `EM_SCROLL` returns TRUE in the high word and the number of lines scrolled in the low word.
    EXPECT_EQ(HIWORD(r), TRUE);
    EXPECT_EQ(LOWORD(r), 1);
    SCROLLINFO si{sizeof si, SIF_ALL};
    ASSERT_TRUE(GetScrollInfo(e, SB_VERT, &si));
    EXPECT_EQ(si.nPos, 1);
    // The vertical range runs from 0 to the line count minus one.
    EXPECT_EQ(si.nMax, int(SendMessageA(e, EM_GETLINECOUNT, 0, 0)) - 1);
}

TEST_F(EditTest, MultiLineHorizontalBarFollowsTheWidestLine)
{
    HWND e = edit(ES_MULTILINE | WS_VSCROLL | WS_HSCROLL);
    SCROLLINFO si{sizeof si, SIF_ALL};
    // Nothing to scroll yet: the bar stays, disabled.
    SCROLLBARINFO sbi{};
    sbi.cbSize = sizeof sbi;
    ASSERT_TRUE(GetScrollBarInfo(e, OBJID_HSCROLL, &sbi));
    // `rgstate[0]` is the state of the whole bar, marked unavailable while it is disabled.
    EXPECT_EQ(sbi.rgstate[0] & STATE_SYSTEM_UNAVAILABLE, DWORD(STATE_SYSTEM_UNAVAILABLE));

    SetWindowTextA(e, "short\r\na much longer line that runs well past the right edge of the box\r\nend");
    ASSERT_TRUE(GetScrollInfo(e, SB_HORZ, &si));
    RECT client;
    GetClientRect(e, &client);
    // The page is a width in pixels, between half and all of the client width.
    int page = int(si.nPage);
    EXPECT_GT(page, client.right / 2);
    EXPECT_LE(page, int(client.right));
    EXPECT_GT(si.nMax, page);
    EXPECT_EQ(si.nPos, 0);

    SendMessageA(e, WM_HSCROLL, SB_LINERIGHT, 0);
    ASSERT_TRUE(GetScrollInfo(e, SB_HORZ, &si));
    int line = si.nPos;
    EXPECT_GT(line, 0);
    SendMessageA(e, WM_HSCROLL, SB_PAGERIGHT, 0);
    ASSERT_TRUE(GetScrollInfo(e, SB_HORZ, &si));
    // Page right adds a page, but the position is held at most at nMax minus page plus 1, the last
    // position that still fills the page.
    EXPECT_EQ(si.nPos, std::min(line + page, si.nMax - page + 1));
    SendMessageA(e, WM_HSCROLL, SB_RIGHT, 0);
    ASSERT_TRUE(GetScrollInfo(e, SB_HORZ, &si));
    EXPECT_EQ(si.nPos, si.nMax - page + 1);
    SendMessageA(e, WM_HSCROLL, SB_PAGERIGHT, 0);  // held at the end
    ASSERT_TRUE(GetScrollInfo(e, SB_HORZ, &si));
    EXPECT_EQ(si.nPos, si.nMax - page + 1);
    // `SB_THUMBPOSITION` takes its position, 7, from the high word of wParam.
    SendMessageA(e, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 7), 0);
    ASSERT_TRUE(GetScrollInfo(e, SB_HORZ, &si));
    EXPECT_EQ(si.nPos, 7);
    SendMessageA(e, WM_HSCROLL, SB_LEFT, 0);
    ASSERT_TRUE(GetScrollInfo(e, SB_HORZ, &si));
    EXPECT_EQ(si.nPos, 0);

    // The caret going to the end of the long line brings the bar along.
    SendMessageA(e, EM_SETSEL, 60, 60);
    SendMessageA(e, EM_SCROLLCARET, 0, 0);
    ASSERT_TRUE(GetScrollInfo(e, SB_HORZ, &si));
    EXPECT_GT(si.nPos, 0);
}

TEST_F(EditTest, ModifyMarginsRectAndFocusNotifications)
{
    HWND e = edit();
    EXPECT_FALSE(SendMessageA(e, EM_GETMODIFY, 0, 0));
    vt::typeText("x");
    vt::pumpUntilIdle();
    EXPECT_TRUE(SendMessageA(e, EM_GETMODIFY, 0, 0));
    SendMessageA(e, EM_SETMODIFY, FALSE, 0);
    EXPECT_FALSE(SendMessageA(e, EM_GETMODIFY, 0, 0));
    // The left margin goes in the low word and the right margin in the high word.
    SendMessageA(e, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(5, 7));
    EXPECT_EQ(SendMessageA(e, EM_GETMARGINS, 0, 0), MAKELONG(5, 7));
    RECT r{}, c{};
    SendMessageA(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    GetClientRect(e, &c);
    // The formatting rectangle is the client area inset by the margins: 5 from the left and 7 from
    // the right.
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.right, c.right - 7);
    SetFocus(top);
    vt::pumpUntilIdle();
    // Moving focus to the top window and back sends exactly one kill-focus and one set-focus
    // notification.
    EXPECT_EQ(countCommands(30, EN_KILLFOCUS), 1u);
    SetFocus(e);
    vt::pumpUntilIdle();
    EXPECT_EQ(countCommands(30, EN_SETFOCUS), 1u);
    POINT caret{};
    GetCaretPos(&caret);
    LRESULT p = SendMessageA(e, EM_POSFROMCHAR, 0, 0);
    // After focus returns, the caret stands at the height of the first character.
    EXPECT_EQ(caret.y, GET_Y_LPARAM(p));
}

TEST_F(EditTest, SingleLineWithoutAutoScrollTakesWhatFits)
{
    // This control has no `ES_AUTOHSCROLL` and is only 40 pixels wide. It is made directly, so
    // commands are not cleared and the count is checked with at least rather than equal.
    HWND e = make("Edit", "", WS_BORDER, 10, 10, 40, 22, 31);
    SetFocus(e);
    vt::typeText("wwwwwwwwwwwwwwwwwwww");
    vt::pumpUntilIdle();
    // Typing stops once the box is full, and the refused characters raise `EN_MAXTEXT`.
    EXPECT_LT(GetWindowTextLengthA(e), 20);
    EXPECT_GE(countCommands(31, EN_MAXTEXT), 1u);
}

} // namespace
