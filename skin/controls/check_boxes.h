// The check-box and radio-button skin: attach, the two painters and the recoloured check mark.
#pragma once

#include "skin/core/types.h"

#include <windows.h>

namespace velkaro::skin {

// Skins every check box and automatic radio button among the parent's
// direct children. A control already in the buttons list is left alone, so
// attaching a parent again never subclasses a control twice.
void attachCheckAndRadioButtons(int slot, HWND parent);

// 1 for the button types BS_CHECKBOX, BS_AUTOCHECKBOX and 10.
int isCheckBoxStyle(HWND window);
// 1 for BS_AUTORADIOBUTTON only.
int isRadioStyle(HWND window);

// The painters buttonProc and paintButtonEntry call; state holds the
// owner-draw item-state bits (0x40 hot). Only the hot bit changes the look;
// the check state is asked of the control at every paint.
void paintCheckBox(HWND window, int state);
void paintRadioButton(HWND window, int state);

// The check-mark picture recoloured with the current accent colour, as PNG
// bytes; empty when the picture cannot be decoded.
Bytes skinnedCheckMark();

} // namespace velkaro::skin
