#include "skin/controls/containers.h"
#include "skin/controls/control_skin.h"

#include "skin/controls/push_buttons.h"
#include "skin/core/properties.h"
#include "skin/core/registry.h"

#include <commctrl.h>

#include <cstring>

namespace velkaro::skin {

namespace {

// Tree-view notices that change what the view shows: the item expanded or
// is about to.
constexpr int kTreeItemExpanding = -405;
constexpr int kTreeItemExpanded = -406;

LRESULT passOn(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    return passToPrevious(&containerProc, window, msg, wp, lp);
}

// Structures that arrive by pointer are copied before they are read; a
// pointer that cannot be read leaves the copy undone.
template <class T>
bool copyFromMessage(LPARAM lp, T& out)
{
    SIZE_T copied = 0;
    return lp && ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<LPCVOID>(lp), &out, sizeof out, &copied) &&
           copied == sizeof out;
}

} // namespace

void removeContainer(int slot, int position)
{
    if (!isValidSlot(slot))
        return;
    SkinList<ContainerEntry>& containers = skinAt(slot).containers;
    if (!containers.contains(position))
        return;
    HWND window = containers.at(position).hwnd;
    if (window)
        SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(propProc(window, kPropPrevProc)));
    containers.removeAt(position);
    containers.forEach([](int n, ContainerEntry& entry) {
        if (entry.hwnd)
            setPropInt(entry.hwnd, kPropListId, n);
    });
}

LRESULT CALLBACK containerProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_NCDESTROY: {
        int slot = propInt(window, kPropOwnerSlot);
        int position = propInt(window, kPropListId);
        if (isValidSlot(slot) && skinAt(slot).containers.contains(position) &&
            skinAt(slot).containers.at(position).hwnd == window)
            removeContainer(slot, position);
        // To the procedure just put back.
        return passOn(window, msg, wp, lp);
    }
    case WM_SHOWWINDOW:
        if (wp != 1)
            break;
        passOn(window, msg, wp, lp);
        return DefWindowProcA(window, msg, wp, lp);
    case WM_ERASEBKGND:
        // The toolbar skin paints the whole area; erasing would flash.
        SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
        return 1;
    case WM_DRAWITEM: {
        DRAWITEMSTRUCT item;
        if (copyFromMessage(lp, item))
            dispatchOwnerDraw(propInt(window, kPropOwnerSlot), item);
        break;
    }
    case WM_NOTIFY: {
        NMHDR header;
        if (!copyFromMessage(lp, header))
            break;
        int code = int(header.code);
        if (code == kTreeItemExpanding || code == kTreeItemExpanded)
            InvalidateRect(header.hwndFrom, nullptr, TRUE);
        break;
    }
    default:
        break;
    }
    return passOn(window, msg, wp, lp);
}

} // namespace velkaro::skin
