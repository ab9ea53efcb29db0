// The "ComboBox" class: a selection field (an edit child or drawn text) with a
// list that is always shown (CBS_SIMPLE) or drops down as a pop-up window of
// its own, not a child of the combo box, as on Win32.
#include "controls/std/common.h"
#include "controls/std/listbox.h"

#include <windows.h>

#include <algorithm>

namespace vk::stdctl {

namespace {

// Child IDs for the edit field and for the CBS_SIMPLE list. The drop-down list is a pop-up and
// gets no ID.
constexpr int kEditId = 1001;
constexpr int kListId = 1000;
// Width of the drop-down button in pixels.
constexpr int kButtonWidth = 17;

// State per combo box, attached at WM_NCCREATE. list is created in WM_CREATE for every kind. edit
// exists only for CBS_SIMPLE and CBS_DROPDOWN.
struct ComboState {
    HWND list = nullptr;
    HWND edit = nullptr;
    // True from showDropDown(true) until the list is hidden again.
    bool dropped = false;
    // Set only while a click runs showDropDown, so the button paints as pushed during that call.
    bool buttonDown = false;
    // Focus of the whole combo box, whether the combo box or its edit field holds it. It keeps
    // CBN_SETFOCUS and CBN_KILLFOCUS from being sent twice when the focus moves between them.
    bool focused = false;
    // Set by CB_SETEXTENDEDUI. It turns off F4 and the wheel, and makes Down open the list.
    bool extendedUI = false;
    bool listScrolls = false; // created with WS_VSCROLL, which goes to the list
    int fieldHeight = 0;   // the selection field, without the edges
    int droppedHeight = 0; // height of the list when dropped
    int droppedWidth = 0;
    int selBeforeDrop = -1; // what closing the list without a choice keeps
    // True while showDropDown hides the list. finishDrop returns at once while it is set, so a
    // call made while the list is closing does not close it a second time.
    bool closing = false;
    HFONT font = nullptr;
    // The edit's own window procedure, saved when editSubclass replaced it; editSubclass passes
    // messages on to it.
    WNDPROC editProc = nullptr;
};

DWORD styleOf(HWND hwnd) { return DWORD(GetWindowLongA(hwnd, GWL_STYLE)); }
// The low two style bits: CBS_SIMPLE (1), CBS_DROPDOWN (2) or CBS_DROPDOWNLIST (3).
UINT kindOf(HWND hwnd) { return styleOf(hwnd) & 3; }

void notify(HWND hwnd, UINT code) { notifyParent(hwnd, code); }

// The button lies 2 px inside the sunken edge, 17 px wide and as tall as the client area minus 4.
// For a 120×24 client area it is {101, 2, 118, 22}. CBS_SIMPLE has an empty rectangle.
RECT buttonRect(HWND hwnd)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (kindOf(hwnd) == CBS_SIMPLE)
        return RECT{0, 0, 0, 0};
    return RECT{rc.right - 2 - kButtonWidth, 2, rc.right - 2, rc.bottom - 2};
}

// The selection field, 3 px inside the edge. For CBS_SIMPLE it is fieldHeight tall; for the other
// kinds it ends 1 px left of the button.
RECT itemRectOf(HWND hwnd, ComboState* s)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    if (kindOf(hwnd) == CBS_SIMPLE)
        return RECT{3, 3, rc.right - 3, 3 + s->fieldHeight};
    RECT b = buttonRect(hwnd);
    return RECT{3, 3, b.left - 1, rc.bottom - 3};
}

int curSel(ComboState* s) { return s->list ? int(SendMessageA(s->list, LB_GETCURSEL, 0, 0)) : -1; }

// A negative length (LB_ERR) gives an empty string. The buffer has room for the terminating NUL,
// which is then cut off.
std::string itemText(ComboState* s, int i)
{
    int n = int(SendMessageA(s->list, LB_GETTEXTLEN, WPARAM(i), 0));
    if (n < 0)
        return {};
    std::string t(size_t(n) + 1, '\0');
    SendMessageA(s->list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(t.data()));
    t.resize(size_t(n));
    return t;
}

std::string selectionText(ComboState* s)
{
    int i = curSel(s);
    return i >= 0 ? itemText(s, i) : std::string();
}

// WM_GETTEXT of a drop-down list: the selected item, cut to the buffer.
LRESULT copySelectionText(ComboState* s, WPARAM size, LPARAM buffer)
{
    char* out = reinterpret_cast<char*>(buffer);
    if (!out || size == 0)
        return 0;
    std::string t = selectionText(s);
    // Copies at most size − 1 characters. For example, "Hello world" with size 5 copies "Hell",
    // adds a NUL and returns 4.
    size_t n = std::min(t.size(), size_t(size) - 1);
    std::copy(t.begin(), t.begin() + std::ptrdiff_t(n), out);
    out[n] = '\0';
    return LRESULT(n);
}

// The shown text follows the selection.
void textFromSelection(HWND hwnd, ComboState* s)
{
    // With no selection the field becomes empty. The edit's text is replaced and fully selected. A
    // drop-down list stores its text through DefWindowProcA, because comboProc's WM_SETTEXT
    // refuses it.
    int i = curSel(s);
    std::string t = i >= 0 ? itemText(s, i) : std::string();
    if (s->edit) {
        SetWindowTextA(s->edit, t.c_str());
        SendMessageA(s->edit, EM_SETSEL, 0, -1);
    } else {
        DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

// CBS_SIMPLE paints only the face and a sunken edge around the field, since its edit and list
// children draw themselves. The other kinds paint the sunken frame and the button. A drop-down
// list also draws the field: the parent draws it through WM_DRAWITEM, or the item text is drawn
// here.
void paintCombo(HWND hwnd, HDC dc, ComboState* s)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    UINT kind = kindOf(hwnd);
    bool disabled = !IsWindowEnabled(hwnd);
    HBRUSH bg = controlColor(hwnd, kind == CBS_DROPDOWNLIST ? WM_CTLCOLORLISTBOX : WM_CTLCOLOREDIT, dc);
    if (!bg)
        bg = GetSysColorBrush(COLOR_WINDOW);
    if (kind == CBS_SIMPLE) {
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        RECT f{0, 0, rc.right, s->fieldHeight + 6};
        DrawEdge(dc, &f, EDGE_SUNKEN, BF_RECT);
        return;
    }
    RECT inner = rc;
    // A disabled field is filled with the button face colour, not the parent's brush.
    FillRect(dc, &inner, disabled ? GetSysColorBrush(COLOR_BTNFACE) : bg);
    DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT);
    RECT b = buttonRect(hwnd);
    DrawFrameControl(dc, &b, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (s->buttonDown || s->dropped ? DFCS_PUSHED | DFCS_FLAT : 0) |
                                             (disabled ? DFCS_INACTIVE : 0));
    if (kind != CBS_DROPDOWNLIST)
        return;
    RECT item = itemRectOf(hwnd, s);
    DWORD st = styleOf(hwnd);
    int sel = curSel(s);
    if (st & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_COMBOBOX;
        dis.CtlID = UINT(GetDlgCtrlID(hwnd));
        // With no selection, −1 becomes 0xFFFFFFFF and itemData stays 0.
        dis.itemID = UINT(sel);
        dis.itemAction = ODA_DRAWENTIRE;
        // The field is highlighted only while the combo box has the focus and the list is closed;
        // while the list is open, the list shows the highlight.
        dis.itemState = ODS_COMBOBOXEDIT | (s->focused && !s->dropped ? ODS_SELECTED | ODS_FOCUS : 0) |
                        (disabled ? ODS_DISABLED : 0);
        dis.hwndItem = hwnd;
        dis.hDC = dc;
        dis.rcItem = item;
        dis.itemData = sel >= 0 ? ULONG_PTR(SendMessageA(s->list, LB_GETITEMDATA, WPARAM(sel), 0)) : 0;
        if (HWND p = GetParent(hwnd))
            SendMessageA(p, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    // The text is the one textFromSelection stored for the selected item.
    std::string text = windowText(hwnd);
    bool hilite = s->focused && !s->dropped;
    if (hilite) {
        FillRect(dc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (disabled) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, s->font ? s->font : defaultFont());
    RECT tr = item;
    tr.left += 2;
    DrawTextA(dc, text.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, old);
    if (hilite)
        DrawFocusRect(dc, &item);
}

// Returns the list's rectangle in screen coordinates, just under the combo box and at least as
// wide as it. For example, droppedHeight 100, item height 16 and 10 items give fits = 98 / 16 = 6,
// so h = 6·16 + 2 = 98. With 3 items, h = 50. An empty list still counts as one row.
RECT dropRect(HWND hwnd, ComboState* s)
{
    RECT wr;
    GetWindowRect(hwnd, &wr);
    int ih = int(SendMessageA(s->list, LB_GETITEMHEIGHT, 0, 0));
    int n = int(SendMessageA(s->list, LB_GETCOUNT, 0, 0));
    // The list gets what the height given at creation left below the field,
    // as on Win32: a combo box created as tall as its field drops a list
    // with no rows.
    int h = s->droppedHeight;
    if (!(styleOf(hwnd) & CBS_NOINTEGRALHEIGHT) && ih > 0) {
        int fits = std::max(0, (h - 2) / ih);
        int rows = std::min(n == 0 ? 1 : n, fits);
        h = rows > 0 ? rows * ih + 2 : 0;
    }
    int w = std::max(int(wr.right - wr.left), s->droppedWidth);
    RECT r{wr.left, wr.bottom, wr.left + w, wr.bottom + h};
    int screenH = GetSystemMetrics(SM_CYSCREEN);
    // The list opens above the combo box only when it would pass the bottom of the screen and
    // there is room above.
    if (r.bottom > screenH && wr.top - h >= 0)
        r = RECT{wr.left, wr.top - h, wr.left + w, wr.top};
    return r;
}

// Opening sends CBN_DROPDOWN first, so the parent can fill the list, and then checks that the
// window still exists. It records the selection, shows the list topmost without activating it, and
// gives it tracking and the capture. Closing clears dropped, hides the list with closing set, and
// sends CBN_CLOSEUP last.
void showDropDown(HWND hwnd, ComboState* s, bool show)
{
    if (kindOf(hwnd) == CBS_SIMPLE || show == s->dropped || !s->list)
        return;
    if (show) {
        notify(hwnd, CBN_DROPDOWN);
        if (!IsWindow(hwnd))
            return;
        // Read after CBN_DROPDOWN, so a selection the parent makes there becomes the one that
        // Escape returns to.
        s->selBeforeDrop = curSel(s);
        RECT r = dropRect(hwnd, s);
        s->dropped = true;
        SetWindowPos(s->list, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
        listStartTracking(s->list);
        SetCapture(s->list);
        InvalidateRect(hwnd, nullptr, FALSE);
    } else {
        s->dropped = false;
        s->closing = true;
        if (GetCapture() == s->list)
            ReleaseCapture();
        ShowWindow(s->list, SW_HIDE);
        s->closing = false;
        InvalidateRect(hwnd, nullptr, FALSE);
        notify(hwnd, CBN_CLOSEUP);
    }
}

// With accept false, the selection from before the drop comes back. The order of notifications is
// CBN_SELCHANGE (only if the selection changed), then CBN_SELENDOK or CBN_SELENDCANCEL, then
// CBN_CLOSEUP from showDropDown. Finally the field gets the focus, unless takeFocus is false, as
// it is for CB_SHOWDROPDOWN.
void finishDrop(HWND hwnd, ComboState* s, bool accept, bool takeFocus = true)
{
    if (!s->dropped || s->closing)
        return;
    int before = s->selBeforeDrop;
    if (!accept)
        SendMessageA(s->list, LB_SETCURSEL, WPARAM(before), 0);
    // A choice is shown and reported before the list goes, so a parent that
    // reads the combo box on CBN_CLOSEUP sees the new selection.
    if (accept && (curSel(s) != before || s->edit))
        textFromSelection(hwnd, s);
    if (accept && curSel(s) != before)
        notify(hwnd, CBN_SELCHANGE);
    if (!IsWindow(hwnd))
        return;
    notify(hwnd, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (!IsWindow(hwnd))
        return;
    showDropDown(hwnd, s, false);
    if (takeFocus && IsWindow(hwnd) && GetFocus() != (s->edit ? s->edit : hwnd))
        SetFocus(s->edit ? s->edit : hwnd);
}

// An item chosen while no list is dropped (keys or the wheel on a closed
// combo box, the always-shown list of a simple one) is shown and reported
// at once: CBN_SELENDOK right before CBN_SELCHANGE.
void reportChoice(HWND hwnd, ComboState* s)
{
    textFromSelection(hwnd, s);
    notify(hwnd, CBN_SELENDOK);
    if (IsWindow(hwnd))
        notify(hwnd, CBN_SELCHANGE);
}

// Arrow keys on a closed combo box step the selection.
void stepSelection(HWND hwnd, ComboState* s, int delta, bool toEnd)
{
    // Steps by delta and clamps to the list. For example, with 20 items, a selection of 15 and
    // Page Down (+8), clamp(23, 0, 19) gives 19. With no selection the step goes to item 0
    // whatever the delta. toEnd jumps to the first or the last item. If nothing changes, nothing
    // is sent.
    int n = int(SendMessageA(s->list, LB_GETCOUNT, 0, 0));
    if (n == 0)
        return;
    int cur = curSel(s);
    int next = toEnd ? (delta < 0 ? 0 : n - 1) : std::clamp(cur < 0 ? 0 : cur + delta, 0, n - 1);
    if (next == cur)
        return;
    SendMessageA(s->list, LB_SETCURSEL, WPARAM(next), 0);
    if (s->dropped) {
        // In the open list the arrows change the selection, as Win32
        // documents for CBN_SELCHANGE: the field shows it and the parent
        // hears of it at once. Closing the list later keeps it, whether by
        // Enter (CBN_SELENDOK) or by Escape (CBN_SELENDCANCEL); a parent
        // that wants Escape to undo puts back what it had at CBN_DROPDOWN.
        s->selBeforeDrop = next;
        textFromSelection(hwnd, s);
        notify(hwnd, CBN_SELCHANGE);
        return;
    }
    reportChoice(hwnd, s);
}

// F4, Alt+Down and Alt+Up open the list, or close it as a choice
// (CBN_SELENDOK), unlike Escape or a click elsewhere.
void toggleDropDown(HWND hwnd, ComboState* s)
{
    if (s->dropped)
        finishDrop(hwnd, s, true);
    else
        showDropDown(hwnd, s, true);
}

// Keys of the combo box (also those its edit field passes on); true when used.
bool comboKey(HWND hwnd, ComboState* s, WPARAM key, bool alt)
{
    switch (key) {
    case VK_F4:
        // The extended user interface has no F4: Down opens the list.
        if (alt || s->extendedUI)
            return false;
        toggleDropDown(hwnd, s);
        return true;
    case VK_DOWN:
        // Down with Alt opens or closes the list; with the extended UI it opens a closed list.
        // Otherwise, and with the extended UI when the list is open, it steps the selection.
        if (alt || (s->extendedUI && !s->dropped)) {
            toggleDropDown(hwnd, s);
            return true;
        }
        stepSelection(hwnd, s, 1, false);
        return true;
    case VK_UP:
        if (alt) {
            toggleDropDown(hwnd, s);
            return true;
        }
        stepSelection(hwnd, s, -1, false);
        return true;
    // Page keys step 8 items.
    case VK_NEXT: stepSelection(hwnd, s, 8, false); return true;
    case VK_PRIOR: stepSelection(hwnd, s, -8, false); return true;
    case VK_HOME:
        // With an edit field, Home and End move the caret instead.
        if (s->edit)
            return false;
        stepSelection(hwnd, s, -1, true);
        return true;
    case VK_END:
        if (s->edit)
            return false;
        stepSelection(hwnd, s, 1, true);
        return true;
    // Enter and Escape are used only while the list is open; otherwise they go on, for example to
    // the dialog.
    case VK_RETURN:
        if (s->dropped) {
            finishDrop(hwnd, s, true);
            return true;
        }
        return false;
    case VK_ESCAPE:
        if (s->dropped) {
            finishDrop(hwnd, s, false);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Finds the combo box through the edit's parent. The keys the combo box handles go to comboKey,
// and the rest reach the edit's own procedure. Alt is detected from WM_SYSKEYDOWN or from bit 29
// of lParam, the context code.
LRESULT CALLBACK editSubclass(HWND edit, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND combo = GetParent(edit);
    ComboState* s = combo ? stateOf<ComboState>(combo) : nullptr;
    WNDPROC base = s ? s->editProc : nullptr;
    if (!s || !base)
        return DefWindowProcA(edit, msg, wp, lp);
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (wp == VK_F4 || wp == VK_UP || wp == VK_DOWN || wp == VK_NEXT || wp == VK_PRIOR ||
            ((wp == VK_RETURN || wp == VK_ESCAPE) && s->dropped))
            if (comboKey(combo, s, wp, msg == WM_SYSKEYDOWN || (lp & (1 << 29))))
                return 0;
        break;
    case WM_CHAR:
        // While the list is closed, Enter and Escape characters reach the edit. While it is open
        // they are swallowed, because the key-down already closed the list.
        if ((wp == '\r' || wp == 0x1b) && !s->dropped)
            break;
        if (wp == '\r' || wp == 0x1b)
            return 0;
        break;
    case WM_SETFOCUS: {
        LRESULT r = CallWindowProcA(base, edit, msg, wp, lp);
        // CBN_SETFOCUS is sent only when the combo box as a whole gains the focus, not when the
        // focus moves back from the combo box itself.
        if (!s->focused && IsWindow(combo)) {
            s->focused = true;
            notify(combo, CBN_SETFOCUS);
        }
        return r;
    }
    case WM_KILLFOCUS: {
        LRESULT r = CallWindowProcA(base, edit, msg, wp, lp);
        HWND to = reinterpret_cast<HWND>(wp);
        // The focus moving to the combo box or to its list is not a loss for the combo box as a
        // whole.
        if (IsWindow(combo) && to != combo && to != s->list) {
            // As with a drop-down list, the parent hears that the selection
            // ended without a choice when the focus goes on.
            if (s->dropped)
                finishDrop(combo, s, false);
            else if (s->focused)
                notify(combo, CBN_SELENDCANCEL);
            s->focused = false;
            notify(combo, CBN_KILLFOCUS);
        }
        return r;
    }
    default:
        break;
    }
    return CallWindowProcA(base, edit, msg, wp, lp);
}

// Measures a font on a memory DC. If the height is not positive it falls back to 12.
int fontHeight(HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? font : defaultFont());
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmHeight > 0 ? int(tm.tmHeight) : 12;
}

// Places the edit over the field. For CBS_SIMPLE it puts the list under the field, filling the
// rest of the client area: with fieldHeight 20 the list starts at 26. The drop-down pop-up is
// placed by showDropDown instead.
void layout(HWND hwnd, ComboState* s)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    RECT item = itemRectOf(hwnd, s);
    if (s->edit)
        SetWindowPos(s->edit, nullptr, item.left, item.top, item.right - item.left, item.bottom - item.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    if (kindOf(hwnd) == CBS_SIMPLE && s->list) {
        int top = s->fieldHeight + 6;
        SetWindowPos(s->list, nullptr, 0, top, rc.right, std::max<int>(0, rc.bottom - top), SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Sends a CB_ message on to the list as its LB_ twin. Without a list it returns CB_ERR.
// LB_ERRSPACE becomes CB_ERRSPACE, and any other result, LB_ERR included, is returned as it is.
LRESULT forward(ComboState* s, UINT msg, WPARAM wp, LPARAM lp)
{
    if (!s->list)
        return CB_ERR;
    LRESULT r = SendMessageA(s->list, msg, wp, lp);
    return r == LB_ERRSPACE ? CB_ERRSPACE : r;
}

LRESULT CALLBACK comboProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    ComboState* s = stateOf<ComboState>(hwnd);
    if (!s && msg != WM_NCCREATE)
        return DefWindowProcA(hwnd, msg, wp, lp);
    // The style is read before the switch, so WM_NCCREATE sees the scroll bits before it removes
    // them.
    DWORD st = styleOf(hwnd);
    UINT kind = st & 3;
    switch (msg) {
    case WM_NCCREATE: {
        s = attachState<ComboState>(hwnd);
        // Read before the style is stripped just below; WM_CREATE passes it on to the list.
        s->listScrolls = (st & WS_VSCROLL) != 0;
        // No scroll bars on the combo box itself: they belong to its list.
        SetWindowLongA(hwnd, GWL_STYLE, LONG(st & ~(WS_VSCROLL | WS_HSCROLL)));
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        // Only this local value changes: a style with kind 0 is created as a simple combo box, but
        // the style bits stay 0.
        if (kind == 0)
            kind = CBS_SIMPLE;
        // Uses the default font plus 4 px. WM_SETFONT does not change this value; CB_SETITEMHEIGHT
        // with −1 does.
        s->fieldHeight = fontHeight(nullptr) + 4;
        HINSTANCE inst = cs ? cs->hInstance : nullptr;
        // Without a CREATESTRUCT, a height of 100 is assumed.
        int fullHeight = cs ? cs->cy : 100;
        // The list scrolls when the combo box was given WS_VSCROLL, as on Win32.
        DWORD listStyle = (s->listScrolls ? WS_VSCROLL : 0) | LBS_NOTIFY | LBS_COMBOBOX | (st & CBS_SORT ? LBS_SORT : 0) |
                          (st & CBS_HASSTRINGS ? LBS_HASSTRINGS : 0) | (st & CBS_OWNERDRAWFIXED ? LBS_OWNERDRAWFIXED : 0) |
                          (st & CBS_OWNERDRAWVARIABLE ? LBS_OWNERDRAWVARIABLE : 0) |
                          (st & CBS_NOINTEGRALHEIGHT ? LBS_NOINTEGRALHEIGHT : 0) |
                          (st & CBS_DISABLENOSCROLL ? LBS_DISABLENOSCROLL : 0);
        if (kind == CBS_SIMPLE) {
            s->list = CreateWindowExA(WS_EX_CLIENTEDGE, "ComboLBox", nullptr, WS_CHILD | WS_VISIBLE | listStyle, 0, 0, 0, 0,
                                      hwnd, reinterpret_cast<HMENU>(INT_PTR(kListId)), inst, nullptr);
        } else {
            // The drop-down list is a top-level pop-up, owned by the combo box's
            // top-level window so that it is no window's child.
            s->list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", nullptr,
                                      WS_POPUP | WS_BORDER | listStyle, 0, 0, 0, 0, GetAncestor(hwnd, GA_ROOT),
                                      nullptr, inst, nullptr);
            // What the creation height leaves below the field. For example, 150 − (20 + 6) = 124.
            s->droppedHeight = std::max(0, fullHeight - (s->fieldHeight + 6));
        }
        if (!s->list)
            return -1;
        attachListToCombo(s->list, hwnd, kind != CBS_SIMPLE);
        if (kind != CBS_DROPDOWNLIST) {
            DWORD es = WS_CHILD | WS_VISIBLE | ((st & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0) |
                       (st & CBS_UPPERCASE ? ES_UPPERCASE : 0) | (st & CBS_LOWERCASE ? ES_LOWERCASE : 0);
            s->edit = CreateWindowExA(0, "Edit", cs && cs->lpszName ? cs->lpszName : "", es, 0, 0, 0, 0, hwnd,
                                      reinterpret_cast<HMENU>(INT_PTR(kEditId)), inst, nullptr);
            if (!s->edit)
                return -1;
            // The subclass starts after creation, so only the edit's own procedure handles its
            // creation messages.
            s->editProc = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(s->edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editSubclass)));
        }
        // A drop-down combo box is as tall as its selection field.
        if (kind != CBS_SIMPLE && cs)
            SetWindowPos(hwnd, nullptr, 0, 0, cs->cx, s->fieldHeight + 6, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        layout(hwnd, s);
        return 0;
    }
    case WM_DESTROY:
        // The pop-up list is not a child window, so it is destroyed here. s->list is cleared
        // first, so messages during its destruction find no list. A CBS_SIMPLE list is a child and
        // goes with the combo box.
        if (s->list && IsWindow(s->list) && kind != CBS_SIMPLE) {
            HWND l = s->list;
            s->list = nullptr;
            DestroyWindow(l);
        }
        return 0;
    case WM_NCDESTROY:
        detachState<ComboState>(hwnd);
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_SIZE:
        layout(hwnd, s);
        return 0;
    case WM_GETDLGCODE: {
        // The combo box takes arrows and characters. It takes Enter and Escape only while the list
        // is open, so the dialog does not treat them as OK and Cancel then.
        LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
        if (s->dropped && (wp == VK_RETURN || wp == VK_ESCAPE))
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    case WM_PAINT:
        return paintMessage(hwnd, wp, [&](HDC dc) { paintCombo(hwnd, dc, s); });
    case WM_PRINTCLIENT:
        if (wp)
            paintCombo(hwnd, reinterpret_cast<HDC>(wp), s);
        return 0;
    case WM_ERASEBKGND:
        // Both paint paths fill the whole client area, so nothing is erased first.
        return 1;
    case WM_SETFONT:
        // The font is passed on to the edit and the list; fieldHeight is not recalculated.
        s->font = reinterpret_cast<HFONT>(wp);
        if (s->edit)
            SendMessageA(s->edit, WM_SETFONT, wp, lp);
        if (s->list)
            SendMessageA(s->list, WM_SETFONT, wp, lp);
        if (LOWORD(lp))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT:
        if (s->edit)
            return SendMessageA(s->edit, WM_SETTEXT, wp, lp);
        // A drop-down list's text is its selected item: it cannot be set.
        return CB_ERR;
    case WM_GETTEXT:
        if (s->edit)
            return SendMessageA(s->edit, WM_GETTEXT, wp, lp);
        return copySelectionText(s, wp, lp);
    case WM_GETTEXTLENGTH:
        if (s->edit)
            return SendMessageA(s->edit, WM_GETTEXTLENGTH, wp, lp);
        // The length of the selected item's text, or 0 when nothing is selected.
        return LRESULT(selectionText(s).size());
    case WM_ENABLE:
        if (s->edit)
            EnableWindow(s->edit, BOOL(wp));
        if (s->list)
            EnableWindow(s->list, BOOL(wp));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        // The focus moves to the edit and all its text is selected; the edit's subclass does the
        // focus bookkeeping.
        if (s->edit) {
            SetFocus(s->edit);
            SendMessageA(s->edit, EM_SETSEL, 0, -1);
            return 0;
        }
        if (!s->focused) {
            s->focused = true;
            InvalidateRect(hwnd, nullptr, FALSE);
            notify(hwnd, CBN_SETFOCUS);
        }
        return 0;
    case WM_KILLFOCUS: {
        HWND to = reinterpret_cast<HWND>(wp);
        // The focus moving into its own edit field is not a loss.
        if (s->edit && (to == s->edit))
            return 0;
        if (s->dropped) {
            finishDrop(hwnd, s, false);
        } else if (kind == CBS_DROPDOWNLIST && s->focused) {
            // The user went on to another control: as on Win32, the parent
            // hears that the selection ended without a choice.
            notify(hwnd, CBN_SELENDCANCEL);
        }
        // For editable kinds, focused is cleared by the edit's WM_KILLFOCUS, so this is done only
        // without an edit.
        if (IsWindow(hwnd) && s->focused && !s->edit) {
            s->focused = false;
            InvalidateRect(hwnd, nullptr, FALSE);
            notify(hwnd, CBN_KILLFOCUS);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        RECT b = buttonRect(hwnd);
        if (kind == CBS_SIMPLE)
            return 0;
        // The field gets the focus first. Focus handlers can destroy the window, hence the
        // IsWindow test.
        if (GetFocus() != (s->edit ? s->edit : hwnd))
            SetFocus(s->edit ? s->edit : hwnd);
        if (!IsWindow(hwnd))
            return 0;
        // A drop-down list opens or closes from a click anywhere; a drop-down combo box only from
        // a click on the button.
        if (kind == CBS_DROPDOWNLIST || PtInRect(&b, p)) {
            s->buttonDown = true;
            showDropDown(hwnd, s, !s->dropped);
            if (IsWindow(hwnd))
                s->buttonDown = false;
        }
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (comboKey(hwnd, s, wp, msg == WM_SYSKEYDOWN || (lp & (1 << 29))))
            return 0;
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_CHAR:
        // Type-ahead for a drop-down list. A printable ASCII character searches for an item
        // starting with it, after the current one. For example, 'b' with "apple", "banana", "blue"
        // and item 1 selected finds "blue". While the list is open it only moves the selection.
        if (!s->edit && s->list && wp >= 0x20 && wp < 0x80) {
            char pre[2] = {char(wp), 0};
            int i = int(SendMessageA(s->list, LB_FINDSTRING, WPARAM(curSel(s)), reinterpret_cast<LPARAM>(pre)));
            if (i >= 0 && i != curSel(s)) {
                SendMessageA(s->list, LB_SETCURSEL, WPARAM(i), 0);
                if (!s->dropped)
                    reportChoice(hwnd, s);
            }
        }
        return 0;
    case WM_MOUSEWHEEL:
        // The wheel does nothing to a combo box with the extended user
        // interface.
        if (!s->dropped && !s->extendedUI)
            stepSelection(hwnd, s, GET_WHEEL_DELTA_WPARAM(wp) > 0 ? -1 : 1, false);
        return 0;
    case WM_COMMAND: {
        HWND from = reinterpret_cast<HWND>(lp);
        // The edit's change notifications go to the parent as their CBN_ equivalents. Everything
        // else from the edit is dropped.
        if (from && from == s->edit) {
            if (HIWORD(wp) == EN_CHANGE)
                notify(hwnd, CBN_EDITCHANGE);
            else if (HIWORD(wp) == EN_UPDATE)
                notify(hwnd, CBN_EDITUPDATE);
            return 0;
        }
        if (from && from == s->list) {
            // The always-shown list of CBS_SIMPLE chooses at once.
            if (HIWORD(wp) == LBN_SELCHANGE && kind == CBS_SIMPLE)
                reportChoice(hwnd, s);
            else if (HIWORD(wp) == LBN_DBLCLK)
                notify(hwnd, CBN_DBLCLK);
        }
        return 0;
    }
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLOREDIT:
    // Colour requests go on to the parent with the combo box as lParam, so the parent answers for
    // the combo box and not for its child.
    case WM_CTLCOLORSTATIC: {
        HWND p = GetParent(hwnd);
        if (p)
            return SendMessageA(p, msg, wp, reinterpret_cast<LPARAM>(hwnd));
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
        // The owner-draw messages go to the parent with the combo box's own control ID.
        if (HWND p = GetParent(hwnd))
            return SendMessageA(p, msg, WPARAM(GetDlgCtrlID(hwnd)), lp);
        return 0;

    case CB_ADDSTRING: return forward(s, LB_ADDSTRING, wp, lp);
    case CB_INSERTSTRING: return forward(s, LB_INSERTSTRING, wp, lp);
    case CB_DELETESTRING: {
        int before = curSel(s);
        LRESULT r = forward(s, LB_DELETESTRING, wp, lp);
        // When the selected item is deleted, the text of a drop-down list is refreshed.
        if (r != CB_ERR && int(wp) == before && !s->edit)
            textFromSelection(hwnd, s);
        return r;
    }
    case CB_RESETCONTENT:
        forward(s, LB_RESETCONTENT, 0, 0);
        if (!s->edit) {
            // The stored text is cleared directly, since WM_SETTEXT is refused for this kind.
            DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return CB_OKAY;
    case CB_FINDSTRING: return forward(s, LB_FINDSTRING, wp, lp);
    case CB_FINDSTRINGEXACT: return forward(s, LB_FINDSTRINGEXACT, wp, lp);
    case CB_SELECTSTRING: {
        LRESULT r = forward(s, LB_SELECTSTRING, wp, lp);
        if (r != CB_ERR)
            textFromSelection(hwnd, s);
        return r;
    }
    case CB_GETCURSEL: return curSel(s);
    case CB_SETCURSEL: {
        LRESULT r = forward(s, LB_SETCURSEL, wp, 0);
        // The text is refreshed even when the result is CB_ERR; for example, −1 clears both the
        // selection and the text.
        textFromSelection(hwnd, s);
        return r;
    }
    // A null buffer is refused instead of being passed on.
    case CB_GETLBTEXT: return lp ? forward(s, LB_GETTEXT, wp, lp) : CB_ERR;
    case CB_GETLBTEXTLEN: return forward(s, LB_GETTEXTLEN, wp, 0);
    case CB_GETCOUNT: return forward(s, LB_GETCOUNT, 0, 0);
    case CB_GETITEMDATA: return forward(s, LB_GETITEMDATA, wp, 0);
    case CB_SETITEMDATA: return forward(s, LB_SETITEMDATA, wp, lp);
    case CB_GETTOPINDEX: return forward(s, LB_GETTOPINDEX, 0, 0);
    case CB_SETTOPINDEX: return forward(s, LB_SETTOPINDEX, wp, 0);
    case CB_GETITEMHEIGHT:
        // −1 means the selection field, not a list item.
        if (int(wp) == -1)
            return s->fieldHeight;
        return forward(s, LB_GETITEMHEIGHT, wp, 0);
    case CB_SETITEMHEIGHT: {
        int h = int(lp);
        // Accepts heights from 1 to 255.
        if (h <= 0 || h > 255)
            return CB_ERR;
        if (int(wp) == -1) {
            s->fieldHeight = h;
            if (kind != CBS_SIMPLE) {
                RECT wr;
                GetWindowRect(hwnd, &wr);
                // Only drop-down kinds are resized to the new field plus edges; the width is kept.
                SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, h + 6, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            layout(hwnd, s);
            InvalidateRect(hwnd, nullptr, TRUE);
            return 0;
        }
        return forward(s, LB_SETITEMHEIGHT, wp, lp);
    }
    case CB_SHOWDROPDOWN:
        // Closing by message is no choice: the highlight goes back as on
        // Escape, and the focus stays where it is (Win32 moves it neither way).
        if (!wp && s->dropped)
            finishDrop(hwnd, s, false, false);
        else
            showDropDown(hwnd, s, wp != 0);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return s->dropped ? TRUE : FALSE;
    // Screen coordinates. When open, this is the list's rectangle. When closed, it runs from the
    // combo box's top to where the list would end. For CBS_SIMPLE it is the whole window.
    case CB_GETDROPPEDCONTROLRECT: {
        if (!lp)
            return CB_ERR;
        RECT r;
        if (kind == CBS_SIMPLE || !s->list)
            GetWindowRect(hwnd, &r);
        else if (s->dropped)
            GetWindowRect(s->list, &r);
        else {
            r = dropRect(hwnd, s);
            RECT wr;
            GetWindowRect(hwnd, &wr);
            r.top = wr.top;
        }
        *reinterpret_cast<RECT*>(lp) = r;
        return TRUE;
    }
    case CB_SETEXTENDEDUI:
        // A simple combo box cannot have the extended UI.
        if (kind == CBS_SIMPLE)
            return CB_ERR;
        s->extendedUI = wp != 0;
        return CB_OKAY;
    case CB_GETEXTENDEDUI:
        return s->extendedUI ? TRUE : FALSE;
    case CB_GETDROPPEDWIDTH: {
        RECT wr;
        GetWindowRect(hwnd, &wr);
        return std::max<LRESULT>(s->droppedWidth, wr.right - wr.left);
    }
    case CB_SETDROPPEDWIDTH:
        if (int(wp) < 0)
            return CB_ERR;
        s->droppedWidth = int(wp);
        // Returns the width in effect: the larger of the set width and the window width.
        return comboProc(hwnd, CB_GETDROPPEDWIDTH, 0, 0);
    case CB_LIMITTEXT:
        if (!s->edit)
            return FALSE;
        SendMessageA(s->edit, EM_LIMITTEXT, wp, 0);
        return TRUE;
    case CB_GETEDITSEL:
        if (!s->edit)
            return CB_ERR;
        return SendMessageA(s->edit, EM_GETSEL, wp, lp);
    case CB_SETEDITSEL:
        if (!s->edit)
            return CB_ERR;
        // lParam packs the start and end as signed 16-bit values, so an end of −1 stays −1.
        SendMessageA(s->edit, EM_SETSEL, WPARAM(short(LOWORD(lp))), LPARAM(short(HIWORD(lp))));
        return TRUE;
    case CB_GETCOMBOBOXINFO: {
        auto* info = reinterpret_cast<COMBOBOXINFO*>(lp);
        // cbSize must match the structure size.
        if (!info || info->cbSize != sizeof(COMBOBOXINFO))
            return FALSE;
        info->rcItem = itemRectOf(hwnd, s);
        info->rcButton = buttonRect(hwnd);
        info->stateButton = kind == CBS_SIMPLE ? STATE_SYSTEM_INVISIBLE : (s->dropped ? STATE_SYSTEM_PRESSED : 0);
        info->hwndCombo = hwnd;
        info->hwndItem = s->edit;
        info->hwndList = s->list;
        return TRUE;
    }
    case CB_DIR:
    case CB_INITSTORAGE:
    case CB_SETLOCALE:
    case CB_GETLOCALE:
    case CB_GETHORIZONTALEXTENT:
    case CB_SETHORIZONTALEXTENT:
        // These messages are accepted but do nothing: CB_DIR gives CB_ERR, the others 0.
        return msg == CB_DIR ? CB_ERR : 0;
    default:
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

// CS_DBLCLKS lets double clicks arrive as WM_LBUTTONDBLCLK, which comboProc handles like a single
// click.
void registerCombo() { registerControlClass("ComboBox", comboProc, CS_DBLCLKS | CS_PARENTDC); }

struct Install {
    Install() { vk::user::systemClassRegistrars().push_back(registerCombo); }
} g_install;

} // namespace

// The entry point for ending the drop from outside the combo box's window procedure. accept
// chooses between CBN_SELENDOK and CBN_SELENDCANCEL. It does nothing if the combo box has no state
// or no open list.
void comboListDone(HWND combo, bool accept)
{
    if (ComboState* s = stateOf<ComboState>(combo))
        finishDrop(combo, s, accept);
}


} // namespace vk::stdctl
