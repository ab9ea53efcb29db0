/*
 * Takes the skin off every control a record holds. Each list is walked from its last entry to its
 * first. A live window loses its list-id and owner-slot properties, gets its own procedure back
 * when a skin procedure is still current, and is redrawn; then its entry's handle is cleared, so a
 * second call skips it. Per-kind steps undo what attaching changed beyond the procedure:
 * push-button type bits, scroll overlays and the toolbar image property. Containers go before
 * toolbars because their procedure sits in front.
 */
#include "skin/core/give_back.h"

#include "skin/controls/combo_boxes.h"
#include "skin/controls/containers.h"
#include "skin/controls/edit_boxes.h"
#include "skin/controls/list_controls.h"
#include "skin/controls/list_view_headers.h"
#include "skin/controls/progress_bars.h"
#include "skin/controls/push_buttons.h"
#include "skin/controls/scroll_overlays.h"
#include "skin/controls/toolbars.h"
#include "skin/controls/track_bars.h"
#include "skin/controls/up_downs.h"
#include "skin/core/properties.h"
#include "skin/core/registry.h"
#include "skin/frame/window_proc.h"

namespace velkaro::skin {

namespace {

struct ControlProps {
    const char* listId;
    const char* ownerSlot;
    const char* previousProc;
};
constexpr ControlProps kControlProps{kPropListId, kPropOwnerSlot, kPropPrevProc};
// Toolbars use their own property names, so a window that is both a container and a toolbar has
// two sets, each removed by its own pass.
constexpr ControlProps kToolbarProps{kPropToolbarListId, kPropToolbarOwnerSlot, kPropToolbarPrevProc};

WNDPROC currentProcedure(HWND window) { return reinterpret_cast<WNDPROC>(GetWindowLongA(window, GWL_WNDPROC)); }

// Unties the control from its entry and puts its own procedure back when the
// skin's is still the one in front.
void unhook(HWND control, WNDPROC previous, const ControlProps& props)
{
    RemovePropA(control, props.listId);
    RemovePropA(control, props.ownerSlot);
    // When another procedure is current, or none was saved, the window's procedure and its saved
    // previous-procedure property stay as they are.
    if (previous && isSkinProcedure(currentProcedure(control))) {
        SetWindowLongA(control, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropA(control, props.previousProc);
    }
    // Redrawn with its frame and children so that the control shows its own look at once.
    RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

template <class Entry, class Extra>
void giveBackList(SkinList<Entry>& list, const ControlProps& props, Extra&& extra)
{
    for (int i = list.count(); i >= 1; --i) {
        Entry& entry = list.at(i);
        // The blank first entry and already given-back entries have a null handle; a destroyed
        // window's entry is skipped and keeps its handle.
        if (!entry.hwnd || !IsWindow(entry.hwnd))
            continue;
        HWND control = entry.hwnd;
        // The extra step runs before unhooking, while the window still has its properties and the
        // skin's procedure.
        extra(entry);
        unhook(control, entry.prevProc, props);
        entry.hwnd = nullptr;
    }
}

template <class Entry>
void giveBackList(SkinList<Entry>& list, const ControlProps& props = kControlProps)
{
    giveBackList(list, props, [](Entry&) {});
}

} // namespace

bool isSkinProcedure(WNDPROC procedure)
{
    // Any procedure other than these gets false, so the unhook leaves it in place.
    for (WNDPROC skin : {&skinnedWindowProc, &buttonProc, &editProc, &comboProc, &listProc, &trackBarProc,
                         &progressBarProc, &upDownProc, &headerProc, &toolbarProc, &containerProc})
        if (procedure == skin)
            return true;
    return false;
}

void giveBackControls(int slot)
{
    if (!isValidSlot(slot))
        return;
    WindowSkin& skin = skinAt(slot);
    giveBackList(skin.buttons, kControlProps, [](ButtonEntry& entry) {
        // Only push buttons were made owner-drawn; their button type comes back.
        if (entry.kind != kButtonKindPush)
            return;
        LONG style = LONG(GetWindowLongA(entry.hwnd, GWL_STYLE));
        // Only the BS_TYPEMASK bits are swapped: an owner-drawn button saved as BS_DEFPUSHBUTTON
        // becomes BS_DEFPUSHBUTTON, and other style bits changed since attaching stay.
        SetWindowLongA(entry.hwnd, GWL_STYLE, (style & ~BS_TYPEMASK) | (entry.styleBeforeSkin & BS_TYPEMASK));
    });
    // The overlays are destroyed before the edit's procedure is given back.
    giveBackList(skin.editControls, kControlProps, [](EditEntry& entry) { destroyScrollOverlays(entry.hwnd); });
    giveBackList(skin.listControls, kControlProps,
                 [](ListControlEntry& entry) { destroyScrollOverlays(entry.hwnd); });
    giveBackList(skin.comboControls);
    giveBackList(skin.trackBars);
    giveBackList(skin.progressBars);
    giveBackList(skin.upDowns);
    giveBackList(skin.headers);
    // A container's procedure sits in front of its toolbar's: it goes first,
    // and one registered inside another before that one.
    for (int i = skin.containers.count(); i >= 1; --i) {
        ContainerEntry& entry = skin.containers.at(i);
        if (entry.hwnd && IsWindow(entry.hwnd))
            unhook(entry.hwnd, entry.oldProc, kControlProps);
        // Unlike the other lists, a destroyed container's handle is cleared as well.
        entry.hwnd = nullptr;
    }
    giveBackList(skin.toolbars, kToolbarProps, [](ToolbarEntry& entry) {
        // The toolbar's image property is removed before the other properties and the procedure.
        RemovePropA(entry.hwnd, kPropToolbarImages);
    });
}

} // namespace velkaro::skin
