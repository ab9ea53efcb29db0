// What every control skin shares: the entry a control's properties lead
// to, where a new entry goes, passing a message on to the procedure the
// control had before, and the leave request of the hover bookkeeping.
#pragma once

#include "skin/core/properties.h"
#include "skin/core/registry.h"

#include <windows.h>

#include <string>

namespace velkaro::skin {

template <class Entry>
using ControlList = SkinList<Entry> WindowSkin::*;

// The entry at a slot and position of one of the record's lists; null when
// there is none, or when `control` is given and the entry is another's.
template <class Entry>
Entry* controlEntryAt(ControlList<Entry> list, int slot, int position, HWND control = nullptr)
{
    if (!isValidSlot(slot))
        return nullptr;
    SkinList<Entry>& entries = skinAt(slot).*list;
    if (!entries.contains(position))
        return nullptr;
    Entry& entry = entries.at(position);
    if (control && entry.hwnd != control)
        return nullptr;
    return &entry;
}

// The entry a skinned control's Hw_FuID and Hw_lbID lead to; null when they
// lead to no entry of this control (the skin then passes its messages on
// untouched).
template <class Entry>
Entry* controlEntryOf(HWND control, ControlList<Entry> list, int* slotOut = nullptr, int* positionOut = nullptr)
{
    int slot = propInt(control, kPropOwnerSlot);
    int position = propInt(control, kPropListId);
    Entry* entry = controlEntryAt(list, slot, position, control);
    if (entry && slotOut)
        *slotOut = slot;
    if (entry && positionOut)
        *positionOut = position;
    return entry;
}

// The control's position in the list, or 0.
template <class Entry>
int listedPosition(SkinList<Entry>& entries, HWND control)
{
    for (int i = 1; i <= entries.count(); ++i)
        if (entries.at(i).hwnd == control)
            return i;
    return 0;
}

// Where a new control goes: the blank entry a list starts with, else a new
// entry at the end.
template <class Entry>
int takeEntryPosition(SkinList<Entry>& entries)
{
    if (entries.count() == 1 && entries.at(1).hwnd == nullptr)
        return 1;
    return entries.append(Entry{});
}

// Ties the control to its entry (Hw_lbID, Hw_FuID) and puts `proc` in front
// of the control's procedure, which it keeps in Hw_hProc and returns.
WNDPROC subclassControl(HWND control, int slot, int position, WNDPROC proc);

// Calls the procedure the control had before the skin (its Hw_hProc). A
// control subclassed twice would name `self` there and call itself without
// end; DefWindowProcA answers instead.
LRESULT passToPrevious(WNDPROC self, HWND control, UINT msg, WPARAM wp, LPARAM lp);

std::string windowText(HWND window);

// Asks for WM_MOUSELEAVE when the mouse leaves the window's client area.
void requestMouseLeave(HWND window);

} // namespace velkaro::skin
