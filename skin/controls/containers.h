// Containers: toolbars that host skinned child controls. The procedure sits
// above the toolbar's own skin and adds owner-draw dispatch, tree-view
// refreshes, a background never erased and the entry's teardown.
#pragma once

#include <windows.h>

namespace velkaro::skin {

LRESULT CALLBACK containerProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);

// Puts the container's previous procedure back, removes its entry and
// renumbers the containers behind it.
void removeContainer(int slot, int position);

} // namespace velkaro::skin
