/*
 * Subclasses a control while recording, as window properties, the slot and position of its entry
 * and the procedure it had before, and forwards messages to that earlier procedure. It also reads
 * a window's text and asks for a leave notification, for the skins of individual controls.
 */
#include "skin/controls/control_skin.h"

#include <vector>

namespace velkaro::skin {

WNDPROC subclassControl(HWND control, int slot, int position, WNDPROC proc)
{
    setPropInt(control, kPropListId, position);
    setPropInt(control, kPropOwnerSlot, slot);
    // The procedure is swapped after the slot and position are stored, and Hw_hProc is written
    // only after the swap; a message that arrives before then finds no previous procedure, and
    // passToPrevious answers it with DefWindowProcA.
    auto previous = reinterpret_cast<WNDPROC>(SetWindowLongA(control, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
    setPropProc(control, kPropPrevProc, previous);
    return previous;
}

LRESULT passToPrevious(WNDPROC self, HWND control, UINT msg, WPARAM wp, LPARAM lp)
{
    WNDPROC previous = propProc(control, kPropPrevProc);
    if (!previous || previous == self)
        return DefWindowProcA(control, msg, wp, lp);
    return CallWindowProcA(previous, control, msg, wp, lp);
}

std::string windowText(HWND window)
{
    int length = GetWindowTextLengthA(window);
    if (length <= 0)
        return {};
    // The buffer holds one more character than the reported length, so GetWindowTextA can write
    // its terminator. Text that is shorter than reported ends at the first terminator.
    std::vector<char> text(size_t(length) + 1, '\0');
    GetWindowTextA(window, text.data(), length + 1);
    return text.data();
}

void requestMouseLeave(HWND window)
{
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = window;
    TrackMouseEvent(&tme);
}

} // namespace velkaro::skin
