// Painting a skinned toolbar: every button drawn with GDI+ onto one canvas
// over the window's picture, copied once to the toolbar and into the
// owner's composite image.
#pragma once

#include <windows.h>

namespace velkaro::skin {

// Paints the whole toolbar and clears its stale flag. Does nothing for a
// toolbar that is not skinned.
void paintToolbar(HWND toolbar);
// Paints button `index` (from 0) onto the canvas, in its hot look when hot.
void paintToolbarButton(HWND toolbar, int index, HDC canvas, bool hot);
// Draws the icon's coloured pixels in grey (slightly red for an
// indeterminate button) at (x, y); white, grey and empty pixels stay
// transparent.
void drawDisabledIcon(HDC dc, int x, int y, HICON icon, int state);

} // namespace velkaro::skin
