// The "Edit" class: single and multi-line text fields. Text is UTF-8 and
// every position is a byte offset, as an ANSI edit on a double-byte code page
// counts bytes; positions never fall inside a character. On a desktop with
// a PRIMARY selection (X11), text the user selects is offered there at once
// and a middle click pastes it, as X users expect of every text field.
#include "controls/std/common.h"
#include "user/primary_selection.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vk::stdctl {

namespace {

// Starting byte cap on the text; EM_SETLIMITTEXT replaces it, and replaceSelection and WM_SETTEXT
// enforce it.
constexpr size_t kDefaultLimit = 30000;
// Ceiling that EM_SETLIMITTEXT uses when it is given zero or any larger value.
constexpr size_t kMaxLimit = 0x7FFFFFFE;

// Per-window record that WM_NCCREATE attaches. text is the copy the control works from, and
// syncWindowText mirrors it into the window text. anchor and caret are byte offsets that snap
// keeps at character starts.
struct EditState {
    std::string text;
    size_t anchor = 0; // selection start as set
    size_t caret = 0;  // selection end, where the caret is
    size_t limit = kDefaultLimit;
    // Set by every edit and every undo, cleared by WM_SETTEXT, and read or overwritten through
    // EM_GETMODIFY and EM_SETMODIFY.
    bool modified = false;
    bool focused = false;
    bool selecting = false; // mouse drag in progress
    // True while this control owns a system caret; placeCaret does nothing until makeCaret sets
    // it.
    bool caretMade = false;
    // Null means the stock GUI font, both for Measure and for painting; the handle is stored, not
    // owned.
    HFONT font = nullptr;
    // Zero shows text as it is; any other value is drawn once per character instead of the text,
    // and it is only ever set for single-line edits.
    char password = 0;
    // Pixel insets from the client area, used only while customRect is false.
    int leftMargin = 1;
    int rightMargin = 1;
    int xOffset = 0;     // pixels scrolled horizontally
    size_t firstLine = 0; // multi-line: first visible line
    // Used as the format rectangle only while customRect is set; WM_SIZE refreshes it from the
    // client area otherwise.
    RECT formatRect{};
    bool customRect = false;
    // Undo keeps the state before the last edit; undoing swaps, so a second undo redoes.
    bool canUndo = false;
    // Snapshot of the text and selection taken by saveUndo; swapped with the live values on undo.
    std::string undoText;
    size_t undoAnchor = 0, undoCaret = 0;
    bool typingRun = false; // typed characters join one undo step
    std::string pendingChar; // UTF-8 bytes of a character still arriving
};

// Style is read fresh on every call, so EM_SETREADONLY and outside style changes take effect at
// once.
DWORD styleOf(HWND hwnd) { return DWORD(GetWindowLongA(hwnd, GWL_STYLE)); }
bool multiLine(HWND hwnd) { return styleOf(hwnd) & ES_MULTILINE; }

// The selection can run either way (anchor after caret when extending left), so callers use these
// for the ordered ends.
size_t selMin(const EditState* s) { return std::min(s->anchor, s->caret); }
size_t selMax(const EditState* s) { return std::max(s->anchor, s->caret); }

// Moves a position back to the start of the character it falls in.
size_t snap(const std::string& t, size_t pos)
{
    // Clamps to the end, then steps back over continuation bytes. In "aé" (61 C3 A9), pos 2 lands
    // on A9 and becomes 1; pos 3, the end, stays.
    pos = std::min(pos, t.size());
    while (pos > 0 && pos < t.size() && utf8Continuation(static_cast<unsigned char>(t[pos])))
        --pos;
    return pos;
}

// A CR LF pair is one step, so the caret never stands between them. Otherwise the step is the
// length its lead byte announces, cut at the text end.
size_t nextChar(const std::string& t, size_t pos)
{
    if (pos >= t.size())
        return t.size();
    if (t[pos] == '\r' && pos + 1 < t.size() && t[pos + 1] == '\n')
        return pos + 2;
    size_t n = pos + size_t(utf8Length(static_cast<unsigned char>(t[pos])));
    while (n < t.size() && n > pos + 1 && !utf8Continuation(static_cast<unsigned char>(t[n - 1])) && false)
        ;
    return std::min(n, t.size());
}

// Mirrors nextChar: it steps back over CR LF as a unit, or over continuation bytes to the lead
// byte.
size_t prevChar(const std::string& t, size_t pos)
{
    if (pos == 0)
        return 0;
    if (pos >= 2 && t[pos - 1] == '\n' && t[pos - 2] == '\r')
        return pos - 2;
    size_t p = pos - 1;
    while (p > 0 && utf8Continuation(static_cast<unsigned char>(t[p])))
        --p;
    return p;
}

// Byte range of one visual line, without its CR LF or LF.
struct Line {
    size_t start;
    size_t end; // before the line break
};

// A single-line edit is one line of the whole text. A multi-line edit splits at each LF and drops
// a CR just before it. "ab\r\ncd" gives {0,2} and {4,6}. There is always at least one line, even
// for empty text, so callers index lines without checking. A trailing break yields an empty last
// line.
std::vector<Line> linesOf(HWND hwnd, const std::string& t)
{
    std::vector<Line> out;
    if (!multiLine(hwnd)) {
        out.push_back({0, t.size()});
        return out;
    }
    size_t start = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\n') {
            size_t end = (i > start && t[i - 1] == '\r') ? i - 1 : i;
            out.push_back({start, end});
            start = i + 1;
        }
    }
    out.push_back({start, t.size()});
    return out;
}

size_t lineOfPos(const std::vector<Line>& lines, size_t pos)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (pos <= lines[i].end || i + 1 == lines.size() || pos < lines[i + 1].start)
            return i;
    return lines.size() - 1;
}

// A memory DC with the control's font, for measuring.
struct Measure {
    HDC dc;
    HGDIOBJ old;
    int height;
    Measure(HFONT font)
    {
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, font ? font : defaultFont());
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        height = tm.tmHeight > 0 ? int(tm.tmHeight) : 12;
    }
    ~Measure()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;
};

// In password mode it emits one mask character per non-continuation byte. So "aé" (three bytes)
// becomes two mask characters, and widths and painting both match what is shown.
std::string displayOf(const EditState* s, const std::string& part)
{
    if (!s->password)
        return part;
    size_t chars = 0;
    for (unsigned char c : part)
        if (!utf8Continuation(c))
            ++chars;
    return std::string(chars, s->password);
}

// Pixel width of part as displayed, measured on the given DC; empty text gives 0 without a GDI
// call.
int widthOf(HDC dc, const EditState* s, const std::string& part)
{
    std::string d = displayOf(s, part);
    SIZE sz{};
    if (!d.empty())
        GetTextExtentPoint32A(dc, d.c_str(), int(d.size()), &sz);
    return sz.cx;
}

// A custom rectangle is returned as stored. Otherwise the client area is inset by the margins, and
// a single line is moved down one pixel. Both sizes are clamped at zero, so callers never see a
// negative width or height.
RECT formatRect(HWND hwnd, EditState* s)
{
    if (s->customRect)
        return s->formatRect;
    RECT rc;
    GetClientRect(hwnd, &rc);
    rc.left += s->leftMargin;
    rc.right -= s->rightMargin;
    rc.top += multiLine(hwnd) ? 0 : 1;
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    return rc;
}

// Offset for ES_RIGHT or ES_CENTER; a 40px line in a 100px box centres at 30. It never goes
// negative, so a line wider than the box starts at the left edge.
int alignShift(HWND hwnd, int textWidth, int boxWidth)
{
    DWORD st = styleOf(hwnd);
    if (st & ES_RIGHT)
        return std::max(0, boxWidth - textWidth);
    if (st & ES_CENTER)
        return std::max(0, (boxWidth - textWidth) / 2);
    return 0;
}

// Client position of a text position (top-left of the character cell).
POINT posOf(HWND hwnd, EditState* s, size_t pos)
{
    Measure m(s->font);
    RECT fr = formatRect(hwnd, s);
    auto lines = linesOf(hwnd, s->text);
    size_t li = lineOfPos(lines, pos);
    const Line& l = lines[li];
    int lineWidth = widthOf(m.dc, s, s->text.substr(l.start, l.end - l.start));
    int x = widthOf(m.dc, s, s->text.substr(l.start, std::min(pos, l.end) - l.start));
    int shift = alignShift(hwnd, lineWidth, fr.right - fr.left);
    // Signed, because a caret line above firstLine must come out above the box.
    long long line = (long long)li - (long long)s->firstLine;
    return POINT{fr.left + shift + x - s->xOffset, fr.top + int(line) * m.height};
}

// The row comes from y relative to firstLine. A point above the box means the line before
// firstLine, and the result is clamped to existing lines. The character walk returns the start of
// the first character whose midpoint lies right of x. With 10px characters, x=4 gives the start of
// the first character and x=6 the start of the second; past every midpoint it gives the line end.
size_t posFromPoint(HWND hwnd, EditState* s, POINT p)
{
    Measure m(s->font);
    RECT fr = formatRect(hwnd, s);
    auto lines = linesOf(hwnd, s->text);
    long long li = (long long)s->firstLine + (p.y >= fr.top ? (p.y - fr.top) / m.height : -1);
    li = std::clamp<long long>(li, 0, (long long)lines.size() - 1);
    const Line& l = lines[size_t(li)];
    int lineWidth = widthOf(m.dc, s, s->text.substr(l.start, l.end - l.start));
    int x = p.x - fr.left - alignShift(hwnd, lineWidth, fr.right - fr.left) + s->xOffset;
    size_t pos = l.start;
    int prevX = 0;
    while (pos < l.end) {
        size_t n = nextChar(s->text, pos);
        int nx = widthOf(m.dc, s, s->text.substr(l.start, n - l.start));
        if (x < (prevX + nx) / 2 + ((prevX + nx) & 1 ? 1 : 0) && x < nx)
            return x < (prevX + nx + 1) / 2 ? pos : n;
        prevX = nx;
        pos = n;
    }
    return l.end;
}

// Whole lines that fit the format rectangle, at least 1, so paging and caret scrolling always
// move.
int visibleLines(HWND hwnd, EditState* s)
{
    Measure m(s->font);
    RECT fr = formatRect(hwnd, s);
    return std::max(1, int((fr.bottom - fr.top) / m.height));
}

// The horizontal range of a multi-line edit: pixels of its widest line, plus
// one for the caret standing after the last character.
int widestLine(HWND hwnd, EditState* s)
{
    Measure m(s->font);
    int widest = 0;
    for (const Line& l : linesOf(hwnd, s->text))
        widest = std::max(widest, widthOf(m.dc, s, s->text.substr(l.start, l.end - l.start)));
    return widest + 1;
}

int formatWidth(HWND hwnd, EditState* s)
{
    RECT fr = formatRect(hwnd, s);
    return std::max(0, int(fr.right - fr.left));
}

// Touches only the bars the multi-line style has. The vertical range spans line indices with a
// page of visible lines. The horizontal range is in pixels with a page of the format width and the
// position at xOffset. SIF_DISABLENOSCROLL keeps a bar visible but disabled when everything fits.
void updateScrollBars(HWND hwnd, EditState* s)
{
    DWORD st = styleOf(hwnd);
    if (!multiLine(hwnd))
        return;
    if (st & WS_VSCROLL) {
        auto lines = linesOf(hwnd, s->text);
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, int(lines.size()) - 1,
                      UINT(visibleLines(hwnd, s)), int(s->firstLine), 0};
        SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
    }
    if (st & WS_HSCROLL) {
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, widestLine(hwnd, s),
                      UINT(formatWidth(hwnd, s)), s->xOffset, 0};
        SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
    }
}

// Called after anything that moves the caret or the view; it does nothing without focus, since the
// caret only exists then.
void placeCaret(HWND hwnd, EditState* s)
{
    if (!s->focused || !s->caretMade)
        return;
    POINT p = posOf(hwnd, s, s->caret);
    SetCaretPos(p.x, p.y);
}

// Scrolls so the caret is visible.
void scrollToCaret(HWND hwnd, EditState* s)
{
    Measure m(s->font);
    RECT fr = formatRect(hwnd, s);
    auto lines = linesOf(hwnd, s->text);
    size_t li = lineOfPos(lines, s->caret);
    const Line& l = lines[li];
    int x = widthOf(m.dc, s, s->text.substr(l.start, std::min(s->caret, l.end) - l.start));
    int width = fr.right - fr.left;
    int old = s->xOffset;
    size_t oldFirst = s->firstLine;
    if ((styleOf(hwnd) & ES_AUTOHSCROLL) || multiLine(hwnd)) {
        if (x - s->xOffset >= width)
            s->xOffset = x - width + std::max(1, width / 4);
        // Leaving on the left keeps a quarter width of context to the caret's left where the text
        // allows.
        if (x < s->xOffset)
            s->xOffset = std::max(0, x - width / 4);
        if (s->xOffset > 0) {
            // Keep no more blank space on the right than needed.
            int lineWidth = widthOf(m.dc, s, s->text.substr(l.start, l.end - l.start));
            if (lineWidth - s->xOffset < width - 1 && !multiLine(hwnd))
                s->xOffset = std::max(0, lineWidth - width + 1);
        }
    } else {
        s->xOffset = 0;
    }
    // Caret line above the view becomes the top line; below it, the bottom line.
    if (multiLine(hwnd)) {
        size_t vis = size_t(visibleLines(hwnd, s));
        if (li < s->firstLine)
            s->firstLine = li;
        else if (li >= s->firstLine + vis)
            s->firstLine = li - vis + 1;
    }
    if (old != s->xOffset || oldFirst != s->firstLine) {
        InvalidateRect(hwnd, nullptr, TRUE);
        updateScrollBars(hwnd, s);
    }
    placeCaret(hwnd, s);
}

// Stores the text through the default procedure so WM_GETTEXT and GetWindowText see the current
// contents. Sending WM_SETTEXT to editProc instead would reset the selection and the undo state.
void syncWindowText(HWND hwnd, EditState* s)
{
    DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s->text.c_str()));
}

// Both ends are snapped to character starts. An unchanged selection returns before repainting. Any
// real move ends the typing run, so the next typed character starts a new undo step.
void setSelection(HWND hwnd, EditState* s, size_t anchor, size_t caret)
{
    anchor = snap(s->text, anchor);
    caret = snap(s->text, caret);
    if (anchor == s->anchor && caret == s->caret)
        return;
    s->anchor = anchor;
    s->caret = caret;
    s->typingRun = false;
    InvalidateRect(hwnd, nullptr, FALSE);
    scrollToCaret(hwnd, s);
}

// One level only: each call overwrites the previous snapshot.
void saveUndo(EditState* s)
{
    s->undoText = s->text;
    s->undoAnchor = s->anchor;
    s->undoCaret = s->caret;
    s->canUndo = true;
}

// Replaces the selection with text; false when nothing changed. Sends
// EN_UPDATE/EN_CHANGE when notify is set.
bool replaceSelection(HWND hwnd, EditState* s, std::string insert, bool undoable, bool typing, bool notify = true)
{
    DWORD st = styleOf(hwnd);
    if (!multiLine(hwnd)) {
        // A single line keeps the text up to the first line break.
        size_t nl = insert.find_first_of("\r\n");
        if (nl != std::string::npos)
            insert.resize(nl);
    } else {
        // Lone line feeds become CR LF.
        std::string fixed;
        // A "\n" not preceded by "\r" gets one added, so "a\nb" becomes "a\r\nb" while an existing
        // "\r\n" stays.
        for (size_t i = 0; i < insert.size(); ++i) {
            if (insert[i] == '\n' && (i == 0 || insert[i - 1] != '\r'))
                fixed += '\r';
            fixed += insert[i];
        }
        insert.swap(fixed);
    }
    // Only ASCII letters are folded; every byte of a multi-byte character is 0x80 or above and
    // passes through unchanged.
    if (st & ES_UPPERCASE)
        for (char& c : insert)
            c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
    if (st & ES_LOWERCASE)
        for (char& c : insert)
            c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    size_t a = selMin(s), b = selMax(s);
    // Bytes free once the selection is removed: limit 10, text 8, selection 2 leaves 4. The result
    // is 0 when the rest already fills the limit.
    size_t room = s->limit > s->text.size() - (b - a) ? s->limit - (s->text.size() - (b - a)) : 0;
    bool truncated = false;
    if (insert.size() > room) {
        // The cut is snapped so a character is never split, and a trailing CR is dropped so a CR
        // LF pair is never split either.
        size_t cut = snap(insert, room);
        if (cut >= 2 && insert[cut - 1] == '\r')
            --cut;
        insert.resize(cut);
        truncated = true;
    }
    // Drops whole characters from the end of the insert until the resulting line fits the format
    // width.
    if (!multiLine(hwnd) && !(st & ES_AUTOHSCROLL) && !insert.empty()) {
        // Without auto-scrolling a single line takes only what fits.
        Measure m(s->font);
        RECT fr = formatRect(hwnd, s);
        std::string next = s->text.substr(0, a) + insert + s->text.substr(b);
        while (!insert.empty() && widthOf(m.dc, s, next) > fr.right - fr.left) {
            insert.resize(prevChar(insert, insert.size()));
            next = s->text.substr(0, a) + insert + s->text.substr(b);
            truncated = true;
        }
    }
    // The parent may destroy the window while handling the notification, hence the IsWindow check
    // before touching it again.
    if (truncated && notify)
        notifyParent(hwnd, EN_MAXTEXT);
    if (!IsWindow(hwnd))
        return false;
    // Nothing to insert and no selection: no change and no undo snapshot.
    if (insert.empty() && a == b)
        return false;
    // Only the first character of a typing run takes a snapshot, so typing "abc" and undoing
    // removes all three. Moving the caret (setSelection) or any non-typing edit starts a new step.
    if (undoable && !(typing && s->typingRun))
        saveUndo(s);
    s->text.replace(a, b - a, insert);
    // The caret collapses to just after the inserted text.
    s->anchor = s->caret = a + insert.size();
    s->typingRun = typing;
    s->modified = true;
    syncWindowText(hwnd, s);
    // EN_UPDATE comes after the text is stored but before repainting, and the window may be gone
    // when it returns.
    if (notify)
        notifyParent(hwnd, EN_UPDATE);
    if (!IsWindow(hwnd))
        return true;
    InvalidateRect(hwnd, nullptr, TRUE);
    scrollToCaret(hwnd, s);
    updateScrollBars(hwnd, s);
    if (notify)
        notifyParent(hwnd, EN_CHANGE);
    return true;
}

std::string selectedText(EditState* s) { return s->text.substr(selMin(s), selMax(s) - selMin(s)); }

// Nothing is copied from a password field or an empty selection. Text goes out as NUL-terminated
// CF_TEXT. The block is freed here only if SetClipboardData refuses it; otherwise the clipboard
// owns it.
void copyToClipboard(HWND hwnd, EditState* s)
{
    if (s->password || selMin(s) == selMax(s))
        return;
    std::string t = selectedText(s);
    if (!OpenClipboard(hwnd))
        return;
    EmptyClipboard();
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, t.size() + 1);
    if (char* p = h ? static_cast<char*>(GlobalLock(h)) : nullptr) {
        memcpy(p, t.c_str(), t.size() + 1);
        GlobalUnlock(h);
        if (!SetClipboardData(CF_TEXT, h))
            GlobalFree(h);
    }
    CloseClipboard();
}

// Offers what the user has just selected as the desktop's PRIMARY selection;
// a password never leaves the field.
void offerAsPrimary(EditState* s)
{
    if (!s->password && selMin(s) != selMax(s))
        vk::user::offerPrimaryText(selectedText(s));
}

// A middle click inserts the PRIMARY selection where it lands.
void pastePrimaryAt(HWND hwnd, EditState* s, POINT p);

// strnlen stops at the first NUL or at the block size. An empty or missing clipboard still reaches
// replaceSelection, which then just deletes any selection.
void paste(HWND hwnd, EditState* s)
{
    if (styleOf(hwnd) & ES_READONLY)
        return;
    if (!OpenClipboard(hwnd))
        return;
    std::string t;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        SIZE_T size = GlobalSize(h);
        if (const char* p = static_cast<const char*>(GlobalLock(h))) {
            t.assign(p, strnlen(p, size));
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    replaceSelection(hwnd, s, t, true, false);
}

// Focus comes first, and EN_SETFOCUS may let the parent destroy the window, hence the check after
// it. The click point collapses the selection there, and the text goes in as one undo step.
void pastePrimaryAt(HWND hwnd, EditState* s, POINT p)
{
    if (GetFocus() != hwnd)
        SetFocus(hwnd);
    if (!IsWindow(hwnd) || (styleOf(hwnd) & ES_READONLY))
        return;
    std::optional<std::string> text = vk::user::primaryText();
    if (!text || text->empty())
        return;
    size_t pos = posFromPoint(hwnd, s, p);
    setSelection(hwnd, s, pos, pos);
    replaceSelection(hwnd, s, *text, true, false);
}

// Only space, tab, CR and LF separate words; punctuation counts as part of a word.
bool wordChar(char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }

// Spreads both ways from pos over word characters, then takes following spaces (not tabs or
// breaks).
void selectWordAt(HWND hwnd, EditState* s, size_t pos)
{
    const std::string& t = s->text;
    size_t a = pos, b = pos;
    while (a > 0 && wordChar(t[a - 1]))
        --a;
    while (b < t.size() && wordChar(t[b]))
        ++b;
    // Trailing spaces belong to the word, as Win32 selects them.
    while (b < t.size() && t[b] == ' ')
        ++b;
    setSelection(hwnd, s, a, b);
}

// Skips separators to the left, then the word before them: in "ab cd" from 5 it stops at 3, and
// from 3 at 0.
size_t wordLeft(const std::string& t, size_t pos)
{
    while (pos > 0 && !wordChar(t[pos - 1]))
        pos = prevChar(t, pos);
    while (pos > 0 && wordChar(t[pos - 1]))
        pos = prevChar(t, pos);
    return pos;
}

// Skips the rest of the current word, then the separators after it, so it lands on the next word's
// start: in "ab cd" from 0 it stops at 3.
size_t wordRight(const std::string& t, size_t pos)
{
    while (pos < t.size() && wordChar(t[pos]))
        pos = nextChar(t, pos);
    while (pos < t.size() && !wordChar(t[pos]))
        pos = nextChar(t, pos);
    return pos;
}

// Disabled or read-only controls ask the parent with WM_CTLCOLORSTATIC, others with
// WM_CTLCOLOREDIT. The parent sets the DC colours and returns the background brush. Drawing is
// clipped to the format rectangle. Each visible line is drawn whole, then its selected part is
// drawn again over the highlight.
void paintEdit(HWND hwnd, HDC dc, EditState* s)
{
    DWORD st = styleOf(hwnd);
    RECT rc;
    GetClientRect(hwnd, &rc);
    bool disabled = !IsWindowEnabled(hwnd);
    UINT colorMsg = (disabled || (st & ES_READONLY)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    HBRUSH bg = controlColor(hwnd, colorMsg, dc);
    if (bg)
        FillRect(dc, &rc, bg);
    // Set after the parent's colour message so it overrides whatever colour the parent chose.
    if (disabled)
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    COLORREF textColor = GetTextColor(dc);
    COLORREF backColor = GetBkColor(dc);
    HGDIOBJ oldFont = SelectObject(dc, s->font ? s->font : defaultFont());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    int lh = tm.tmHeight > 0 ? int(tm.tmHeight) : 12;
    RECT fr = formatRect(hwnd, s);
    HRGN clip = CreateRectRgnIndirect(&fr);
    ExtSelectClipRgn(dc, clip, RGN_AND);
    DeleteObject(clip);
    auto lines = linesOf(hwnd, s->text);
    size_t a = selMin(s), b = selMax(s);
    // The selection shows only with focus, unless ES_NOHIDESEL keeps it visible always.
    bool showSel = (s->focused || (st & ES_NOHIDESEL)) && a != b;
    int y = fr.top;
    // Transparent mode keeps the brush's fill behind the glyphs and lets the highlight show under
    // the selected run.
    int oldMode = SetBkMode(dc, TRANSPARENT);
    for (size_t li = s->firstLine; li < lines.size() && y < fr.bottom; ++li, y += lh) {
        const Line& l = lines[li];
        std::string shown = displayOf(s, s->text.substr(l.start, l.end - l.start));
        int lineWidth = widthOf(dc, s, s->text.substr(l.start, l.end - l.start));
        int x0 = fr.left + alignShift(hwnd, lineWidth, fr.right - fr.left) - s->xOffset;
        TextOutA(dc, x0, y, shown.c_str(), int(shown.size()));
        // True when the selection overlaps this line or its break; sa and sb cut it down to this
        // line's text.
        if (showSel && b > l.start && a <= l.end) {
            size_t sa = std::max(a, l.start), sb = std::min(b, l.end);
            int xa = x0 + widthOf(dc, s, s->text.substr(l.start, sa - l.start));
            int xb = x0 + widthOf(dc, s, s->text.substr(l.start, sb - l.start));
            if (b > l.end && li + 1 < lines.size())
                xb += tm.tmAveCharWidth > 0 ? int(tm.tmAveCharWidth) / 2 : 3; // the line break shows as a sliver
            RECT sr{xa, y, xb, y + lh};
            FillRect(dc, &sr, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            std::string part = displayOf(s, s->text.substr(sa, sb - sa));
            TextOutA(dc, xa, y, part.c_str(), int(part.size()));
            SetTextColor(dc, textColor);
        }
    }
    SetBkMode(dc, oldMode);
    SetBkColor(dc, backColor);
    SelectObject(dc, oldFont);
}

// A one-pixel caret as tall as the font; created on focus and recreated when the font changes.
void makeCaret(HWND hwnd, EditState* s)
{
    Measure m(s->font);
    CreateCaret(hwnd, nullptr, 1, m.height);
    s->caretMade = true;
    placeCaret(hwnd, s);
    ShowCaret(hwnd);
}

// With extend the anchor stays and only the caret moves, as for shift-selection; otherwise the
// selection collapses to pos.
void moveCaret(HWND hwnd, EditState* s, size_t pos, bool extend)
{
    setSelection(hwnd, s, extend ? s->anchor : pos, pos);
}

void keyDown(HWND hwnd, EditState* s, WPARAM key)
{
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const std::string& t = s->text;
    auto lines = linesOf(hwnd, t);
    size_t li = lineOfPos(lines, s->caret);
    switch (key) {
    case VK_LEFT:
        // Without shift or ctrl, a selection collapses to its nearer edge instead of moving one
        // character further.
        if (!shift && selMin(s) != selMax(s) && !ctrl)
            moveCaret(hwnd, s, selMin(s), false);
        else
            moveCaret(hwnd, s, ctrl ? wordLeft(t, s->caret) : prevChar(t, s->caret), shift);
        break;
    case VK_RIGHT:
        if (!shift && selMin(s) != selMax(s) && !ctrl)
            moveCaret(hwnd, s, selMax(s), false);
        else
            moveCaret(hwnd, s, ctrl ? wordRight(t, s->caret) : nextChar(t, s->caret), shift);
        break;
    case VK_HOME:
        // The caret line's own bounds, or the whole text with ctrl.
        moveCaret(hwnd, s, ctrl ? 0 : lines[li].start, shift);
        break;
    case VK_END:
        moveCaret(hwnd, s, ctrl ? t.size() : lines[li].end, shift);
        break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        // A single line has no rows, so Up and Down move one character; paging does nothing.
        if (!multiLine(hwnd)) {
            if (key == VK_UP)
                moveCaret(hwnd, s, prevChar(t, s->caret), shift);
            else if (key == VK_DOWN)
                moveCaret(hwnd, s, nextChar(t, s->caret), shift);
            break;
        }
        long long step = (key == VK_UP || key == VK_DOWN) ? 1 : visibleLines(hwnd, s);
        long long target = (long long)li + ((key == VK_UP || key == VK_PRIOR) ? -step : step);
        target = std::clamp<long long>(target, 0, (long long)lines.size() - 1);
        if (target == (long long)li)
            break;
        // Keeps the caret's pixel x and aims at the target row. firstLine is adjusted first so
        // that row lies inside the view, because posFromPoint measures y from firstLine and clamps
        // to it.
        POINT p = posOf(hwnd, s, s->caret);
        Measure m(s->font);
        p.y += int((target - (long long)li) * m.height);
        // Keep the row inside the view for posFromPoint, then scroll.
        size_t first = s->firstLine;
        if (target < (long long)first)
            s->firstLine = size_t(target);
        else if (target >= (long long)first + visibleLines(hwnd, s))
            s->firstLine = size_t(target) - size_t(visibleLines(hwnd, s)) + 1;
        p.y = formatRect(hwnd, s).top + int((target - (long long)s->firstLine) * m.height);
        if (first != s->firstLine) {
            InvalidateRect(hwnd, nullptr, TRUE);
            updateScrollBars(hwnd, s);
        }
        moveCaret(hwnd, s, posFromPoint(hwnd, s, p), shift);
        break;
    }
    // Shift+Delete cuts. Without a selection the next character (a CR LF pair counts as one) is
    // selected and deleted; at the end nothing happens.
    case VK_DELETE:
        if (styleOf(hwnd) & ES_READONLY)
            break;
        if (shift) {
            SendMessageA(hwnd, WM_CUT, 0, 0);
            break;
        }
        if (selMin(s) == selMax(s)) {
            size_t n = nextChar(t, s->caret);
            if (n == s->caret)
                break;
            s->anchor = s->caret;
            s->caret = n;
        }
        replaceSelection(hwnd, s, "", true, false);
        break;
    // Ctrl+Insert copies and Shift+Insert pastes, through the same messages as the menu commands.
    case VK_INSERT:
        if (ctrl)
            SendMessageA(hwnd, WM_COPY, 0, 0);
        else if (shift)
            SendMessageA(hwnd, WM_PASTE, 0, 0);
        break;
    default:
        break;
    }
}

// WM_CHAR delivers one byte per message, so a multi-byte character is collected in pendingChar
// until the count its lead byte announces is reached. "é" arrives as C3, then A9, and is inserted
// once complete.
void charTyped(HWND hwnd, EditState* s, unsigned char c)
{
    DWORD st = styleOf(hwnd);
    // Lead and trail bytes of one character arrive one message each.
    if (!s->pendingChar.empty()) {
        if (utf8Continuation(c)) {
            s->pendingChar += char(c);
            if (s->pendingChar.size() < size_t(utf8Length(static_cast<unsigned char>(s->pendingChar[0]))))
                return;
            std::string ch;
            ch.swap(s->pendingChar);
            if (!(st & (ES_READONLY | ES_NUMBER)))
                replaceSelection(hwnd, s, ch, true, true);
            else
                MessageBeep(0);
            return;
        }
        s->pendingChar.clear(); // a broken sequence is dropped
    }
    // A lead byte starts a new sequence; 0xF8 and above have length 1 and fall through to the
    // stray-byte check.
    if (c >= 0xC0 && utf8Length(c) > 1) {
        s->pendingChar = std::string(1, char(c));
        return;
    }
    if (c >= 0x80)
        return; // a stray trail byte
    switch (c) {
    // Control codes from Ctrl+A, C, V, X and Z select all, copy, paste, cut and undo; select-all
    // also offers the text as PRIMARY.
    case 1: // Ctrl+A
        setSelection(hwnd, s, 0, s->text.size());
        offerAsPrimary(s);
        return;
    case 3:
        SendMessageA(hwnd, WM_COPY, 0, 0);
        return;
    case 0x16:
        SendMessageA(hwnd, WM_PASTE, 0, 0);
        return;
    case 0x18:
        SendMessageA(hwnd, WM_CUT, 0, 0);
        return;
    case 0x1A:
        SendMessageA(hwnd, EM_UNDO, 0, 0);
        return;
    case '\b':
        if (st & ES_READONLY)
            return;
        // Without a selection the character before the caret is selected first, so a CR LF pair
        // goes as one.
        if (selMin(s) == selMax(s)) {
            size_t p = prevChar(s->text, s->caret);
            if (p == s->caret)
                return;
            s->anchor = p;
        }
        replaceSelection(hwnd, s, "", true, false);
        return;
    // Enter and Tab insert only in a multi-line edit; a single line leaves them to the dialog.
    case '\r':
        if (multiLine(hwnd) && !(st & ES_READONLY))
            replaceSelection(hwnd, s, "\r\n", true, false);
        return;
    case '\t':
        if (multiLine(hwnd) && !(st & ES_READONLY))
            replaceSelection(hwnd, s, "\t", true, true);
        return;
    default:
        break;
    }
    // Any other control code is ignored without a beep.
    if (c < 0x20)
        return;
    // Read-only fields, and ES_NUMBER fields given a non-digit, beep and insert nothing.
    if ((st & ES_READONLY) || ((st & ES_NUMBER) && !(c >= '0' && c <= '9'))) {
        MessageBeep(0);
        return;
    }
    replaceSelection(hwnd, s, std::string(1, char(c)), true, true);
}

// The first line is clamped between 0 and the last line, so the last line can scroll to the top.
// The caret is repositioned but its text position is unchanged.
void scrollLines(HWND hwnd, EditState* s, long long delta)
{
    auto lines = linesOf(hwnd, s->text);
    long long first = std::clamp<long long>((long long)s->firstLine + delta, 0, (long long)lines.size() - 1);
    if (size_t(first) == s->firstLine)
        return;
    s->firstLine = size_t(first);
    InvalidateRect(hwnd, nullptr, TRUE);
    updateScrollBars(hwnd, s);
    placeCaret(hwnd, s);
}

LRESULT scrollMessage(HWND hwnd, EditState* s, WPARAM code)
{
    if (!multiLine(hwnd))
        return FALSE;
    size_t before = s->firstLine;
    int page = visibleLines(hwnd, s);
    switch (LOWORD(code)) {
    case SB_LINEUP: scrollLines(hwnd, s, -1); break;
    case SB_LINEDOWN: scrollLines(hwnd, s, 1); break;
    case SB_PAGEUP: scrollLines(hwnd, s, -page); break;
    case SB_PAGEDOWN: scrollLines(hwnd, s, page); break;
    case SB_TOP: scrollLines(hwnd, s, -(long long)s->firstLine); break;
    // An oversized delta that scrollLines clamps to the last line.
    case SB_BOTTOM: scrollLines(hwnd, s, 1 << 30); break;
    case SB_THUMBTRACK:
    // The thumb position comes from the 16-bit high word of wParam.
    case SB_THUMBPOSITION: scrollLines(hwnd, s, (long long)HIWORD(code) - (long long)s->firstLine); break;
    default: return FALSE;
    }
    long long moved = (long long)s->firstLine - (long long)before;
    WORD lines = WORD(short(moved));
    return LRESULT(DWORD(lines) | (DWORD(TRUE) << 16));
}

// WM_HSCROLL of a multi-line edit: lines are one character cell, pages one
// format-rectangle width, within the widest line.
void scrollColumns(HWND hwnd, EditState* s, WPARAM code)
{
    if (!multiLine(hwnd))
        return;
    Measure m(s->font);
    SIZE cell{};
    GetTextExtentPoint32A(m.dc, "x", 1, &cell);
    int line = std::max<int>(1, cell.cx);
    int page = std::max(1, formatWidth(hwnd, s));
    int last = std::max(0, widestLine(hwnd, s) - page + 1);
    long long x = s->xOffset;
    switch (LOWORD(code)) {
    case SB_LINELEFT: x -= line; break;
    case SB_LINERIGHT: x += line; break;
    case SB_PAGELEFT: x -= page; break;
    case SB_PAGERIGHT: x += page; break;
    case SB_LEFT: x = 0; break;
    case SB_RIGHT: x = last; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: x = HIWORD(code); break;
    default: return;
    }
    int next = int(std::clamp<long long>(x, 0, last));
    if (next == s->xOffset)
        return;
    s->xOffset = next;
    InvalidateRect(hwnd, nullptr, TRUE);
    updateScrollBars(hwnd, s);
    placeCaret(hwnd, s);
}

// Messages before WM_NCCREATE, and after WM_NCDESTROY clears slot 0, find no state and go to the
// default procedure.
LRESULT CALLBACK editProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    EditState* s = stateOf<EditState>(hwnd);
    if (!s && msg != WM_NCCREATE)
        return DefWindowProcA(hwnd, msg, wp, lp);
    switch (msg) {
    // The mask character '*' applies only to single-line password edits. Initial text comes from
    // the create name unless it is a resource id, and a single line keeps only its first line.
    // DefWindowProcA stores the raw name, so syncWindowText runs after it to replace that with the
    // cleaned text.
    case WM_NCCREATE: {
        s = attachState<EditState>(hwnd);
        DWORD st = styleOf(hwnd);
        if (st & ES_PASSWORD && !(st & ES_MULTILINE))
            s->password = '*';
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
            s->text = cs->lpszName;
        if (!(st & ES_MULTILINE)) {
            size_t nl = s->text.find_first_of("\r\n");
            if (nl != std::string::npos)
                s->text.resize(nl);
        }
        LRESULT r = DefWindowProcA(hwnd, msg, wp, lp);
        syncWindowText(hwnd, s);
        return r;
    }
    case WM_NCDESTROY:
        // The caret is destroyed only while this control has focus, since only then does it own
        // one.
        if (s->focused && s->caretMade)
            DestroyCaret();
        detachState<EditState>(hwnd);
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_CREATE:
        updateScrollBars(hwnd, s);
        return 0;
    // A multi-line edit wants every key except Escape, Tab, and Enter without ES_WANTRETURN. Those
    // stay with the dialog for navigation and the default button.
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (multiLine(hwnd)) {
            code |= DLGC_WANTALLKEYS;
            if (wp == VK_ESCAPE || wp == VK_TAB)
                code &= ~LRESULT(DLGC_WANTALLKEYS);
            if (wp == VK_RETURN && !(styleOf(hwnd) & ES_WANTRETURN))
                code &= ~LRESULT(DLGC_WANTALLKEYS);
        }
        return code;
    }
    case WM_PAINT:
        return paintMessage(hwnd, wp, [&](HDC dc) { paintEdit(hwnd, dc, s); });
    // Paints into the caller's DC without BeginPaint; a null DC is ignored.
    case WM_PRINTCLIENT:
        if (wp)
            paintEdit(hwnd, reinterpret_cast<HDC>(wp), s);
        return 0;
    // paintEdit fills its own background, so a separate erase would only add flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        if (!s->customRect)
            s->formatRect = formatRect(hwnd, s);
        updateScrollBars(hwnd, s);
        scrollToCaret(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    // The caret is recreated for the new font's height. A nonzero low word of lParam asks for a
    // redraw.
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wp);
        if (s->focused && s->caretMade) {
            DestroyCaret();
            makeCaret(hwnd, s);
        }
        if (LOWORD(lp))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    // Applies the same single-line cut as creation and cuts to the limit at a character boundary.
    // Selection, scrolling, the modified flag and the undo step are all reset. EN_UPDATE and
    // EN_CHANGE go out only for single-line edits.
    case WM_SETTEXT: {
        std::string t = lp ? reinterpret_cast<const char*>(lp) : "";
        if (!multiLine(hwnd)) {
            size_t nl = t.find_first_of("\r\n");
            if (nl != std::string::npos)
                t.resize(nl);
        }
        if (t.size() > s->limit)
            t.resize(snap(t, s->limit));
        s->text = t;
        s->anchor = s->caret = 0;
        s->xOffset = 0;
        s->firstLine = 0;
        s->modified = false;
        s->canUndo = false;
        s->typingRun = false;
        syncWindowText(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
        updateScrollBars(hwnd, s);
        placeCaret(hwnd, s);
        if (!multiLine(hwnd)) {
            notifyParent(hwnd, EN_UPDATE);
            if (IsWindow(hwnd))
                notifyParent(hwnd, EN_CHANGE);
        }
        return TRUE;
    }
    case WM_SETFOCUS:
        s->focused = true;
        makeCaret(hwnd, s);
        InvalidateRect(hwnd, nullptr, FALSE);
        notifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        // Drops a character whose bytes were still arriving, so the next focus starts clean.
        s->pendingChar.clear();
        if (s->caretMade) {
            DestroyCaret();
            s->caretMade = false;
        }
        InvalidateRect(hwnd, nullptr, FALSE);
        notifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_LBUTTONDOWN: {
        // SetFocus may run parent code through EN_SETFOCUS, which is why IsWindow is checked
        // before the click is handled.
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        if (!IsWindow(hwnd))
            return 0;
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        size_t pos = posFromPoint(hwnd, s, p);
        moveCaret(hwnd, s, pos, (wp & MK_SHIFT) != 0);
        s->selecting = true;
        // Capture keeps mouse moves coming while the drag leaves the control.
        SetCapture(hwnd);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        selectWordAt(hwnd, s, posFromPoint(hwnd, s, p));
        offerAsPrimary(s);
        return 0;
    }
    case WM_MBUTTONDOWN:
        pastePrimaryAt(hwnd, s, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        return 0;
    case WM_MOUSEMOVE:
        // Extends from the anchor set at button-down for as long as this control holds the
        // capture.
        if (s->selecting && GetCapture() == hwnd) {
            POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            moveCaret(hwnd, s, posFromPoint(hwnd, s, p), true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (s->selecting) {
            s->selecting = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
            // A finished drag offers its selection as PRIMARY.
            offerAsPrimary(s);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Losing capture ends the drag without offering the selection.
        s->selecting = false;
        return 0;
    case WM_KEYDOWN:
        keyDown(hwnd, s, wp);
        // Shift means the key may have changed the selection, so it is offered as PRIMARY.
        if (IsWindow(hwnd) && GetKeyState(VK_SHIFT) < 0)
            offerAsPrimary(s);
        return 0;
    case WM_CHAR:
        // Only the low byte is used; multi-byte characters are assembled by charTyped.
        charTyped(hwnd, s, static_cast<unsigned char>(wp & 0xFF));
        return 0;
    case WM_VSCROLL:
        scrollMessage(hwnd, s, wp);
        return 0;
    case WM_HSCROLL:
        scrollColumns(hwnd, s, wp);
        return 0;
    case WM_MOUSEWHEEL:
        if (multiLine(hwnd))
            scrollLines(hwnd, s, -3 * (long long)GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA);
        return 0;
    case WM_COPY:
        copyToClipboard(hwnd, s);
        return 0;
    case WM_CUT:
        if (styleOf(hwnd) & ES_READONLY)
            return 0;
        copyToClipboard(hwnd, s);
        // In a password field copyToClipboard does nothing and the text stays too.
        if (!s->password)
            replaceSelection(hwnd, s, "", true, false);
        return 0;
    case WM_PASTE:
        paste(hwnd, s);
        return 0;
    case WM_CLEAR:
        if (!(styleOf(hwnd) & ES_READONLY))
            replaceSelection(hwnd, s, "", true, false);
        return 0;
    case WM_UNDO:
    // Swaps live and saved state, so a second undo redoes. Both positions are snapped to the
    // restored text. The swap itself counts as a modification and sends EN_UPDATE and EN_CHANGE.
    case EM_UNDO: {
        if (!s->canUndo)
            return FALSE;
        std::swap(s->text, s->undoText);
        std::swap(s->anchor, s->undoAnchor);
        std::swap(s->caret, s->undoCaret);
        s->anchor = snap(s->text, s->anchor);
        s->caret = snap(s->text, s->caret);
        s->typingRun = false;
        s->modified = true;
        syncWindowText(hwnd, s);
        notifyParent(hwnd, EN_UPDATE);
        if (!IsWindow(hwnd))
            return TRUE;
        InvalidateRect(hwnd, nullptr, TRUE);
        scrollToCaret(hwnd, s);
        updateScrollBars(hwnd, s);
        notifyParent(hwnd, EN_CHANGE);
        return TRUE;
    }
    case EM_CANUNDO:
        return s->canUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
        // Clears the snapshot and its text, so a later undo has nothing to swap.
        s->canUndo = false;
        s->undoText.clear();
        return 0;
    case EM_GETSEL: {
        // Full offsets go through the optional pointers; the return value caps each at 0xFFFF, so
        // 70000 reads back as 0xFFFF there.
        DWORD a = DWORD(selMin(s)), b = DWORD(selMax(s));
        if (wp)
            *reinterpret_cast<DWORD*>(wp) = a;
        if (lp)
            *reinterpret_cast<DWORD*>(lp) = b;
        return MAKELRESULT(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF));
    }
    case EM_SETSEL: {
        // -1 as the start collapses the selection at the caret. Any other negative value means the
        // text end, and large values are clamped to the length. Order is kept, so (5, 2) gives
        // anchor 5 and caret 2.
        long long a = (long long)(int)wp, b = (long long)(int)lp;
        if (a == -1) {
            setSelection(hwnd, s, s->caret, s->caret);
            return 0;
        }
        size_t len = s->text.size();
        size_t sa = a < 0 ? len : std::min<size_t>(size_t(a), len);
        size_t sb = b < 0 ? len : std::min<size_t>(size_t(b), len);
        setSelection(hwnd, s, sa, sb);
        return 0;
    }
    case EM_REPLACESEL:
        // wParam says whether this replacement can be undone.
        replaceSelection(hwnd, s, lp ? reinterpret_cast<const char*>(lp) : "", wp != 0, false);
        return 0;
    case EM_SETLIMITTEXT: { // EM_LIMITTEXT is the same message
        size_t v = size_t(wp);
        // Zero or anything above kMaxLimit gives kMaxLimit.
        s->limit = v == 0 || v > kMaxLimit ? kMaxLimit : v;
        return 0;
    }
    case EM_GETLIMITTEXT:
        return LRESULT(s->limit);
    case EM_GETLINECOUNT:
        return LRESULT(linesOf(hwnd, s->text).size());
    // -1 means the caret's line; any other line outside the text gives -1.
    case EM_LINEINDEX: {
        auto lines = linesOf(hwnd, s->text);
        long long li = (int)wp;
        if (li == -1)
            li = (long long)lineOfPos(lines, s->caret);
        if (li < 0 || size_t(li) >= lines.size())
            return -1;
        return LRESULT(lines[size_t(li)].start);
    }
    case EM_LINELENGTH: {
        auto lines = linesOf(hwnd, s->text);
        long long ci = (int)wp;
        // With -1 the result counts the unselected bytes on the lines the selection touches.
        // Otherwise wParam is a byte index, and the result is the length of its line without the
        // break.
        if (ci == -1) {
            // The unselected characters on the lines the selection touches.
            size_t la = lineOfPos(lines, selMin(s)), lb = lineOfPos(lines, selMax(s));
            size_t before = selMin(s) - lines[la].start;
            size_t after = lines[lb].end > selMax(s) ? lines[lb].end - selMax(s) : 0;
            return LRESULT(before + after);
        }
        if (ci < 0 || size_t(ci) > s->text.size())
            return 0;
        const Line& l = lines[lineOfPos(lines, size_t(ci))];
        return LRESULT(l.end - l.start);
    }
    // The first WORD of the buffer holds its capacity in bytes. The line is copied without its
    // break and without a terminating NUL, and the byte count is returned. A single-line edit
    // ignores wParam.
    case EM_GETLINE: {
        if (!lp)
            return 0;
        auto lines = linesOf(hwnd, s->text);
        size_t li = multiLine(hwnd) ? size_t(wp) : 0;
        if (li >= lines.size())
            return 0;
        WORD cap;
        memcpy(&cap, reinterpret_cast<void*>(lp), sizeof cap);
        const Line& l = lines[li];
        size_t n = std::min<size_t>(cap, l.end - l.start);
        memcpy(reinterpret_cast<char*>(lp), s->text.data() + l.start, n);
        return LRESULT(n);
    }
    case EM_LINEFROMCHAR: {
        auto lines = linesOf(hwnd, s->text);
        long long ci = (int)wp;
        // With -1 the line of the selection start is used, or of the caret when nothing is
        // selected; other indices are clamped to the text end.
        if (ci == -1)
            return LRESULT(lineOfPos(lines, selMin(s) != selMax(s) ? selMin(s) : s->caret));
        if (ci < 0)
            return 0;
        return LRESULT(lineOfPos(lines, std::min<size_t>(size_t(ci), s->text.size())));
    }
    case EM_SCROLL:
        return scrollMessage(hwnd, s, wp);
    case EM_LINESCROLL:
        // Horizontal columns are measured in widths of "x"; a single-line edit scrolls neither way
        // and returns FALSE.
        if (!multiLine(hwnd))
            return FALSE;
        {
            Measure m(s->font);
            SIZE sz{};
            GetTextExtentPoint32A(m.dc, "x", 1, &sz);
            // Any column count is accepted; the offset stays within what an int
            // and the widest line can hold.
            long long dx = (long long)int(wp) * std::max<int>(1, sz.cx);
            if (dx) {
                s->xOffset = int(std::clamp<long long>(s->xOffset + dx, 0, 1000000));
                InvalidateRect(hwnd, nullptr, TRUE);
                updateScrollBars(hwnd, s);
            }
        }
        scrollLines(hwnd, s, (long long)(int)lp);
        return TRUE;
    case EM_SCROLLCARET:
        scrollToCaret(hwnd, s);
        return TRUE;
    case EM_GETFIRSTVISIBLELINE:
        // A single-line edit instead reports the byte offset found at the format rectangle's
        // top-left corner.
        if (multiLine(hwnd))
            return LRESULT(s->firstLine);
        else {
            POINT p{formatRect(hwnd, s).left, formatRect(hwnd, s).top};
            return LRESULT(posFromPoint(hwnd, s, p));
        }
    case EM_SETREADONLY: {
        // The style bit is changed directly, and styleOf sees it on its next read.
        LONG st = GetWindowLongA(hwnd, GWL_STYLE);
        SetWindowLongA(hwnd, GWL_STYLE, wp ? (st | ES_READONLY) : (st & ~ES_READONLY));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_GETMODIFY:
        return s->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        s->modified = wp != 0;
        return 0;
    case EM_SETMARGINS: {
        // EC_USEFONTINFO becomes a fixed 2px. Clearing customRect makes formatRect honour the new
        // margins.
        int l = LOWORD(lp), r = HIWORD(lp);
        if (LOWORD(lp) == EC_USEFONTINFO)
            l = 2;
        if (HIWORD(lp) == EC_USEFONTINFO)
            r = 2;
        if (wp & EC_LEFTMARGIN)
            s->leftMargin = std::min(l, 0x7FFF);
        if (wp & EC_RIGHTMARGIN)
            s->rightMargin = std::min(r, 0x7FFF);
        s->customRect = false;
        InvalidateRect(hwnd, nullptr, TRUE);
        placeCaret(hwnd, s);
        return 0;
    }
    case EM_GETMARGINS:
        return MAKELRESULT(s->leftMargin, s->rightMargin);
    case EM_GETRECT:
        if (lp)
            *reinterpret_cast<RECT*>(lp) = formatRect(hwnd, s);
        return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
        // A null rectangle returns to the margin-derived default; EM_SETRECTNP changes the
        // rectangle without repainting.
        if (!lp) {
            s->customRect = false;
        } else {
            s->formatRect = *reinterpret_cast<const RECT*>(lp);
            s->customRect = true;
        }
        if (msg == EM_SETRECT)
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case EM_POSFROMCHAR: {
        // Indices at or past the end give -1. Otherwise both coordinates are packed as signed
        // 16-bit values.
        if (wp >= s->text.size())
            return -1;
        POINT p = posOf(hwnd, s, snap(s->text, size_t(wp)));
        return MAKELRESULT(WORD(short(p.x)), WORD(short(p.y)));
    }
    case EM_CHARFROMPOS: {
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        size_t pos = posFromPoint(hwnd, s, p);
        size_t li = lineOfPos(linesOf(hwnd, s->text), pos);
        // Both the byte offset and the line index are capped at 0xFFFF to fit their words.
        return MAKELRESULT(WORD(std::min<size_t>(pos, 0xFFFF)), WORD(std::min<size_t>(li, 0xFFFF)));
    }
    case EM_SETPASSWORDCHAR:
        // Ignored for multi-line edits; zero turns masking off.
        if (multiLine(hwnd))
            return 0;
        s->password = char(wp & 0xFF);
        InvalidateRect(hwnd, nullptr, TRUE);
        placeCaret(hwnd, s);
        return 0;
    case EM_GETPASSWORDCHAR:
        return static_cast<unsigned char>(s->password);
    case EM_GETHANDLE:
    // No local memory handle backs the text here, so both report 0.
    case EM_SETHANDLE:
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

// CS_DBLCLKS lets WM_LBUTTONDBLCLK reach editProc, and the I-beam becomes the class cursor.
void registerEdit() { registerControlClass("Edit", editProc, CS_DBLCLKS | CS_PARENTDC, IDC_IBEAM); }

// Its constructor adds registerEdit to the shared registrar list during static initialisation; the
// class is registered when that list is run.
struct Install {
    Install() { vk::user::systemClassRegistrars().push_back(registerEdit); }
} g_install;

} // namespace

} // namespace vk::stdctl
