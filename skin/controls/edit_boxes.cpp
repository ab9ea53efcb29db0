/*
 * Skins edit boxes. attachEditControls lists each direct Edit child once in its slot's
 * editControls, lays scroll-bar overlays over the bars it has and subclasses it with editProc.
 * editProc finds the entry through the edit's properties and hands the message to handle. handle
 * keeps hover, focus and button state in the entry and the slot's hot fields, repaints the frame
 * and overlays, and forwards to the edit's previous procedure for every message but WM_NCPAINT.
 * paintEditFrame composes the border ring on a canvas, copies it onto the window DC outside the
 * client area and hands it to presentControlImageKeyed.
 */
#include "skin/controls/edit_boxes.h"
#include "skin/controls/control_skin.h"

#include "skin/controls/combo_boxes.h"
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

#include <cmath>

namespace velkaro::skin {

namespace {

using gfx::toArgb;

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
// The key colour handed to presentControlImageKeyed with the frame canvas.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

DWORD styleOf(HWND window) { return DWORD(GetWindowLongA(window, GWL_STYLE)); }

// The entry the edit's properties lead to, or null when they lead to no
// entry of this edit.
EditEntry* entryOf(HWND edit, int* slotOut = nullptr, int* positionOut = nullptr)
{
    return controlEntryOf(edit, &WindowSkin::editControls, slotOut, positionOut);
}

LRESULT passOn(HWND edit, UINT msg, WPARAM wp, LPARAM lp)
{
    return passToPrevious(&editProc, edit, msg, wp, lp);
}

// A pen of the given colour and alpha (0 to 255), one pixel wide, is created and released on each
// call.
void drawRectangle(gfx::Graphics& g, COLORREF colour, int alpha, float x, float y, float w, float h)
{
    gfx::Pen pen;
    pen.create(toArgb(colour, alpha), 1.0f);
    g.drawRectangle(pen, x, y, w, h);
    pen.release();
}

// Runs on every WM_MOUSEMOVE, so the leave request is renewed each time. hotIndex is set before
// the test, so the test compares this edit's position with the one whose hover look was drawn
// last.
void onMouseMove(HWND edit, int slot, int position)
{
    requestMouseLeave(edit);
    WindowSkin& skin = skinAt(slot);
    skin.hotIndex = position;
    HWND parent = GetParent(edit);
    // The hover look is drawn once per entry: only when the mouse comes from
    // another control (another position, kind or parent).
    if (!(skin.hotDrawnIndex == skin.hotIndex && skin.hotKind == kKindEdit && skin.hotParent == parent)) {
        if (EditEntry* entry = entryOf(edit))
            entry->hovered = 1;
        paintEditFrame(edit);
        // After painting, the slot is checked again and its record looked up anew instead of
        // reusing `skin`, so nothing is written to a slot that stopped being valid meanwhile.
        if (!isValidSlot(slot))
            return;
        WindowSkin& again = skinAt(slot);
        again.hotDrawnIndex = again.hotIndex;
        again.hotKind = kKindEdit;
        again.hotParent = parent;
    }
    // The entry is looked up again rather than kept from above, because painting ran in between.
    EditEntry* entry = entryOf(edit);
    if (entry && entry->buttonDown == 1) {
        // A selection drag in an edit without bars repaints it whole.
        if (!(styleOf(edit) & (WS_VSCROLL | WS_HSCROLL)))
            InvalidateRect(edit, nullptr, TRUE);
        repaintBarOverlays(edit);
    }
}

// slot and position come from editProc, which has already checked that they lead to this edit's
// own entry.
LRESULT handle(HWND edit, int slot, int position, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_DESTROY:
        // The overlays are the parent's children; an edit that goes alone
        // takes them along instead of leaving bars over nothing.
        destroyScrollOverlays(edit);
        return passOn(edit, msg, wp, lp);
    case WM_MOUSEMOVE:
        // A move inside the client area is not over a bar, so any bar hover the overlays show is
        // cleared first.
        leaveScrollBars(edit);
        onMouseMove(edit, slot, position);
        return passOn(edit, msg, wp, lp);
    case WM_MOUSELEAVE:
        // With hotDrawnIndex cleared, the next WM_MOUSEMOVE over any edit of the slot draws its
        // hover look again, even over this same edit.
        skinAt(slot).hotDrawnIndex = 0;
        if (EditEntry* entry = entryOf(edit))
            entry->hovered = 0;
        paintEditFrame(edit);
        return passOn(edit, msg, wp, lp);
    case WM_SHOWWINDOW:
    case WM_MOVE:
    case WM_WINDOWPOSCHANGED:
    case WM_GETMINMAXINFO:
        // Each of these can change the edit's visibility, position or size, which the overlays
        // have to follow.
        syncScrollOverlays(edit);
        return passOn(edit, msg, wp, lp);
    case WM_PAINT:
        paintEditFrame(edit);
        return passOn(edit, msg, wp, lp);
    case WM_SETFOCUS:
        if (EditEntry* entry = entryOf(edit))
            entry->focused = 1;
        return passOn(edit, msg, wp, lp);
    case WM_KILLFOCUS:
        if (EditEntry* entry = entryOf(edit))
            entry->focused = 0;
        InvalidateRect(edit, nullptr, TRUE);
        return passOn(edit, msg, wp, lp);
    // These can move the edit's content or its bars, so the overlays are asked to repaint.
    case WM_SETTEXT:
    case WM_KEYDOWN:
    case WM_MOUSEWHEEL:
    case WM_NCLBUTTONDOWN:
        repaintBarOverlays(edit);
        return passOn(edit, msg, wp, lp);
    case WM_LBUTTONDOWN:
        if (EditEntry* entry = entryOf(edit))
            entry->buttonDown = 1;
        return passOn(edit, msg, wp, lp);
    case WM_LBUTTONUP:
        if (EditEntry* entry = entryOf(edit))
            entry->buttonDown = 0;
        return passOn(edit, msg, wp, lp);
    case WM_VSCROLL:
    case WM_HSCROLL: {
        // The edit scrolls first, so the overlay that is repainted afterwards shows the new
        // position.
        LRESULT result = passOn(edit, msg, wp, lp);
        repaintBarOverlay(edit, msg == WM_VSCROLL ? ScrollOrientation::Vertical : ScrollOrientation::Horizontal);
        return result;
    }
    case WM_NCPAINT:
        paintEditFrame(edit);
        if (styleOf(edit) & (WS_VSCROLL | WS_HSCROLL))
            repaintBarOverlays(edit);
        // The default handling runs with a region that names nothing, so it
        // draws no system frame over the skin's; the edit's own procedure
        // does not see the message.
        return DefWindowProcA(edit, WM_NCPAINT, static_cast<WPARAM>(-1), lp);
    case WM_NCMOUSEMOVE:
        hoverScrollBars(edit, wp, lp);
        return passOn(edit, msg, wp, lp);
    case WM_NCMOUSELEAVE:
        leaveScrollBars(edit);
        return passOn(edit, msg, wp, lp);
    default:
        return passOn(edit, msg, wp, lp);
    }
}

} // namespace

// WS_BORDER is tested first: a control with both a flat border and an edge counts as 1.
int borderKind(HWND control)
{
    if (styleOf(control) & WS_BORDER)
        return 1;
    DWORD ex = DWORD(GetWindowLongA(control, GWL_EXSTYLE));
    if (ex & (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME))
        return 2;
    return 0;
}

// Example: a window 200 wide and a client 196 wide without WS_VSCROLL give left = floor((200 -
// 196) / 2) = 2 and right 198. With WS_VSCROLL and a client 179 wide, the width with the bar is
// 196, so left is 2 and right is 181.
RECT frameClientRect(HWND control)
{
    RECT window{}, client{};
    GetWindowRect(control, &window);
    GetClientRect(control, &client);
    DWORD style = styleOf(control);
    int width = client.right, height = client.bottom;
    int withBars = width + ((style & WS_VSCROLL) ? kScrollBarThickness : 0);
    int heightWithBars = height + ((style & WS_HSCROLL) ? kScrollBarThickness : 0);
    // An odd leftover is rounded down: 5 spare pixels give 2 on the near side.
    int left = int(std::floor((double(window.right - window.left) - withBars) / 2));
    int top = int(std::floor((double(window.bottom - window.top) - heightWithBars) / 2));
    return RECT{left, top, left + width, top + height};
}

// Edits that are already listed are skipped, so a second call for the same parent picks up only
// new ones. The combo-box walk runs even when the slot or parent is not valid.
void attachEditControls(int slot, HWND parent)
{
    if (isValidSlot(slot) && parent) {
        for (HWND edit = FindWindowExA(parent, nullptr, "Edit", nullptr); edit;
             edit = FindWindowExA(parent, edit, "Edit", nullptr)) {
            SkinList<EditEntry>& list = skinAt(slot).editControls;
            if (listedPosition(list, edit))
                continue;
            // Takes the blank entry a list starts with, otherwise appends a new one.
            int position = takeEntryPosition(list);
            list.at(position).hwnd = edit;

            DWORD style = styleOf(edit);
            int visible = (style & WS_VISIBLE) ? 1 : 0;
            HWND vertical = (style & WS_VSCROLL) ? createScrollOverlay(edit, ScrollOrientation::Vertical, visible)
                                                 : nullptr;
            HWND horizontal =
                (style & WS_HSCROLL) ? createScrollOverlay(edit, ScrollOrientation::Horizontal, visible) : nullptr;
            // The edit's own bar drawing stays under its overlays instead of
            // showing between two overlay paints.
            if (vertical || horizontal)
                SetWindowLongA(edit, GWL_STYLE, LONG(styleOf(edit) | WS_CLIPSIBLINGS));

            // The record is checked and fetched again after the overlays are made, rather than
            // through `list`, so nothing is written to a slot or entry that is gone.
            if (!isValidSlot(slot) || !skinAt(slot).editControls.contains(position))
                return;
            EditEntry& entry = skinAt(slot).editControls.at(position);
            entry.vOverlay = vertical;
            entry.hOverlay = horizontal;
            // Subclassing comes last, so the first message editProc handles finds the overlays
            // already stored in the entry.
            entry.prevProc = subclassControl(edit, slot, position, &editProc);
            setPropInt(edit, kPropTextColor, 0);
        }
    }
    attachComboBoxes(slot, parent);
}

LRESULT CALLBACK editProc(HWND edit, UINT msg, WPARAM wp, LPARAM lp)
{
    int slot = 0, position = 0;
    if (!entryOf(edit, &slot, &position))
        return passOn(edit, msg, wp, lp);
    LRESULT result = handle(edit, slot, position, msg, wp, lp);
    // Stale overlays are refreshed after each message, except while the edit is being destroyed or
    // once it no longer exists; IsWindow matters because handling the message can destroy the
    // edit.
    if (msg != WM_DESTROY && msg != WM_NCDESTROY && IsWindow(edit))
        refreshStaleOverlays(edit);
    return result;
}

void paintEditFrame(HWND edit, std::optional<int> focused, std::optional<int> hovered)
{
    EditEntry* entry = entryOf(edit);
    if (!entry)
        return;
    bool isFocused = focused.value_or(entry->focused) != 0;
    // Every paint keeps the look the mouse gave it: a repaint while the
    // mouse is over the edit draws it hovered, as the screen shows it.
    bool isHovered = hovered.value_or(entry->hovered) != 0;
    RECT window{};
    GetWindowRect(edit, &window);
    // The window size, non-client area included; the canvas covers all of it.
    int w = window.right - window.left, h = window.bottom - window.top;
    RECT client = frameClientRect(edit);
    HDC canvas = makeControlCanvas(edit, RECT{0, 0, w, h});
    if (!canvas)
        return;
    {
        gfx::Graphics g;
        g.fromHdc(canvas);
        // Only the ring around the client area: the edit draws inside it.
        g.setClipRect(0, 0, float(w), float(h), Gdiplus::CombineModeReplace);
        g.setClipRect(float(client.left), float(client.top), float(client.right - client.left),
                      float(client.bottom - client.top), Gdiplus::CombineModeXor);
        g.clear(toArgb(kWhite, 255));
        int kind = borderKind(edit);
        COLORREF skin = engineSettings().skinColor;
        float right = float(w - 1), bottom = float(h - 1);
        // A control of kind 0 gets only the white ring, with no outline.
        if (kind != 0) {
            // The hover look applies only to edged edits, so a flat-bordered edit under the mouse
            // shows its focus or plain outline. For a 200 by 30 window, the outlines run from 0,0
            // over 199 by 29 and from 1,1 over 197 by 27.
            if (isHovered && kind == 2) {
                drawRectangle(g, kWhite, 60, 0, 0, right, bottom);
                drawRectangle(g, skin, 90, 0, 0, right, bottom);
                drawRectangle(g, skin, 180, 1, 1, float(w - 3), float(h - 3));
            } else if (isFocused) {
                drawRectangle(g, skin, 180, 0, 0, right, bottom);
            } else {
                drawRectangle(g, kBlack, 80, 0, 0, right, bottom);
            }
        }
        g.release();
    }
    HDC dc = GetWindowDC(edit);
    // With the client area excluded from the window DC, the blit changes only the ring and leaves
    // the edit's text as it drew it.
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    BitBlt(dc, 0, 0, w, h, canvas, 0, 0, SRCCOPY);
    presentControlImageKeyed(edit, canvas, kMagenta, false);
    ReleaseDC(edit, dc);
    gfx::releaseCachedDc(canvas);
}

} // namespace velkaro::skin
