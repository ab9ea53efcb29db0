// The window procedure of an attached top-level window, and its teardown.
#pragma once

#include <velkaro/skin.h>

#include <windows.h>

namespace velkaro::skin {

LRESULT CALLBACK skinnedWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// detachWindow is public (<velkaro/skin.h>); it is also the teardown at
// WM_NCDESTROY: it frees the window's record and DCs, gives the window and
// its live controls their procedures, styles and shape back, and renumbers
// the slots kept in the properties of the remaining windows.

} // namespace velkaro::skin
