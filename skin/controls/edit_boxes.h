// The edit-box skin: attach (with the combo-box walk after it), procedure and frame painter.
#pragma once

#include <windows.h>

namespace velkaro::skin {

// Skins the parent's direct "Edit" children, then its "ComboBox" children.
void attachEditControls(int slot, HWND parent);

} // namespace velkaro::skin
