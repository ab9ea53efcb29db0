// The "BUTTON" class: push buttons, check boxes, radio buttons, group boxes,
// user and owner-drawn buttons, in the classic look.
#include "controls/std/common.h"

#include <windows.h>

namespace vk::stdctl {

namespace {

// Per-window state, attached at WM_NCCREATE and detached at WM_NCDESTROY. The window style says
// what kind of button this is; this struct holds only what changes at run time. check and pushed
// are separate: a pressed check box can be unchecked, and a BS_PUSHLIKE box can be checked without
// being pressed.
struct ButtonState {
    // Holds BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE. BM_SETCHECK changes any larger value
    // to BST_CHECKED. It also stores BST_CHECKED for BST_INDETERMINATE unless the type is
    // BS_3STATE or BS_AUTO3STATE.
    UINT check = BST_UNCHECKED;
    bool pushed = false;   // drawn pressed (BM_SETSTATE, mouse or space held)
    bool focused = false;
    bool mouseDown = false; // left button captured
    // Set by the first space WM_KEYDOWN and cleared on WM_KEYUP or WM_KILLFOCUS, so auto-repeated
    // key-downs do not press the button again.
    bool spaceDown = false;
    // Null until WM_SETFONT. fontFor then draws with defaultFont(), but WM_GETFONT still returns
    // null.
    HFONT font = nullptr;
    // Set and returned by BM_SETIMAGE. It is drawn only when the style also has BS_BITMAP or
    // BS_ICON.
    HANDLE image = nullptr;
    // Decides whether paintButton blits the image as a bitmap or draws it with DrawIconEx.
    // BM_GETIMAGE returns the image only when its type matches this value.
    UINT imageType = IMAGE_BITMAP;
};

// Keeps only the button type bits of the style; for example, WS_GROUP | BS_AUTORADIOBUTTON gives
// BS_AUTORADIOBUTTON.
UINT typeOf(HWND hwnd) { return UINT(GetWindowLongA(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

bool isCheckType(UINT t)
{
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}
bool isRadioType(UINT t) { return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON; }
// BS_USERBUTTON and BS_PUSHBOX paint and take keys like push buttons. BS_OWNERDRAW is not listed
// here because paintButton hands it to the parent before this test.
bool isPushType(UINT t) { return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_USERBUTTON || t == BS_PUSHBOX; }

// Takes a null state as well as a state with no font set.
HFONT fontFor(ButtonState* s) { return s && s->font ? s->font : defaultFont(); }

// Disabled text is drawn twice: first in the highlight colour shifted one pixel right and down,
// then in gray over it, which gives an embossed look. The font is restored afterwards, but the
// text colour and the transparent background mode stay set on the DC.
void drawText(HWND hwnd, HDC dc, ButtonState* s, RECT r, UINT fmt, bool disabled)
{
    std::string text = windowText(hwnd);
    HGDIOBJ old = SelectObject(dc, fontFor(s));
    SetBkMode(dc, TRANSPARENT);
    if (disabled) {
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        RECT sh = r;
        OffsetRect(&sh, 1, 1);
        DrawTextA(dc, text.c_str(), -1, &sh, fmt);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    DrawTextA(dc, text.c_str(), -1, &r, fmt);
    SelectObject(dc, old);
}

// BS_CENTER is BS_LEFT | BS_RIGHT, so masking with it gives four cases. When neither bit is set
// the caller's default is used: centred for push buttons, left for the others.
UINT hAlign(DWORD style, UINT def)
{
    switch (style & BS_CENTER) {
    case BS_LEFT: return DT_LEFT;
    case BS_RIGHT: return DT_RIGHT;
    case BS_CENTER: return DT_CENTER;
    default: return def;
    }
}

// Returns the rectangle the text actually covers inside area. The text is measured with
// DT_CALCRECT and the result is placed by the alignment in fmt. It is always centred vertically,
// whatever fmt says. For example, an area 100 wide with text 40 wide and DT_CENTER starts at
// area.left + 30.
RECT textBounds(HWND hwnd, HDC dc, ButtonState* s, RECT area, UINT fmt)
{
    std::string text = windowText(hwnd);
    HGDIOBJ old = SelectObject(dc, fontFor(s));
    RECT calc = area;
    // The alignment flags are removed so the measured rectangle keeps area's left and top. The
    // code below then places it.
    DrawTextA(dc, text.c_str(), -1, &calc, (fmt & ~(DT_CENTER | DT_RIGHT | DT_VCENTER)) | DT_CALCRECT);
    SelectObject(dc, old);
    int w = calc.right - calc.left, h = calc.bottom - calc.top;
    RECT out = area;
    if (fmt & DT_CENTER)
        out.left = area.left + (area.right - area.left - w) / 2;
    else if (fmt & DT_RIGHT)
        out.left = area.right - w;
    out.right = out.left + w;
    out.top = area.top + (area.bottom - area.top - h) / 2;
    out.bottom = out.top + h;
    return out;
}

// Builds the DRAWITEMSTRUCT from the button state and sends WM_DRAWITEM to the parent, with the
// control ID as wParam. itemID is always 0. The caller picks action: ODA_DRAWENTIRE when painting,
// ODA_SELECT from setPushed and BM_SETCHECK, ODA_FOCUS from repaintFocus.
void ownerDraw(HWND hwnd, HDC dc, ButtonState* s, UINT action)
{
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = UINT(GetDlgCtrlID(hwnd));
    dis.itemID = 0;
    dis.itemAction = action;
    // ODS_SELECTED means pressed, not checked: the check state is not reported to the owner.
    if (s->pushed)
        dis.itemState |= ODS_SELECTED;
    if (s->focused)
        dis.itemState |= ODS_FOCUS;
    if (!IsWindowEnabled(hwnd))
        dis.itemState |= ODS_DISABLED;
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    GetClientRect(hwnd, &dis.rcItem);
    // The parent's colours are set up on the DC first, as Win32 does.
    controlColor(hwnd, WM_CTLCOLORBTN, dc);
    HWND p = parentOf(hwnd);
    // Without a parent nothing is drawn at all.
    if (p)
        SendMessageA(p, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

// Has three drawing paths: push buttons (and BS_PUSHLIKE check or radio buttons), group boxes, and
// check or radio buttons. Owner-drawn buttons leave early. Each path chooses its own colour
// message to the parent.
void paintButton(HWND hwnd, HDC dc, ButtonState* s, UINT action = ODA_DRAWENTIRE)
{
    DWORD style = DWORD(GetWindowLongA(hwnd, GWL_STYLE));
    UINT type = style & BS_TYPEMASK;
    if (type == BS_OWNERDRAW) {
        ownerDraw(hwnd, dc, s, action);
        return;
    }
    RECT rc;
    GetClientRect(hwnd, &rc);
    bool disabled = !IsWindowEnabled(hwnd);
    if (isPushType(type) || (style & BS_PUSHLIKE)) {
        HBRUSH br = controlColor(hwnd, WM_CTLCOLORBTN, dc);
        (void)br;
        // A BS_PUSHLIKE check or radio button stays drawn down while checked, even with no mouse
        // or key held.
        bool pressed = s->pushed || ((style & BS_PUSHLIKE) && s->check == BST_CHECKED);
        RECT r = rc;
        // The default push button gets an extra one-pixel frame, and everything else is drawn one
        // pixel further in.
        if (type == BS_DEFPUSHBUTTON) {
            FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
            InflateRect(&r, -1, -1);
        }
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        // Pressed: a flat shadow frame. Released: a raised 3-D edge.
        if (pressed) {
            FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
        } else {
            DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
        }
        RECT tr = r;
        // Content sits 4 px inside the face. When pressed it moves one pixel right and down so it
        // looks pushed in.
        InflateRect(&tr, -4, -4);
        if (pressed)
            OffsetRect(&tr, 1, 1);
        if (s->image && (style & (BS_BITMAP | BS_ICON))) {
            // Used if GetObjectA cannot read the bitmap size.
            int w = 16, h = 16;
            if (s->imageType == IMAGE_BITMAP) {
                BITMAP bm{};
                if (GetObjectA(s->image, sizeof bm, &bm)) {
                    w = bm.bmWidth;
                    h = bm.bmHeight;
                }
                HDC mem = CreateCompatibleDC(dc);
                HGDIOBJ old = SelectObject(mem, s->image);
                // Centres the bitmap in tr. For example, tr from 4 to 76 with w = 32 gives x = (4
                // + 76 − 32) / 2 = 24. No clipping is done, so a larger bitmap spills over the
                // edges.
                BitBlt(dc, (tr.left + tr.right - w) / 2, (tr.top + tr.bottom - h) / 2, w, h, mem, 0, 0, SRCCOPY);
                SelectObject(mem, old);
                DeleteDC(mem);
            } else {
                // Icons are always drawn at 16×16, centred the same way.
                DrawIconEx(dc, (tr.left + tr.right - 16) / 2, (tr.top + tr.bottom - 16) / 2,
                           static_cast<HICON>(s->image), 16, 16, 0, nullptr, DI_NORMAL);
            }
        } else {
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            drawText(hwnd, dc, s, tr, hAlign(style, DT_CENTER) | DT_VCENTER | DT_SINGLELINE, disabled);
        }
        // The focus rectangle sits 3 px inside the face, within the raised edge.
        if (s->focused) {
            RECT fr = r;
            InflateRect(&fr, -3, -3);
            DrawFocusRect(dc, &fr);
        }
        return;
    }
    // Group boxes, check boxes and radio buttons ask the parent through WM_CTLCOLORSTATIC. A null
    // brush means no background is filled.
    HBRUSH bg = controlColor(hwnd, WM_CTLCOLORSTATIC, dc);
    if (type == BS_GROUPBOX) {
        // Only the frame and the caption's background are painted: the
        // controls laid out inside the box stay visible, wherever they sit
        // in the z-order.
        HGDIOBJ old = SelectObject(dc, fontFor(s));
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        SelectObject(dc, old);
        RECT frame = rc;
        // The frame starts half a text line down, so the caption sits across its top edge.
        frame.top += tm.tmHeight / 2;
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        std::string text = windowText(hwnd);
        if (!text.empty()) {
            // The caption strip is one text line high and starts 8 px in from each side.
            RECT tr{rc.left + 8, rc.top, rc.right - 8, rc.top + tm.tmHeight};
            RECT tb = textBounds(hwnd, dc, s, tr, hAlign(style, DT_LEFT) | DT_SINGLELINE);
            // Widened by 2 px on each side so the filled background also hides the etched line
            // next to the caption. Only the left side is moved back before drawing, so the text
            // starts where it was measured.
            tb.left -= 2;
            tb.right += 2;
            if (bg)
                FillRect(dc, &tb, bg);
            tb.left += 2;
            drawText(hwnd, dc, s, tb, DT_LEFT | DT_SINGLELINE | DT_TOP, disabled);
        }
        return;
    }
    // Check boxes and radio buttons: a 13 px box and the text beside it.
    if (bg)
        FillRect(dc, &rc, bg);
    const int box = 13;
    // Either style bit puts the box on the right with the text to its left.
    bool leftText = style & (BS_LEFTTEXT | BS_RIGHTBUTTON);
    // Centres the 13 px box vertically. For a client height of 20, the top is (0 + 20 − 13) / 2 =
    // 3 and the bottom is 16.
    RECT br{rc.left, (rc.top + rc.bottom - box) / 2, rc.left + box, (rc.top + rc.bottom - box) / 2 + box};
    if (leftText)
        OffsetRect(&br, rc.right - box - br.left, 0);
    UINT state = (isRadioType(type) ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK);
    if (s->check == BST_CHECKED)
        state |= DFCS_CHECKED;
    // On a three-state type, indeterminate is drawn as a checked but inactive (greyed) mark.
    if (s->check == BST_INDETERMINATE)
        state |= (type == BS_3STATE || type == BS_AUTO3STATE) ? (DFCS_CHECKED | DFCS_INACTIVE) : DFCS_CHECKED;
    if (s->pushed)
        state |= DFCS_PUSHED;
    if (disabled)
        state |= DFCS_INACTIVE;
    DrawFrameControl(dc, &br, DFC_BUTTON, state);
    RECT tr = rc;
    // The text gets a 4 px gap from the box, on whichever side the box is.
    if (leftText)
        tr.right = br.left - 4;
    else
        tr.left = br.right + 4;
    // BS_MULTILINE wraps words. DrawText applies DT_VCENTER only to single-line text, so wrapped
    // text starts at the top.
    UINT fmt = hAlign(style, DT_LEFT) | DT_VCENTER | ((style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE);
    drawText(hwnd, dc, s, tr, fmt, disabled);
    // The focus rectangle goes around the measured text, grows by 1 px and is clipped to the
    // client area. A button with no text shows no focus here.
    if (s->focused && !windowText(hwnd).empty()) {
        RECT fr = textBounds(hwnd, dc, s, tr, fmt);
        InflateRect(&fr, 1, 1);
        IntersectRect(&fr, &fr, &rc);
        DrawFocusRect(dc, &fr);
    }
}

// Paints at once through GetDC, outside WM_PAINT, so pressed and checked changes show without
// waiting for the message queue. It does nothing for hidden windows or windows without state.
void repaint(HWND hwnd, UINT action = ODA_DRAWENTIRE)
{
    ButtonState* s = stateOf<ButtonState>(hwnd);
    if (!s || !IsWindowVisible(hwnd))
        return;
    HDC dc = GetDC(hwnd);
    if (!dc)
        return;
    paintButton(hwnd, dc, s, action);
    ReleaseDC(hwnd, dc);
}

// A focus change: an owner-drawn button is asked at once to draw its focus;
// any other button draws itself again through WM_PAINT, so a subclass that
// paints the button itself keeps its own look.
void repaintFocus(HWND hwnd)
{
    if ((GetWindowLongA(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW)
        repaint(hwnd, ODA_FOCUS);
    else
        InvalidateRect(hwnd, nullptr, FALSE);
}

// Repaints only on a real change, using ODA_SELECT for owner-drawn buttons.
void setPushed(HWND hwnd, ButtonState* s, bool on)
{
    if (s->pushed == on)
        return;
    s->pushed = on;
    repaint(hwnd, ODA_SELECT);
}

// Presses and releases from the mouse and the space bar go through
// BM_SETSTATE, as the system's button does, so a subclass that swallows the
// message keeps the look it has.
void requestPushed(HWND hwnd, ButtonState* s, bool on)
{
    // Sends only when the state would change, so mouse moves that stay inside or outside do not
    // flood the window with BM_SETSTATE.
    if (s->pushed != on)
        SendMessageA(hwnd, BM_SETSTATE, on ? TRUE : FALSE, 0);
}

// Auto radio buttons uncheck their siblings up to the next WS_GROUP.
void uncheckGroup(HWND hwnd)
{
    // Walks back through the previous siblings to the window with WS_GROUP, or to the first
    // sibling. It then walks forward until the next WS_GROUP. For example, with siblings
    // A(WS_GROUP), B, C, D(WS_GROUP), clicking C visits A and B, skips C, and stops at D.
    HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    HWND first = hwnd;
    for (;;) {
        if (GetWindowLongA(first, GWL_STYLE) & WS_GROUP)
            break;
        HWND prev = GetWindow(first, GW_HWNDPREV);
        if (!prev)
            break;
        first = prev;
    }
    for (HWND h = first; h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (h != first && (GetWindowLongA(h, GWL_STYLE) & WS_GROUP))
            break;
        if (h == hwnd)
            continue;
        // A 16-byte buffer holds "BUTTON". Longer class names are cut off and then fail the
        // comparison.
        char cls[16];
        if (GetClassNameA(h, cls, sizeof cls) && lstrcmpiA(cls, "BUTTON") == 0 && typeOf(h) == BS_AUTORADIOBUTTON)
            SendMessageA(h, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// Auto types change their check through BM_SETCHECK, so a subclass sees the change, and then
// BN_CLICKED goes to the parent. The IsWindow tests are there because any sent message may destroy
// the button. Manual types (BS_CHECKBOX, BS_3STATE, BS_RADIOBUTTON) only notify, and their owner
// sets the check.
void clicked(HWND hwnd)
{
    ButtonState* s = stateOf<ButtonState>(hwnd);
    if (!s)
        return;
    switch (typeOf(hwnd)) {
    case BS_AUTOCHECKBOX:
        SendMessageA(hwnd, BM_SETCHECK, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE:
        // Cycles through three states: unchecked → checked → indeterminate → unchecked.
        SendMessageA(hwnd, BM_SETCHECK, s->check == BST_UNCHECKED ? BST_CHECKED
                                        : s->check == BST_CHECKED ? BST_INDETERMINATE : BST_UNCHECKED, 0);
        break;
    case BS_AUTORADIOBUTTON:
        SendMessageA(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        if (IsWindow(hwnd))
            uncheckGroup(hwnd);
        break;
    default:
        break;
    }
    if (IsWindow(hwnd))
        notifyParent(hwnd, BN_CLICKED);
}

bool cursorInside(HWND hwnd, LPARAM lp)
{
    RECT rc;
    GetClientRect(hwnd, &rc);
    // GET_X_LPARAM and GET_Y_LPARAM are signed. While the mouse is captured, a point left of or
    // above the client area gives negative numbers and counts as outside.
    POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    return PtInRect(&rc, p) != FALSE;
}

LRESULT CALLBACK buttonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // There is no state before WM_NCCREATE or after WM_NCDESTROY. Those messages go straight to
    // DefWindowProcA.
    ButtonState* s = stateOf<ButtonState>(hwnd);
    if (!s && msg != WM_NCCREATE)
        return DefWindowProcA(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_NCCREATE:
        attachState<ButtonState>(hwnd);
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_NCDESTROY:
        detachState<ButtonState>(hwnd);
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_GETDLGCODE: {
        UINT t = typeOf(hwnd);
        if (t == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        // An owner-drawn button is a button, not a push button the dialog
        // manager would make the default when it takes the focus.
        if (t == BS_PUSHBUTTON || t == BS_PUSHBOX || t == BS_USERBUTTON)
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (isRadioType(t))
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        // A group box reports itself as static, so the dialog manager treats it as a label and not
        // as a button.
        if (t == BS_GROUPBOX)
            return DLGC_STATIC;
        return DLGC_BUTTON;
    }
    case WM_PAINT:
        return paintMessage(hwnd, wp, [&](HDC dc) { paintButton(hwnd, dc, s); });
    case WM_PRINTCLIENT:
        // wParam is the target DC. A null DC paints nothing.
        if (wp)
            paintButton(hwnd, reinterpret_cast<HDC>(wp), s);
        return 0;
    // Nothing is erased: push buttons and check or radio buttons fill their own background, and a
    // group box must leave its interior alone.
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTEXT: {
        // The text is stored before the repaint is requested, so the new caption gets painted.
        LRESULT r = DefWindowProcA(hwnd, msg, wp, lp);
        InvalidateRect(hwnd, nullptr, TRUE);
        return r;
    }
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wp);
        // The low word of lParam is the redraw flag.
        if (LOWORD(lp))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_SETFOCUS:
        s->focused = true;
        repaintFocus(hwnd);
        if (GetWindowLongA(hwnd, GWL_STYLE) & BS_NOTIFY)
            notifyParent(hwnd, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s->focused = false;
        // Losing the focus in the middle of a press cancels it: capture is released and pushed is
        // cleared directly, with no BM_SETSTATE and no click. repaintFocus below redraws the
        // button.
        if (s->mouseDown || s->spaceDown) {
            s->mouseDown = s->spaceDown = false;
            if (GetCapture() == hwnd)
                ReleaseCapture();
            s->pushed = false;
        }
        repaintFocus(hwnd);
        if (IsWindow(hwnd) && (GetWindowLongA(hwnd, GWL_STYLE) & BS_NOTIFY))
            notifyParent(hwnd, BN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
        if (typeOf(hwnd) == BS_GROUPBOX)
            return 0;
        // Radio, owner-drawn and user buttons report a double click instead. Other types treat it
        // as a second press. The class needs CS_DBLCLKS to receive this message at all.
        if (msg == WM_LBUTTONDBLCLK && (isRadioType(typeOf(hwnd)) || typeOf(hwnd) == BS_OWNERDRAW ||
                                        typeOf(hwnd) == BS_USERBUTTON)) {
            notifyParent(hwnd, BN_DOUBLECLICKED);
            return 0;
        }
        // SetFocus can run another window's WM_KILLFOCUS code, which may destroy this button. That
        // is why the window is checked again before the state is used.
        SetCapture(hwnd);
        SetFocus(hwnd);
        if (!IsWindow(hwnd))
            return 0;
        s->mouseDown = true;
        requestPushed(hwnd, s, true);
        return 0;
    case WM_MOUSEMOVE:
        // While captured, the pressed look follows the cursor: dragging out raises the button and
        // coming back in presses it again.
        if (s->mouseDown && GetCapture() == hwnd)
            requestPushed(hwnd, s, cursorInside(hwnd, lp));
        return 0;
    case WM_LBUTTONUP: {
        if (!s->mouseDown)
            return 0;
        s->mouseDown = false;
        // The point is tested before requestPushed, since that call sends a message that can
        // destroy the window.
        bool inside = cursorInside(hwnd, lp);
        requestPushed(hwnd, s, false);
        if (!IsWindow(hwnd))
            return 0;
        if (GetCapture() == hwnd)
            ReleaseCapture();
        // A click happens only when the button is released over the button.
        if (inside && IsWindow(hwnd))
            clicked(hwnd);
        return 0;
    }
    // If another window takes the capture, the press ends with no click. The look is reset
    // directly and not through BM_SETSTATE.
    case WM_CAPTURECHANGED:
        if (s->mouseDown) {
            s->mouseDown = false;
            setPushed(hwnd, s, false);
        }
        return 0;
    case WM_KEYDOWN:
        // Group boxes ignore the space bar. Auto-repeated space key-downs are ignored because
        // spaceDown is already set.
        if (wp == VK_SPACE && !s->spaceDown && typeOf(hwnd) != BS_GROUPBOX) {
            s->spaceDown = true;
            requestPushed(hwnd, s, true);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_KEYUP:
        if (wp == VK_SPACE && s->spaceDown) {
            s->spaceDown = false;
            requestPushed(hwnd, s, false);
            if (IsWindow(hwnd))
                clicked(hwnd);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_CHAR:
        // All characters are swallowed, including the one that the space key produces.
        return 0;
    case WM_NCHITTEST:
        if (typeOf(hwnd) == BS_GROUPBOX)
            return HTTRANSPARENT;
        return DefWindowProcA(hwnd, msg, wp, lp);
    case BM_GETCHECK:
        return s->check;
    case BM_SETCHECK: {
        UINT t = typeOf(hwnd);
        UINT v = UINT(wp);
        // Any value above BST_INDETERMINATE, such as 5, is treated as BST_CHECKED.
        if (v > BST_INDETERMINATE)
            v = BST_CHECKED;
        if (v == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE)
            v = BST_CHECKED;
        // Push buttons and group boxes ignore the message; the value is checked before this only
        // to normalise it.
        if (!isCheckType(t) && !isRadioType(t))
            return 0;
        if (s->check != v) {
            s->check = v;
            repaint(hwnd, ODA_SELECT);
        }
        // A checked radio button becomes the group's tab stop.
        if (isRadioType(t)) {
            // Runs even when the check did not change: a checked radio button gets WS_TABSTOP and
            // an unchecked one loses it.
            LONG st = GetWindowLongA(hwnd, GWL_STYLE);
            SetWindowLongA(hwnd, GWL_STYLE, v == BST_CHECKED ? (st | WS_TABSTOP) : (st & ~WS_TABSTOP));
        }
        return 0;
    }
    case BM_GETSTATE:
        // The check value in the low bits, with BST_PUSHED and BST_FOCUS added on.
        return s->check | (s->pushed ? BST_PUSHED : 0) | (s->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        setPushed(hwnd, s, wp != 0);
        return 0;
    case BM_CLICK: {
        // A disabled button ignores BM_CLICK.
        if (!IsWindowEnabled(hwnd))
            return 0;
        // Win32 simulates the press and release; only the click is observable.
        clicked(hwnd);
        return 0;
    }
    case BM_SETSTYLE: {
        LONG st = GetWindowLongA(hwnd, GWL_STYLE);
        // Replaces only the low word, which holds the button style bits. Window style bits such as
        // WS_CHILD or WS_VISIBLE are kept, so BM_SETSTYLE(BS_PUSHBUTTON) turns a check box into a
        // push button.
        SetWindowLongA(hwnd, GWL_STYLE, LONG((st & ~0xFFFF) | (LONG(wp) & 0xFFFF)));
        if (LOWORD(lp))
            InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case BM_SETIMAGE: {
        if (wp != IMAGE_BITMAP && wp != IMAGE_ICON)
            return 0;
        // The previous handle is returned only if it has the same type as the new one; switching
        // from a bitmap to an icon returns null.
        HANDLE old = s->imageType == wp ? s->image : nullptr;
        s->image = reinterpret_cast<HANDLE>(lp);
        s->imageType = UINT(wp);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
        return s->imageType == wp ? reinterpret_cast<LRESULT>(s->image) : 0;
    default:
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

// CS_DBLCLKS makes the system send WM_LBUTTONDBLCLK, which buttonProc handles.
void registerButton() { registerControlClass("BUTTON", buttonProc, CS_DBLCLKS | CS_PARENTDC); }

// A static object whose constructor adds registerButton to the system-class registrars at static
// initialisation.
struct Install {
    Install() { vk::user::systemClassRegistrars().push_back(registerButton); }
} g_install;

} // namespace

} // namespace vk::stdctl
