// Child-control discovery: the control attach routines, run in their fixed
// order over a parent's direct children, and the containers that let
// discovery reach further down.
#pragma once

#include <windows.h>

namespace velkaro::skin {

// Runs every control attach routine, in order, with the owner's slot and the
// parent to search (the attached window itself or a container).
void attachChildControls(int slot, HWND parent);

// Registers the window as a container of the record that owns it, discovers
// its children and installs the container procedure. Does nothing for a
// window with no attached ancestor or one registered already.
void attachContainer(HWND window);

} // namespace velkaro::skin
