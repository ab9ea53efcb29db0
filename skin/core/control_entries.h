// The entries of a record's control lists. Each begins with the control's
// window handle and the procedure it had before the skin; the control skins
// add the state they keep. The blank entry every list starts with has
// handle 0.
#pragma once

#include <windows.h>

#include <string>

namespace velkaro::skin {

struct ControlEntryBase {
    HWND hwnd = nullptr;
    WNDPROC prevProc = nullptr;
};

// Push buttons (kind 0), radio buttons (4) and check boxes (5).
struct ButtonEntry : ControlEntryBase {
    int kind = 0;
    std::string text;      // the window text, kept up to date by WM_SETTEXT
    int focused = 0;
    int buttonDown = 0;    // between WM_LBUTTONDOWN and WM_LBUTTONUP
    std::string fontName;
    int fontSize = 0;
    int fontStyle = 0;
};

// Where a scroll-bar overlay's parts lie in the overlay's own coordinates, as
// its last paint laid them out: first arrow (up or left), second arrow (down
// or right), thumb. Empty until the first paint.
struct ScrollPartRects {
    RECT firstArrow{};
    RECT secondArrow{};
    RECT thumb{};
};

struct EditEntry : ControlEntryBase {
    int focused = 0;
    int buttonDown = 0;     // between WM_LBUTTONDOWN and WM_LBUTTONUP
    HWND vOverlay = nullptr;  // scroll-bar overlays; 0 when the edit had no such bar at attach
    HWND hOverlay = nullptr;
    ScrollPartRects vPartRects;
    ScrollPartRects hPartRects;
};

struct ComboEntry : ControlEntryBase {
    int focused = 0;
};

struct TrackBarEntry : ControlEntryBase {
};

struct ProgressBarEntry : ControlEntryBase {
};

// List boxes, list views, tree views, IP-address and date-time pickers and
// the list of a simple combo box.
struct ListControlEntry : ControlEntryBase {
    int focused = 0;
    int hovered = 0;        // from the first mouse move until WM_MOUSELEAVE
    HWND vOverlay = nullptr;  // 0 for the classes that get no overlays
    HWND hOverlay = nullptr;
    ScrollPartRects vPartRects;
    ScrollPartRects hPartRects;
    int hoverTracked = 0;   // WM_MOUSEHOVER seen; no new tracking until the leave
};

struct UpDownEntry : ControlEntryBase {
};

struct HeaderEntry : ControlEntryBase {
};

struct ToolbarEntry : ControlEntryBase {
    int needsRepaint = 0;  // the toolbar's cached picture is stale
};

// Hover tracking: the kind of control last drawn in its hover look.
enum ControlKind : int {
    kKindPushButton = 0,
    kKindEdit = 1,
    kKindTrackBar = 2,
    kKindCombo = 3,
    kKindList = 4,
    kKindUpDown = 8,
    kKindHeader = 9,
};

} // namespace velkaro::skin
