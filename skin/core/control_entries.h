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

struct EditEntry : ControlEntryBase {
};

struct ComboEntry : ControlEntryBase {
    int focused = 0;
};

struct TrackBarEntry : ControlEntryBase {
    int vertical = 0;        // TBS_VERT
    int tickPlacement = 0;   // 0 top/left, 1 bottom/right, 2 both, 3 none
    int hovered = 0;         // the mouse is over it: the thumb is drawn large
    int selectionRange = 0;  // TBS_ENABLESELRANGE
};

struct ProgressBarEntry : ControlEntryBase {
    int vertical = 0;  // PBS_VERTICAL
};

struct ListControlEntry : ControlEntryBase {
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
