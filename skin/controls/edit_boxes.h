// The edit-box skin: attach (with the combo-box walk after it), procedure and
// frame painter. The edit keeps drawing its own client area; the skin draws
// its border ring and lays scroll-bar overlays over its bars.
#pragma once

#include <windows.h>

#include <optional>

namespace velkaro::skin {

// The system's scroll-bar thickness that frame geometry allows for.
inline constexpr int kScrollBarThickness = 17;

// Skins the parent's direct "Edit" children, then its "ComboBox" children.
void attachEditControls(int slot, HWND parent);

LRESULT CALLBACK editProc(HWND edit, UINT msg, WPARAM wp, LPARAM lp);

// Paints the edit's frame: a white ring with an outline for its state. A
// focus or hover state left out is the entry's.
void paintEditFrame(HWND edit, std::optional<int> focused = std::nullopt, std::optional<int> hovered = std::nullopt);

// What the frame painters of edit boxes and list-type controls share.
// 1 for a flat border (WS_BORDER), 2 for a window, client or dialog edge,
// 0 for none.
int borderKind(HWND control);
// The control's client area in window coordinates, worked out from its
// window and client sizes as if the border were as thick on the far sides as
// on the near ones, with a 17-pixel bar for each scroll style.
RECT frameClientRect(HWND control);

} // namespace velkaro::skin
