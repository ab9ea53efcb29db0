// Taking the skin off the controls of a window that lives on.
#pragma once

#include <windows.h>

namespace velkaro::skin {

// Every live control and container of the slot's record gets back the
// procedure, style and properties it had before the skin, and its scroll-bar
// overlays go. A control that a program subclassed after the skin keeps its
// procedures: the skin's, finding no entry, then passes every message on.
void giveBackControls(int slot);

// Whether the procedure is one the skin puts in front of a window.
bool isSkinProcedure(WNDPROC procedure);

} // namespace velkaro::skin
