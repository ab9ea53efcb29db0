// The dialog box keyboard interface for the program's windows and the
// galleries, which are plain windows with controls, not dialog boxes: the
// message loop step that hands each message to IsDialogMessageA for its
// top-level window (Tab, Shift+Tab, arrows in a group, Enter, Escape), and
// what the dialog manager would otherwise do for a dialog box: keep the
// focused control while the window is inactive and make the focused push
// button the default one for Enter. Plain Win32, shared by the program and
// the controls gallery.
#pragma once

#include <windows.h>

namespace velkaro::app {

// One message of a message loop: the keyboard interface of the window it is
// for, else translated and dispatched.
inline void dispatchWithDialogKeys(MSG& msg)
{
    HWND top = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (top && IsDialogMessageA(top, &msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

namespace dialog_keyboard_detail {

inline constexpr const char* kSavedFocusProp = "VkSavedFocus";

// The control's own visibility: Win32 may activate a window while it is being
// shown, before the window itself counts as visible (seen on Wine).
inline bool isUsableChild(HWND window, HWND control)
{
    return control && IsWindow(control) && IsChild(window, control) &&
           (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) && IsWindowEnabled(control);
}

// Push buttons, including the ones a skin or the program draws itself.
inline bool isPushButton(HWND control)
{
    char name[16] = {};
    if (!control || !GetClassNameA(control, name, sizeof name) || lstrcmpiA(name, "Button") != 0)
        return false;
    LONG type = LONG(GetWindowLongA(control, GWL_STYLE)) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_USERBUTTON || type == BS_OWNERDRAW;
}

} // namespace dialog_keyboard_detail

// Remembers the control with the focus, to give it back when the window is
// activated again.
inline void rememberFocus(HWND window)
{
    HWND focus = GetFocus();
    if (focus && IsChild(window, focus))
        SetPropA(window, dialog_keyboard_detail::kSavedFocusProp, focus);
}

// WM_ACTIVATE of a window with controls. A dialog box's own procedure keeps
// the focused control while the box is inactive and gives it back when the
// box is activated again; a plain window must do so itself (DefWindowProc
// would put the focus on the window). The first control in tab order takes
// the focus the first time, or when the one that had it has gone.
inline void keepFocusAcrossActivation(HWND window, WPARAM wp)
{
    using namespace dialog_keyboard_detail;
    if (LOWORD(wp) == WA_INACTIVE) {
        rememberFocus(window);
        return;
    }
    if (HIWORD(wp))
        return; // activated while minimized: no control takes the focus
    HWND focus = GetFocus();
    if (focus && IsChild(window, focus))
        return;
    HWND saved = static_cast<HWND>(GetPropA(window, kSavedFocusProp));
    if (!isUsableChild(window, saved))
        saved = GetNextDlgTabItem(window, nullptr, FALSE);
    SetFocus(isUsableChild(window, saved) ? saved : window);
}

// DM_GETDEFID of a window with controls, which IsDialogMessageA asks on
// Enter: as in a dialog box, a push button with the focus is the default one;
// else `defaultId` when it names a usable button (0 for none).
inline LRESULT defaultButtonOf(HWND window, int defaultId = 0)
{
    using namespace dialog_keyboard_detail;
    HWND focus = GetFocus();
    if (focus && IsChild(window, focus) && isPushButton(focus))
        return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
    if (defaultId && isUsableChild(window, GetDlgItem(window, defaultId)))
        return MAKELRESULT(defaultId, DC_HASDEFID);
    return 0;
}

// What a window with controls answers to be used from the keyboard like a
// dialog box; its procedure calls this first. True, with the result, when the
// message is answered here; false when the procedure goes on as usual.
inline bool handleDialogKeyboardMessage(HWND window, UINT msg, WPARAM wp, LRESULT& result, int defaultId = 0)
{
    switch (msg) {
    case WM_ACTIVATE:
        keepFocusAcrossActivation(window, wp);
        result = 0;
        return true;
    case WM_CANCELMODE:
        // Sent before a modal box disables the window, which may take the
        // focus from its control before the window is deactivated.
        rememberFocus(window);
        return false;
    case DM_GETDEFID:
        result = defaultButtonOf(window, defaultId);
        return true;
    case WM_DESTROY:
        RemovePropA(window, dialog_keyboard_detail::kSavedFocusProp);
        return false;
    default:
        return false;
    }
}

} // namespace velkaro::app
