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
};

struct ProgressBarEntry : ControlEntryBase {
};

struct ListControlEntry : ControlEntryBase {
};

struct UpDownEntry : ControlEntryBase {
};

struct HeaderEntry : ControlEntryBase {
};

// prevProc is the toolbar's own procedure (also in Kj_hProc).
struct ToolbarEntry : ControlEntryBase {
    COLORREF backColor = 0;  // the default window colour; toolbars do not read it
    std::string fontName;    // "宋体" when the toolbar reports no face
    int fontSize = 0;        // 12 when the toolbar reports 0
    int fontStyle = 0;
    int needsRepaint = 0;    // the toolbar's cached picture is stale
    int mouseTracked = 0;    // a leave-tracking request is pending
    int extraValue = 0;      // 0 for toolbars; not read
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
