// The toolbar skin: attach (registering toolbars that host child windows as
// containers) and the subclass procedure. The toolbar keeps its own button
// logic; the skin only paints it (toolbar_painter.h) and notes when the
// stored picture has gone stale.
#pragma once

#include "skin/core/control_entries.h"

#include <windows.h>

namespace velkaro::skin {

// Skins every "ToolbarWindow32" among the parent's direct children, noting
// the image list each reports. A toolbar that is listed already is left
// alone, so attaching a parent twice never subclasses a toolbar twice.
void attachToolbars(int slot, HWND parent);
// Lists and subclasses one toolbar; one with child windows of its own
// becomes a container of the same record.
void attachToolbar(HWND toolbar);

LRESULT CALLBACK toolbarProc(HWND toolbar, UINT msg, WPARAM wp, LPARAM lp);

// The toolbar's position in the slot's toolbars list, or 0.
int findToolbarEntry(int slot, HWND toolbar);
// The entry the toolbar's Kj_FuID and Kj_lbID name, or null when they do
// not lead to this toolbar's entry.
ToolbarEntry* toolbarEntryOf(HWND toolbar);

} // namespace velkaro::skin
