// Using the program's windows on the headless screen the way a user does:
// mouse clicks on controls and on the items of a drop-down list.
#pragma once

#include <windows.h>

namespace velkaro::app {

// Clicks the middle of a visible, enabled control and handles what follows.
// False when the control cannot be clicked.
bool clickControl(HWND control);

// Drops the combo box's list with a click and clicks the item. True when the
// combo box then has that item selected.
bool chooseListItem(HWND comboBox, int index);

} // namespace velkaro::app
