// The list-view header skin: attach, procedure and painter. Each column is
// painted on its own canvas with a soft gradient, a divider, its icon and its
// text; a header with buttons also shows the column under the mouse and the
// column being pressed. The control keeps its own behaviour (sizing columns,
// clicks, notifications).
#pragma once

#include <windows.h>

#include <string>

namespace velkaro::skin {

// Skins the header children of the parent and the header of each of its
// list-view children (a list view's header is the list view's child, which
// discovery would not reach otherwise). A header already listed is left as
// it is.
void attachHeaders(int slot, HWND parent);

LRESULT CALLBACK headerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The 1-based column whose item rectangle holds the point's x at least 5
// pixels away from both its edges; 0 for none, and for a slot or position
// that leads to no entry.
int headerHitTest(int slot, int position, LPARAM lParam);

// Paints every column onto the header's DC: the one given, else GetDC of the
// header (released again here; a given DC stays the caller's).
void paintHeader(int slot, int position, HDC dc = nullptr);

// The width GDI+ measures for the text in the font, rounded down, plus 1.
int measureTextWidth(const std::string& text, const std::string& fontName, int fontSize, int fontStyle);

// Where a column's content (icon, then text) starts: right-aligned and
// centred content that does not fit (icon + margin + text not narrower than
// the column) starts at the margin like left-aligned content.
int headerContentStart(int format, int columnWidth, int iconWidth, int margin, int textWidth);

// How many times paintHeader has painted a header since the program started; lets
// tests see that the mouse repaints only when the column under it changes.
unsigned long headerPaintCount();

} // namespace velkaro::skin
