#include "skin/core/discovery.h"

#include "skin/controls/check_boxes.h"
#include "skin/controls/containers.h"
#include "skin/controls/edit_boxes.h"
#include "skin/controls/list_controls.h"
#include "skin/controls/list_view_headers.h"
#include "skin/controls/progress_bars.h"
#include "skin/controls/push_buttons.h"
#include "skin/controls/toolbars.h"
#include "skin/controls/track_bars.h"
#include "skin/controls/up_downs.h"
#include "skin/core/properties.h"
#include "skin/core/registry.h"

namespace velkaro::skin {

namespace {

using AttachRoutine = void (*)(int slot, HWND parent);

// The order matters: push buttons are taken before the check-box walk looks
// at the same "BUTTON" children, and a container toolbar's children are
// discovered by the toolbar walk, last.
constexpr AttachRoutine kAttachRoutines[] = {
    attachPushButtons,  attachCheckAndRadioButtons, attachEditControls, attachTrackBars, attachProgressBars,
    attachListControls, attachUpDowns,              attachHeaders,      attachToolbars,
};

} // namespace

void attachChildControls(int slot, HWND parent)
{
    for (AttachRoutine routine : kAttachRoutines)
        routine(slot, parent);
}

void attachContainer(HWND window)
{
    int slot = findSkinSlotUpward(window);
    if (slot <= 0 || findContainerIndex(slot, window) >= 1)
        return;
    RECT client{};
    GetClientRect(window, &client);

    SkinList<ContainerEntry>& containers = skinAt(slot).containers;
    int position;
    if (containers.count() == 1 && containers.at(1).hwnd == nullptr)
        position = 1;
    else
        position = containers.append(ContainerEntry{});
    ContainerEntry& entry = containers.at(position);
    entry.hwnd = window;
    entry.width = client.right;
    entry.height = client.bottom;

    // Nested containers register (and discover their own children) before
    // this one's procedure goes in.
    attachChildControls(slot, window);

    // Discovery may have appended entries; look this one up again.
    position = findContainerIndex(slot, window);
    if (position <= 0)
        return;
    ContainerEntry& registered = skinAt(slot).containers.at(position);
    registered.oldProc =
        reinterpret_cast<WNDPROC>(SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&containerProc)));
    setPropProc(window, kPropPrevProc, registered.oldProc);
    setPropInt(window, kPropListId, position);
    setPropInt(window, kPropOwnerSlot, slot);
}

} // namespace velkaro::skin
