// Scroll-bar overlays: the skin's look of the system scroll bars of edit boxes
// and list-type controls. An overlay is a disabled "Static" sibling laid
// exactly over the control's bar; the control keeps its own bar and does all
// the scrolling (mouse input falls through the disabled overlay), the overlay
// only shows a painted track, thumb and arrow buttons.
#pragma once

#include "skin/core/control_entries.h"

#include <windows.h>
#include <gdiplus.h>

namespace velkaro::skin {

enum class ScrollOrientation { Vertical, Horizontal };

// Hot-part codes: given to the painter, answered by the hit test.
enum ScrollPart : int {
    kScrollPartNone = 0,
    kScrollPartThumb = 1,
    kScrollPartFirstArrow = 3,   // up or left
    kScrollPartSecondArrow = 4,  // down or right
};

// One arrow button as an overlay paints it.
struct OverlayButtonLayout {
    Gdiplus::RectF outer;             // rounded with corner 5
    Gdiplus::RectF inner;             // rounded with corner 3
    Gdiplus::PointF hotFrom, hotTo;   // axis of the hover gradient
    POINT arrow{};                    // top-left of the arrow picture, whole pixels
};

// Everything one paint of an overlay draws, in the overlay's coordinates.
struct OverlayLayout {
    ScrollPartRects parts;            // what the hit test tests, inclusive
    Gdiplus::RectF track;
    Gdiplus::PointF trackFrom, trackTo;
    bool thumbShown = false;          // an enabled bar with a thumb of some size
    Gdiplus::RectF thumb;             // rounded with corner 5
    Gdiplus::PointF thumbFrom, thumbTo;
    OverlayButtonLayout first, second;
};

// The one place the overlay's geometry comes from: its size, the control's
// bar as GetScrollBarInfo reports it and the sizes of the two arrow pictures.
OverlayLayout layoutScrollOverlay(ScrollOrientation orientation, int width, int height, const SCROLLBARINFO& bar,
                                  SIZE firstArrow, SIZE secondArrow);

// Creates the overlay of one of the control's bars in the control's parent,
// over the bar when visible is 1, else hidden at 10 x 10 until a sync places
// it. The caller keeps the handle in the control's entry.
HWND createScrollOverlay(HWND control, ScrollOrientation orientation, int visible);
// Repaints the control's overlay with the given hot part (the look only: the
// part the mouse is over stays as recorded); nothing when the control has no
// such overlay.
void paintScrollOverlay(HWND control, ScrollOrientation orientation, int hotPart);
// paintScrollOverlay for a bar the control shows now, with the part the
// mouse is over hot (a repaint keeps what the mouse left); a bar it has
// turned off keeps its overlay as it is.
void repaintBarOverlay(HWND control, ScrollOrientation orientation);
// Both of the control's shown bars.
void repaintBarOverlays(HWND control);
// The hot part under the point of a non-client mouse message (screen
// coordinates in lParam).
int hitTestScrollOverlay(HWND control, ScrollOrientation orientation, LPARAM lp);
// A non-client mouse move over the control (hit code and lParam of
// WM_NCMOUSEMOVE): the bar under the mouse shows the part under it hot, the
// other bar none; over a bar, WM_NCMOUSELEAVE is asked for.
void hoverScrollBars(HWND control, WPARAM hitCode, LPARAM lp);
// The mouse left the bars (WM_NCMOUSELEAVE, or a move over the client
// area): no part stays hot.
void leaveScrollBars(HWND control);
// Shows, hides and moves both overlays after the control's styles,
// visibility and bars.
void syncScrollOverlays(HWND control);

// Repaints a shown overlay whose bar has moved on since its last paint (the
// control scrolled, or its range changed, on a message that does not repaint
// the overlay itself).
void refreshStaleOverlays(HWND control);
// Destroys the control's overlays; for a control that goes before its parent.
void destroyScrollOverlays(HWND control);

LRESULT CALLBACK scrollOverlayProc(HWND overlay, UINT msg, WPARAM wp, LPARAM lp);

} // namespace velkaro::skin
