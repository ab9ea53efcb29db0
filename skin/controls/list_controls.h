// The skin of list-type controls: list boxes, list views, tree views,
// IP-address and date-time pickers and the list of a simple combo box. They
// keep drawing their content; the skin gives them one frame (a white ring
// with an outline for hover and focus) and, for list boxes, list views and
// tree views, scroll-bar overlays.
#pragma once

#include <windows.h>

#include <optional>

namespace velkaro::skin {

// Skins the list-type controls among the parent's direct children (and the
// list inside each simple combo box).
void attachListControls(int slot, HWND parent);

LRESULT CALLBACK listProc(HWND control, UINT msg, WPARAM wp, LPARAM lp);

// Paints the frame of the control at the position of the slot's
// listControls; a state left out is the entry's.
void paintListFrame(int slot, int position, std::optional<int> hovered = std::nullopt,
                    std::optional<int> focused = std::nullopt);

} // namespace velkaro::skin
