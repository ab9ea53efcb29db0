// The up-down skin: attach, procedure and painter. The control keeps its own
// behaviour (clicks, auto-repeat, buddy updates); the skin paints its two
// halves over the window's picture and tracks the mouse.
#pragma once

#include <windows.h>

#include <optional>

namespace velkaro::skin {

// Where the two halves lie in a control of W x H. The first half is the left
// (horizontal) or upper (vertical) one; each half is F x G and the second
// starts at x = F or y = G. Painter and hit test both take it from here.
struct UpDownHalves {
    bool horizontal = false;
    int width = 0, height = 0;  // W x H
    int splitWidth = 0;         // F
    int splitHeight = 0;        // G
    RECT first{};               // left, top, right, bottom in control coordinates
    RECT second{};
};

UpDownHalves upDownHalves(int width, int height, bool horizontal);
// 0 for the first half, 1 for the second, for a mouse position given as a
// message's lParam (signed 16-bit x and y).
int upDownHalfAt(const UpDownHalves& halves, LPARAM mouse);

// Skins every up-down child of the parent; a control already listed is left
// as it is.
void attachUpDowns(int slot, HWND parent);

LRESULT CALLBACK upDownProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The half under the mouse position; 0 for a slot or position that leads to
// no entry.
int upDownHitTest(int slot, int position, LPARAM lParam);

// Paints the control; an omitted state is taken from its entry (hover,
// buttonDown, lastMousePos).
void paintUpDown(int slot, int position, std::optional<int> hover = std::nullopt,
                 std::optional<int> pressed = std::nullopt, std::optional<LPARAM> mouse = std::nullopt);

// How many times paintUpDown has drawn a control since the program started;
// lets tests see that the mouse repaints only when the hot half changes.
unsigned long upDownPaintCount();

} // namespace velkaro::skin
