// The check-box and radio-button skin: attach, the two painters and the recoloured check mark.
#pragma once

#include <windows.h>

namespace velkaro::skin {

// Skins every check box and automatic radio button among the parent's
// direct children.
void attachCheckAndRadioButtons(int slot, HWND parent);
// The painters buttonProc and paintButtonEntry call; state holds the
// owner-draw item-state bits (0x40 hot).
void paintCheckBox(HWND window, int state);
void paintRadioButton(HWND window, int state);

} // namespace velkaro::skin
