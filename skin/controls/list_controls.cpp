/*
 * Skins list-type controls. attachListControls walks the parent's direct list boxes, combo boxes,
 * list views, tree views, IP-address and date-time pickers and hands each one it keeps to
 * attachOne. attachOne lists the control once in the slot's listControls, adds scroll-bar overlays
 * for list boxes, list views and tree views, and subclasses it with listProc. listProc finds the
 * entry through the control's properties and lets handle update hover, hover tracking and focus in
 * the entry and the slot's hot fields, repainting frames and overlays around the control's own
 * handling. paintListFrame draws the ring and an outline for the entry's state; for a combo list
 * it has the combo box repaint instead.
 */
#include "skin/controls/list_controls.h"
#include "skin/controls/control_skin.h"

#include "skin/controls/combo_boxes.h"
#include "skin/controls/edit_boxes.h"
#include "skin/controls/scroll_overlays.h"
#include "skin/core/canvas.h"
#include "skin/core/child_windows.h"
#include "skin/core/engine.h"
#include "skin/core/properties.h"
#include "skin/core/registry.h"

#include <velkaro/gfx/colors.h>
#include <velkaro/gfx/dc_cache.h>
#include <velkaro/gfx/graphics.h>
#include <velkaro/gfx/pen.h>

#include <commctrl.h>

#include <cstring>

namespace velkaro::skin {

namespace {

using gfx::toArgb;

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
// The transparent key in paintListFrame: canvas pixels of this colour are left out of the copy
// onto the control.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
// A list view sorted ascending is left to the system, and so is the list of
// a simple combo box that draws its own items: both have style bit 0x10.
constexpr DWORD kListViewSortAscending = LVS_SORTASCENDING;
constexpr DWORD kComboListOwnerDraw = LBS_OWNERDRAWFIXED;

DWORD styleOf(HWND window) { return DWORD(GetWindowLongA(window, GWL_STYLE)); }

// The entry the control's properties lead to, or null when they lead to no
// entry of this control.
ListControlEntry* entryOf(HWND control, int* slotOut = nullptr, int* positionOut = nullptr)
{
    return controlEntryOf(control, &WindowSkin::listControls, slotOut, positionOut);
}

LRESULT passOn(HWND control, UINT msg, WPARAM wp, LPARAM lp)
{
    return passToPrevious(&listProc, control, msg, wp, lp);
}

// Paints only when the control's properties still lead to its own entry; the slot and position
// then go to paintListFrame.
void paintFrameOf(HWND control)
{
    int slot = 0, position = 0;
    if (entryOf(control, &slot, &position))
        paintListFrame(slot, position);
}

// The zeroed 256-byte buffer takes at most 255 characters, so the name stays terminated for
// strcmp.
bool isComboList(HWND control)
{
    char name[256] = {};
    GetClassNameA(control, name, 255);
    return std::strcmp(name, "ComboLBox") == 0;
}

// Unlike the edit skin's version, the pen width is a parameter, so the hover outline can be two
// pixels wide.
void drawRectangle(gfx::Graphics& g, COLORREF colour, int alpha, float width, float x, float y, float w, float h)
{
    gfx::Pen pen;
    pen.create(toArgb(colour, alpha), width);
    g.drawRectangle(pen, x, y, w, h);
    pen.release();
}

// A control that is already listed is left alone, so attaching the same parent again never
// subclasses it twice. withOverlays is false for combo lists and for IP-address and date-time
// pickers.
void attachOne(int slot, HWND control, bool withOverlays)
{
    SkinList<ListControlEntry>& list = skinAt(slot).listControls;
    if (listedPosition(list, control))
        return;
    int position = takeEntryPosition(list);
    list.at(position).hwnd = control;

    HWND vertical = nullptr, horizontal = nullptr;
    if (withOverlays) {
        // Both, whatever the bars now: a list grows its bars as items come.
        DWORD style = styleOf(control);
        bool visible = style & WS_VISIBLE;
        // An overlay for a bar the style lacks, or for a hidden control, starts with 0 for
        // visible.
        vertical = createScrollOverlay(control, ScrollOrientation::Vertical, (style & WS_VSCROLL) && visible ? 1 : 0);
        horizontal =
            createScrollOverlay(control, ScrollOrientation::Horizontal, (style & WS_HSCROLL) && visible ? 1 : 0);
        // The control's own bar drawing stays under its overlays instead of
        // showing between two overlay paints.
        SetWindowLongA(control, GWL_STYLE, LONG(styleOf(control) | WS_CLIPSIBLINGS));
    }
    // Making the overlays comes between taking the position and filling the entry, so both are
    // checked again and the entry is fetched anew.
    if (!isValidSlot(slot) || !skinAt(slot).listControls.contains(position))
        return;
    ListControlEntry& entry = skinAt(slot).listControls.at(position);
    entry.vOverlay = vertical;
    entry.hOverlay = horizontal;
    entry.prevProc = subclassControl(control, slot, position, &listProc);
}

// FindWindowExA with a parent searches only its direct children, in z-order, so grandchildren are
// not reached.
template <class F>
void forEachChildOfClass(HWND parent, const char* className, F&& f)
{
    for (HWND child = FindWindowExA(parent, nullptr, className, nullptr); child;
         child = FindWindowExA(parent, child, className, nullptr))
        f(child);
}

void onMouseMove(HWND control, int slot, int position)
{
    ListControlEntry* entry = entryOf(control);
    if (!entry)
        return;
    // hoverTracked stays 0 until WM_MOUSEHOVER arrives, so tracking is requested again on each
    // move until then, and again after each WM_MOUSELEAVE.
    if (entry->hoverTracked == 0) {
        TRACKMOUSEEVENT tme{};
        tme.cbSize = sizeof tme;
        tme.dwFlags = TME_HOVER | TME_LEAVE;
        tme.hwndTrack = control;
        tme.dwHoverTime = 0;
        TrackMouseEvent(&tme);
    }
    WindowSkin& skin = skinAt(slot);
    // hotIndex has just become position, so the paint is skipped only when hotKind is already
    // kKindList and this position is the one drawn last, or is below 1. Example: moving from list
    // 2 to list 3 paints list 3; the next move over list 3 finds hotDrawnIndex 3 and returns.
    skin.hotIndex = position;
    // Drawn once per entry: only when the mouse comes from another list-type
    // control or from a control of another kind.
    if ((position < 1 || skin.hotIndex == skin.hotDrawnIndex) && skin.hotKind == kKindList)
        return;
    entry->hovered = 1;
    paintListFrame(slot, position, 1);
    // Painting can run other code, so the slot is checked again before the hot fields are written.
    if (!isValidSlot(slot))
        return;
    WindowSkin& again = skinAt(slot);
    again.hotDrawnIndex = again.hotIndex;
    again.hotKind = kKindList;
}

LRESULT handle(HWND control, int slot, int position, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_DESTROY:
        // The overlays are the parent's children; a control that goes alone
        // takes them along instead of leaving bars over nothing.
        destroyScrollOverlays(control);
        return passOn(control, msg, wp, lp);
    case WM_MOUSEMOVE:
        leaveScrollBars(control);
        onMouseMove(control, slot, position);
        return passOn(control, msg, wp, lp);
    case WM_MOUSEHOVER:
        if (ListControlEntry* entry = entryOf(control))
            entry->hoverTracked = 1;
        return passOn(control, msg, wp, lp);
    case WM_MOUSELEAVE:
        if (ListControlEntry* entry = entryOf(control)) {
            // Tracking ends with the leave, so the flag is cleared for onMouseMove to request it
            // again on the next move.
            entry->hoverTracked = 0;
            skinAt(slot).hotDrawnIndex = 0;
            // The hover look is removed only for a real position; hotDrawnIndex is cleared either
            // way, so the next move over any list-type control draws it again.
            if (position >= 1) {
                entry->hovered = 0;
                paintListFrame(slot, position, 0);
            }
        }
        return passOn(control, msg, wp, lp);
    case WM_SHOWWINDOW:
    case WM_WINDOWPOSCHANGED:
    case WM_GETMINMAXINFO:
        syncScrollOverlays(control);
        return passOn(control, msg, wp, lp);
    case WM_PAINT:
        // The overlays are brought in line with the control before each paint, so they follow bars
        // that appear as items are added.
        syncScrollOverlays(control);
        paintFrameOf(control);
        return passOn(control, msg, wp, lp);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (ListControlEntry* entry = entryOf(control)) {
            // The frame is repainted at once with the new focus state, before the control handles
            // the change.
            entry->focused = msg == WM_SETFOCUS ? 1 : 0;
            paintListFrame(slot, position);
        }
        return passOn(control, msg, wp, lp);
    case WM_NCPAINT:
        // The system's frame first, then the skin's over it.
        DefWindowProcA(control, msg, wp, lp);
        paintFrameOf(control);
        if (styleOf(control) & (WS_VSCROLL | WS_HSCROLL))
            repaintBarOverlays(control);
        // Returns without passing on, so the control's own procedure never sees WM_NCPAINT.
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL: {
        LRESULT result = passOn(control, msg, wp, lp);
        repaintBarOverlay(control, msg == WM_VSCROLL ? ScrollOrientation::Vertical : ScrollOrientation::Horizontal);
        return result;
    }
    case WM_MOUSEWHEEL: {
        LRESULT result = passOn(control, msg, wp, lp);
        repaintBarOverlays(control);
        return result;
    }
    case WM_KEYDOWN:
        // VK_LEFT to VK_DOWN are the four arrow keys, which can scroll the control.
        if (wp >= VK_LEFT && wp <= VK_DOWN)
            repaintBarOverlays(control);
        return passOn(control, msg, wp, lp);
    case WM_NCLBUTTONDOWN:
        // For this message, wp carries the hit-test code, which tells which bar was pressed.
        if (wp == HTVSCROLL)
            repaintBarOverlay(control, ScrollOrientation::Vertical);
        else if (wp == HTHSCROLL)
            repaintBarOverlay(control, ScrollOrientation::Horizontal);
        return passOn(control, msg, wp, lp);
    case WM_NCMOUSEMOVE:
        hoverScrollBars(control, wp, lp);
        return passOn(control, msg, wp, lp);
    case WM_NCMOUSELEAVE:
        leaveScrollBars(control);
        return passOn(control, msg, wp, lp);
    default:
        // WM_MOVE, WM_ERASEBKGND, WM_SETTEXT, WM_KEYUP, WM_NCLBUTTONUP and
        // the rest go to the control unchanged.
        return passOn(control, msg, wp, lp);
    }
}

} // namespace

// Unlike attachEditControls, nothing at all is walked when the slot or parent is not valid. Each
// class is walked in turn, in the order shown.
void attachListControls(int slot, HWND parent)
{
    if (!isValidSlot(slot) || !parent)
        return;
    forEachChildOfClass(parent, "ListBox", [&](HWND c) { attachOne(slot, c, true); });
    forEachChildOfClass(parent, "ComboBox", [&](HWND combo) {
        // Only a ComboLBox that is a child of the combo box itself is found. Such a list gets no
        // overlays, and its frame comes from repaintComboBox.
        HWND list = FindWindowExA(combo, nullptr, "ComboLBox", nullptr);
        if (list && !(styleOf(list) & kComboListOwnerDraw))
            attachOne(slot, list, false);
    });
    forEachChildOfClass(parent, WC_LISTVIEWA, [&](HWND c) {
        if (!(styleOf(c) & kListViewSortAscending))
            attachOne(slot, c, true);
    });
    forEachChildOfClass(parent, WC_TREEVIEWA, [&](HWND c) { attachOne(slot, c, true); });
    forEachChildOfClass(parent, WC_IPADDRESSA, [&](HWND c) { attachOne(slot, c, false); });
    forEachChildOfClass(parent, DATETIMEPICK_CLASSA, [&](HWND c) { attachOne(slot, c, false); });
}

LRESULT CALLBACK listProc(HWND control, UINT msg, WPARAM wp, LPARAM lp)
{
    int slot = 0, position = 0;
    if (!entryOf(control, &slot, &position))
        return passOn(control, msg, wp, lp);
    LRESULT result = handle(control, slot, position, msg, wp, lp);
    // Stale overlays are refreshed after each message unless the control is being destroyed or has
    // just gone; IsWindow guards against a message that destroyed it.
    if (msg != WM_DESTROY && msg != WM_NCDESTROY && IsWindow(control))
        refreshStaleOverlays(control);
    return result;
}

// Hover takes precedence over focus; a state that is passed in overrides the one in the entry for
// this paint only.
void paintListFrame(int slot, int position, std::optional<int> hovered, std::optional<int> focused)
{
    if (!isValidSlot(slot) || !skinAt(slot).listControls.contains(position))
        return;
    ListControlEntry& entry = skinAt(slot).listControls.at(position);
    HWND control = entry.hwnd;
    // The entry can outlive its window, so a missing or destroyed window paints nothing.
    if (!control || !IsWindow(control))
        return;
    bool isHovered = hovered.value_or(entry.hovered) != 0;
    bool isFocused = focused.value_or(entry.focused) != 0;
    if (isComboList(control)) {
        // The combo box's picture covers the list's border (it cuts out only
        // the list's inside); the system's border, drawn just before, goes
        // under it again whichever of the two painted last.
        repaintComboBox(GetParent(control));
        return;
    }
    RECT window{};
    GetWindowRect(control, &window);
    int w = window.right - window.left, h = window.bottom - window.top;
    RECT client = frameClientRect(control);
    HDC canvas = makeControlCanvas(control, RECT{0, 0, w, h});
    if (!canvas)
        return;
    {
        gfx::Graphics g;
        g.fromHdc(canvas);
        // With no border, the canvas is all key colour, so the transparent copy changes nothing
        // and the control keeps its own look.
        if (borderKind(control) == 0) {
            // Nothing of the canvas will show.
            g.clear(toArgb(kMagenta, 255));
        } else {
            float cx = float(client.left), cy = float(client.top);
            float cw = float(client.right - client.left), ch = float(client.bottom - client.top);
            // The Xor of the whole window with the client rectangle limits the white clear to the
            // ring.
            g.setClipRect(0, 0, float(w), float(h), Gdiplus::CombineModeReplace);
            g.setClipRect(cx, cy, cw, ch, Gdiplus::CombineModeXor);
            g.clear(toArgb(kWhite, 255));
            g.resetClip();
            // The control's content shows through the client area.
            g.setClipRect(cx, cy, cw, ch, Gdiplus::CombineModeReplace);
            g.clear(toArgb(kMagenta, 255));
            g.resetClip();
            COLORREF skin = engineSettings().skinColor;
            // A 2-pixel pen centred on a rectangle one pixel in covers the outer two pixels of
            // each side. For a control 100 wide, that means columns 0 to 1 and 98 to 99.
            if (isHovered)
                drawRectangle(g, skin, 200, 2.0f, 1, 1, float(w - 2), float(h - 2));
            else if (isFocused)
                drawRectangle(g, skin, 200, 1.0f, 0, 0, float(w - 1), float(h - 1));
            else
                drawRectangle(g, kBlack, 90, 1.0f, 0, 0, float(w - 1), float(h - 1));
        }
        g.release();
    }
    // The client area is excluded from the window DC, and magenta pixels are skipped by
    // transparentBlit.
    HDC dc = GetWindowDC(control);
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    transparentBlit(dc, 0, 0, w, h, canvas, 0, 0, w, h, kMagenta);
    presentControlImageKeyed(control, canvas, kMagenta, false);
    ReleaseDC(control, dc);
    gfx::releaseCachedDc(canvas);
}

} // namespace velkaro::skin
