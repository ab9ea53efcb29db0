// The combo-box skin: the combo-box walk of the edit attach, the subclass
// procedure and the painter that draws the whole control.
#pragma once

#include <windows.h>

#include <optional>

namespace velkaro::skin {

// Skins the parent's direct "ComboBox" children.
void attachComboBoxes(int slot, HWND parent);

LRESULT CALLBACK comboProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);

// Paints the combo box at the position of the slot's comboControls; hover
// and focus taken from the entry when not given.
void paintComboBox(int slot, int position, std::optional<int> hovered = std::nullopt,
                   std::optional<int> focused = std::nullopt);
// Paints a skinned combo box as it looks now; nothing for another window.
void repaintComboBox(HWND combo);

} // namespace velkaro::skin
