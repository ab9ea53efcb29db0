// The entries of a record's control lists. Each begins with the control's
// window handle and the procedure it had before the skin; the control skins
// add the state they keep. The blank entry every list starts with has
// handle 0.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "skin/core/kept_look.h"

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
    int hovered = 0;       // drawn in its hover look: from the hover paint until WM_MOUSELEAVE
    LONG styleBeforeSkin = 0;  // push buttons become owner-drawn; detaching gives the style back
    KeptLook look;             // a push button's last paint
};

// Where a scroll-bar overlay's parts lie in the overlay's own coordinates, as
// its last paint laid them out: first arrow (up or left), second arrow (down
// or right), thumb. Empty until the first paint. hotPart: the part the mouse
// is over, as the control's last non-client mouse message found it; every
// paint but an explicit one draws it hot.
struct ScrollPartRects {
    RECT firstArrow{};
    RECT secondArrow{};
    RECT thumb{};
    int hotPart = 0;
};

struct EditEntry : ControlEntryBase {
    int focused = 0;
    int hovered = 0;        // drawn in its hover look: from the hover paint until WM_MOUSELEAVE
    int buttonDown = 0;     // between WM_LBUTTONDOWN and WM_LBUTTONUP
    HWND vOverlay = nullptr;  // scroll-bar overlays; 0 when the edit had no such bar at attach
    HWND hOverlay = nullptr;
    ScrollPartRects vPartRects;
    ScrollPartRects hPartRects;
};

struct ComboEntry : ControlEntryBase {
    int focused = 0;
    int hovered = 0;  // drawn in its hover look: from the hover paint until WM_MOUSELEAVE
    // A drop-down list's cue banner (CB_SETCUEBANNER), in the ANSI code page:
    // the text it shows while none of its items is chosen.
    std::string cueBanner;
    KeptLook look;  // its last paints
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
    int hover = 0;         // drawn in its hover look
    int hotPart = 0;       // half under the mouse at the last move: 0 first, 1 second
    int buttonDown = 0;    // between WM_LBUTTONDOWN and WM_LBUTTONUP
    int horizontal = 0;    // UDS_HORZ at attach
    LPARAM lastMousePos = 0;  // lParam of the last mouse move, button-down or button-up
};

struct HeaderEntry : ControlEntryBase {
    int hover = 0;         // the mouse is over the header and a column is drawn hot
    int hotItem = 0;       // 1-based column under the mouse, 0 none
    int drawnHotItem = 0;  // the column last painted hot, 0 none
    int buttonStyle = 0;   // HDS_BUTTONS at attach
    int pressedItem = 0;   // column pressed with the left button, 0 none
    int buttonDown = 0;    // between WM_LBUTTONDOWN and WM_LBUTTONUP
    std::string fontName;
    int fontStyle = 0;     // GDI+ style bits
    int fontSize = 0;
    HIMAGELIST imageList = nullptr;  // the header's, never the skin's: its owner destroys it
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
