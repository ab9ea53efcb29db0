#include "skin/controls/toolbars.h"

#include "skin/controls/control_skin.h"
#include "skin/controls/toolbar_painter.h"
#include "skin/core/child_windows.h"
#include "skin/core/discovery.h"
#include "skin/core/properties.h"
#include "skin/core/registry.h"

#include <velkaro/gfx/control_font.h>

#include <commctrl.h>

namespace velkaro::skin {

namespace {

constexpr const char* kDefaultFace = "宋体";
constexpr int kDefaultFontSize = 12;

LRESULT passOn(HWND toolbar, UINT msg, WPARAM wp, LPARAM lp)
{
    WNDPROC previous = propProc(toolbar, kPropToolbarPrevProc);
    if (!previous || previous == &toolbarProc)
        return DefWindowProcA(toolbar, msg, wp, lp);
    return CallWindowProcA(previous, toolbar, msg, wp, lp);
}

// Messages by which a program changes what a button looks like, or which
// buttons there are. The toolbar repaints after them; the stored picture
// would show the old look.
bool changesButtonLook(UINT msg)
{
    switch (msg) {
    case TB_ENABLEBUTTON:
    case TB_CHECKBUTTON:
    case TB_PRESSBUTTON:
    case TB_HIDEBUTTON:
    case TB_INDETERMINATE:
    case TB_SETSTATE:
    case TB_SETBUTTONINFOA:
    case TB_ADDBUTTONSA:
    case TB_INSERTBUTTONA:
    case TB_DELETEBUTTON:
    case TB_SETHOTITEM:
    case TB_SETSTYLE:
        return true;
    default:
        return false;
    }
}

} // namespace

int findToolbarEntry(int slot, HWND toolbar)
{
    if (!isValidSlot(slot) || !toolbar)
        return 0;
    return listedPosition(skinAt(slot).toolbars, toolbar);
}

ToolbarEntry* toolbarEntryOf(HWND toolbar)
{
    return controlEntryAt(&WindowSkin::toolbars, propInt(toolbar, kPropToolbarOwnerSlot),
                          propInt(toolbar, kPropToolbarListId), toolbar);
}

void attachToolbars(int, HWND parent)
{
    // attachToolbar finds the owner from the toolbar itself, as it must when
    // it is called on its own; the slot given here is the same record.
    for (HWND toolbar = FindWindowExA(parent, nullptr, TOOLBARCLASSNAMEA, nullptr); toolbar;
         toolbar = FindWindowExA(parent, toolbar, TOOLBARCLASSNAMEA, nullptr)) {
        if (findToolbarEntry(findSkinSlotUpward(toolbar), toolbar))
            continue;
        SetPropA(toolbar, kPropToolbarImages, reinterpret_cast<HANDLE>(SendMessageA(toolbar, TB_GETIMAGELIST, 0, 0)));
        attachToolbar(toolbar);
    }
}

void attachToolbar(HWND toolbar)
{
    int slot = findSkinSlotUpward(toolbar);
    if (!isValidSlot(slot))
        return;
    // Subclassing a listed toolbar again would make toolbarProc its own
    // previous procedure, and every message would then loop forever.
    if (findToolbarEntry(slot, toolbar))
        return;

    SkinList<ToolbarEntry>& toolbars = skinAt(slot).toolbars;
    int position = takeEntryPosition(toolbars);
    ToolbarEntry& entry = toolbars.at(position);

    entry.needsRepaint = 1;
    gfx::FontSpec font = gfx::controlFont(toolbar);
    entry.fontName = font.face.empty() ? kDefaultFace : font.face;
    entry.fontSize = font.size == 0 ? kDefaultFontSize : font.size;
    entry.fontStyle = font.style;
    entry.extraValue = 0;
    entry.hwnd = toolbar;
    entry.backColor = GetSysColor(COLOR_WINDOW);

    entry.prevProc =
        reinterpret_cast<WNDPROC>(SetWindowLongA(toolbar, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&toolbarProc)));
    setPropInt(toolbar, kPropToolbarListId, position);
    setPropInt(toolbar, kPropToolbarOwnerSlot, slot);
    setPropProc(toolbar, kPropToolbarPrevProc, entry.prevProc);

    // The container procedure goes on top of toolbarProc, so a container's
    // messages pass through both skins before reaching the toolbar.
    if (FindWindowExA(toolbar, nullptr, nullptr, nullptr))
        attachContainer(toolbar);
}

LRESULT CALLBACK toolbarProc(HWND toolbar, UINT msg, WPARAM wp, LPARAM lp)
{
    ToolbarEntry* entry = toolbarEntryOf(toolbar);
    if (!entry)
        return passOn(toolbar, msg, wp, lp);

    switch (msg) {
    case WM_SIZE:
        entry->needsRepaint = 1;
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(toolbar, &ps);
        // Erasing inside BeginPaint runs other procedures; look again.
        entry = toolbarEntryOf(toolbar);
        if (entry && entry->needsRepaint == 1) {
            paintToolbar(toolbar);
            EndPaint(toolbar, &ps);
        } else if (entry) {
            repaintFromComposite(toolbar, true, false, dc);
        } else {
            EndPaint(toolbar, &ps);
        }
        return DefWindowProcA(toolbar, msg, wp, lp);
    }
    case WM_MOUSEMOVE:
        entry->needsRepaint = 1;
        if (entry->mouseTracked == 0) {
            entry->mouseTracked = 1;
            requestMouseLeave(toolbar);
        }
        break;
    case WM_LBUTTONDOWN:
        entry->needsRepaint = 1;
        break;
    case WM_LBUTTONUP:
        // The release takes the pressed look away (and checks a check
        // button) without a mouse move to mark the picture stale.
        entry->needsRepaint = 1;
        break;
    case WM_MOUSELEAVE:
        entry->mouseTracked = 0;
        entry->needsRepaint = 1;
        break;
    default:
        if (changesButtonLook(msg))
            entry->needsRepaint = 1;
        break;
    }
    return passOn(toolbar, msg, wp, lp);
}

} // namespace velkaro::skin
