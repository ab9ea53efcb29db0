/*
 * Runs the window procedure that attached top-level windows are subclassed with, and the teardown
 * that undoes an attachment. skinnedWindowProc finds the window's record through the slot number
 * stored in its list-id property. It updates that record's flags (minimized, maximized, sizing,
 * hover, repaint) for each message and calls the painting, caption-button and move/size helpers.
 * It then hands the message to the previous procedure saved in the window's properties. Because
 * windows and their controls carry slot numbers as properties, detachWindow writes the current
 * numbers back to every remaining window after it removes a slot.
 */
#include "skin/frame/window_proc.h"

#include "skin/controls/push_buttons.h"
#include "skin/core/attach.h"
#include "skin/core/child_windows.h"
#include "skin/core/engine.h"
#include "skin/core/properties.h"
#include "skin/core/registry.h"
#include "skin/core/trim.h"
#include "skin/frame/caption_buttons.h"
#include "skin/frame/move_size.h"
#include "skin/frame/render_frame.h"

#include <velkaro/gfx/dc_cache.h>

#include <commctrl.h>

#include <cstring>
#include <string>

namespace velkaro::skin {

namespace {

// The window handle itself is the timer id, so each window's fade timer is distinct and WM_TIMER
// recognises it by comparing wParam with the same value.
UINT_PTR fadeTimerId(HWND hwnd) { return reinterpret_cast<UINT_PTR>(hwnd); }

LRESULT passOn(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // The procedure saved under kPropPrevProc handles the message; when none is saved, the system
    // default does.
    WNDPROC previous = propProc(hwnd, kPropPrevProc);
    if (!previous)
        return DefWindowProcA(hwnd, msg, wp, lp);
    return CallWindowProcA(previous, hwnd, msg, wp, lp);
}

// The record of the window this procedure runs for. Only attached windows
// get this procedure, but a message can still arrive after a failed
// attach; then the window is treated as the system's.
WindowSkin* recordOf(HWND hwnd, int& slot)
{
    // The slot is trusted only when it is in range and the record there names this window;
    // otherwise the caller passes the message on untouched.
    slot = propInt(hwnd, kPropListId);
    if (!isValidSlot(slot) || skinAt(slot).hwnd != hwnd)
        return nullptr;
    return &skinAt(slot);
}

// GDI order matters: the original bitmap is selected back before the band bitmap is deleted, then
// the DC goes. A null DC means the band was never built, and nulling it makes a second call do
// nothing.
void freeBand(HDC& dc, HBITMAP old, HBITMAP bitmap)
{
    if (!dc)
        return;
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    dc = nullptr;
}

// Writes the slot into the given property of every entry that still has a window; entries whose
// handle is zero are skipped.
template <class List>
void renumber(List& list, const char* property, int slot)
{
    list.forEach([&](int, auto& entry) {
        if (entry.hwnd)
            setPropInt(entry.hwnd, property, slot);
    });
}

// The scroll-bar overlays of edit and list entries carry their owner's slot
// as well; an overlay that has gone is 0 in its entry.
template <class List>
void renumberOverlays(List& list, int slot)
{
    list.forEach([&](int, auto& entry) {
        for (HWND overlay : {entry.vOverlay, entry.hOverlay})
            if (overlay)
                setPropInt(overlay, kPropOwnerSlot, slot);
    });
}

// There are three paths. A minimized window only validates. A pending full repaint re-renders the
// whole frame. Otherwise the cached frame is copied to the paint DC.
void onPaint(HWND hwnd, int slot)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    WindowSkin& skin = skinAt(slot);
    if (skin.minimized == 1) {
        skin.needsFullRepaint = 0;
        EndPaint(hwnd, &ps);
        return;
    }
    if (skin.needsFullRepaint == 1) {
        renderFrame(slot, nullptr, true);
        WindowSkin& again = skinAt(slot);
        // Only after a restore from minimize are the visible entries whose class is the list-view
        // class invalidated, so they repaint over the new frame.
        if (again.restoredFromMinimize == 1) {
            again.restoredFromMinimize = 0;
            again.listControls.forEach([](int, ListControlEntry& e) {
                char name[32] = {};
                if (e.hwnd && IsWindowVisible(e.hwnd) && GetClassNameA(e.hwnd, name, sizeof name) &&
                    !std::strcmp(name, WC_LISTVIEWA))
                    InvalidateRect(e.hwnd, nullptr, TRUE);
            });
        }
        EndPaint(hwnd, &ps);
        // Clearing both flags lets a later WM_ERASEBKGND during a full repaint draw from the
        // composite again.
        again.backgroundErased = 0;
        again.shownPaintDone = 0;
        return;
    }
    copyFrameToWindow(slot, dc);
    invalidateTransparentChildren(hwnd);
    skinAt(slot).needsFullRepaint = 0;
    // The copy released the paint DC; end the paint without releasing again.
    ps.hdc = nullptr;
    EndPaint(hwnd, &ps);
}

void onMouseMove(HWND hwnd, int slot, LPARAM lp)
{
    WindowSkin& skin = skinAt(slot);
    RECT client;
    GetClientRect(hwnd, &client);
    // Hover and leave tracking is requested only while mouseTracked is 0. WM_MOUSEHOVER sets it
    // and WM_MOUSELEAVE clears it, so tracking is renewed after each leave. A 1 ms hover time
    // makes the hover arrive almost at once.
    if (skin.mouseTracked == 0) {
        TRACKMOUSEEVENT tme{};
        tme.cbSize = sizeof tme;
        tme.dwFlags = TME_HOVER | TME_LEAVE;
        tme.hwndTrack = hwnd;
        tme.dwHoverTime = 1;
        TrackMouseEvent(&tme);
    }
    if (skin.captionInteractive == 0)
        return;
    // The 20 ms fade timer starts when the pointer enters the caption button strip. Leaving the
    // strip only clears the flag, so a later entry can start the timer again.
    if (pointInButtonStrip(slot, lp)) {
        if (skin.fadeTimerOn == 0) {
            SetTimer(hwnd, fadeTimerId(hwnd), 20, nullptr);
            skin.fadeTimerOn = 1;
        }
    } else {
        skin.fadeTimerOn = 0;
    }
    // The casts to short keep positions left of or above the client origin negative instead of
    // large.
    hotButton = captionButtonAt(slot, short(LOWORD(lp)), short(HIWORD(lp)));
    hoverBookkeeping(slot);
    skinAt(slot).hotCaptionButton = hotButton;
    if (skinAt(slot).maximized == 0)
        updateSizingCursor(slot, lp, client);
}

void onLeftButtonDown(HWND hwnd, int slot, LPARAM lp)
{
    RECT client;
    GetClientRect(hwnd, &client);
    WindowSkin& skin = skinAt(slot);
    skin.fadeIn.button = 0;
    if (skin.captionInteractive == 0)
        return;
    // Moving and sizing start only from the normal state. The slot is checked afterwards because
    // that loop can end with the window gone.
    if (skin.maximized == 0 && skin.minimized == 0)
        beginMoveOrSize(slot, lp, client);
    // The move or size loop may have destroyed the window.
    if (!isValidSlot(slot) || skinAt(slot).hwnd != hwnd)
        return;
    hotButton = captionButtonAt(slot, short(LOWORD(lp)), short(HIWORD(lp)));
    // Only a positive index is a button; the pressed look is drawn now, and the action waits for
    // WM_LBUTTONUP.
    if (hotButton > 0)
        drawCaptionButton(slot, hotButton, nullptr, false, true, 0);
}

void onWindowPosChanged(HWND hwnd, int slot)
{
    WindowSkin& skin = skinAt(slot);
    RECT client;
    GetClientRect(hwnd, &client);
    // A client area exactly the screen's size, on a window with a maximize button, is shrunk to
    // the work-area size and flagged maximized. SetWindowPos sends WM_WINDOWPOSCHANGED again, and
    // that nested pass no longer matches the screen size unless the two sizes are equal.
    if (skin.showMaximizeButton == 1 && client.right == GetSystemMetrics(SM_CXSCREEN) &&
        client.bottom == GetSystemMetrics(SM_CYSCREEN)) {
        SIZE area = workAreaSize(true);
        skin.maximized = 1;
        SetWindowPos(hwnd, nullptr, 0, 0, area.cx, area.cy, SWP_NOZORDER | SWP_NOOWNERZORDER);
    }
    // The nested SetWindowPos can run other handlers, so the record is checked again before the
    // buttons and status bar are laid out.
    if (!isValidSlot(slot) || skinAt(slot).hwnd != hwnd)
        return;
    layoutCaptionButtons(slot);
    if (skinAt(slot).statusBarHeight > 0)
        layoutStatusBar(slot);
}

} // namespace

void detachWindow(HWND window)
{
    SkinRegistry& registry = skinRegistry();
    int slot = findSkinSlot(window);
    // Only a positive slot is torn down; for any other result, only the renumbering below runs.
    if (slot > 0) {
        WindowSkin& skin = registry.at(slot);
        if (skin.frameDc) {
            // The frame bitmap and the bitmap it replaced are kept as window properties, not in
            // the record, so they are read back from the window here.
            SelectObject(skin.frameDc, GetPropA(window, kPropFrameOldBitmap));
            DeleteObject(static_cast<HGDIOBJ>(GetPropA(window, kPropFrameBitmap)));
            DeleteDC(skin.frameDc);
            skin.frameDc = nullptr;
        }
        RemovePropA(window, kPropFrameOldBitmap);
        RemovePropA(window, kPropFrameBitmap);
        freeBand(skin.captionDc, skin.captionDcOldBitmap, skin.captionDcBitmap);
        freeBand(skin.statusDc, skin.statusDcOldBitmap, skin.statusDcBitmap);
        gfx::releaseCachedDc(skin.compositeDc);
        skin.compositeDc = nullptr;
        // Putting back the procedure saved at attach makes later messages bypass
        // skinnedWindowProc.
        SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(propProc(window, kPropPrevProc)));
        registry.removeAt(slot);
    }
    // Removing a slot can change the numbers of later records, so each remaining window and its
    // controls get their current slot rewritten. If the record at 3 moves to 2, its window,
    // controls and scroll overlays then all carry 2.
    registry.forEach([](int n, WindowSkin& skin) {
        setPropInt(skin.hwnd, kPropListId, n);
        renumber(skin.listControls, kPropOwnerSlot, n);
        renumberOverlays(skin.listControls, n);
        renumber(skin.buttons, kPropOwnerSlot, n);
        renumber(skin.editControls, kPropOwnerSlot, n);
        renumberOverlays(skin.editControls, n);
        renumber(skin.comboControls, kPropOwnerSlot, n);
        renumber(skin.headers, kPropOwnerSlot, n);
        renumber(skin.upDowns, kPropOwnerSlot, n);
        renumber(skin.trackBars, kPropOwnerSlot, n);
        renumber(skin.progressBars, kPropOwnerSlot, n);
        renumber(skin.containers, kPropOwnerSlot, n);
        // Toolbars keep their owner under a property name of their own.
        renumber(skin.toolbars, kPropToolbarOwnerSlot, n);
    });
}

LRESULT CALLBACK skinnedWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    int slot = 0;
    // A window without a valid record gets every message passed on unchanged.
    WindowSkin* skin = recordOf(hwnd, slot);
    if (!skin)
        return passOn(hwnd, msg, wp, lp);

    switch (msg) {
    case WM_SIZE:
        if (skin->minimized == 0)
            markControlsStale(hwnd);
        // The buttons move; the hover starts again from the plain look.
        skin->hotCaptionButton = 0;
        skin->captionButtons.forEach([](int, CaptionButton& b) { b.shownAlpha = b.shownPressed = 0; });
        // The first WM_SIZE after the engine starts schedules no full repaint and clears the
        // engine-wide flag, so only that one size is skipped.
        if (engineSettings().firstSizePending == 1) {
            skin->needsFullRepaint = 0;
            engineSettings().firstSizePending = 0;
        } else {
            skin->needsFullRepaint = 1;
        }
        break;
    case WM_ACTIVATE:
        // Any positive activation state, including click activation, counts as active.
        skin->active = LONG(wp) >= 1 ? 1 : 0;
        break;
    case WM_SETTEXT:
        if (skin->showCaptionText && skin->captionInteractive && lp) {
            std::string title(reinterpret_cast<const char*>(lp));
            drawCaptionTitle(slot, nullptr, false, title);
        }
        break;
    case WM_PAINT:
        onPaint(hwnd, slot);
        // onPaint has already ended the paint, and the previous procedure is not called for
        // WM_PAINT.
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_QUIT:
        shutdownGdiplus(engineSettings().quitGdiplusToken);
        break;
    case WM_QUERYOPEN:
        skin->minimized = 0;
        skin->restoredFromMinimize = 1;
        break;
    case WM_ERASEBKGND:
        // Returning 1 reports the background erased, so the system fills nothing. The composite is
        // drawn only once per full-repaint cycle, and never while sizing.
        SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
        if (skin->needsFullRepaint == 1 && skin->sizing == 0 && skin->compositeDc && skin->shownPaintDone == 0 &&
            skin->backgroundErased == 0) {
            repaintFromComposite(hwnd, false, true, nullptr);
            skinAt(slot).backgroundErased = 1;
        }
        return 1;
    case WM_SHOWWINDOW:
        // Only a show while wasHidden is 0 renders here. After a hide, wasHidden stays 1, so later
        // shows take the else branch and leave painting to WM_PAINT.
        if (wp == 1 && skin->wasHidden == 0) {
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            renderFrame(slot, nullptr, true);
            EndPaint(hwnd, &ps);
            WindowSkin& again = skinAt(slot);
            again.shownPaintDone = 1;
            again.needsFullRepaint = 0;
            again.wasHidden = 0;
        } else {
            skin->wasHidden = 1;
            skin->shownPaintDone = 0;
        }
        break;
    case WM_ACTIVATEAPP:
        if (wp == 0) {
            skin->active = 0;
            // Losing activation to another application clears the active flag and trims the
            // process's working set.
            trimWorkingSet();
        } else if (wp == 1) {
            skin->active = 1;
        }
        break;
    case WM_GETMINMAXINFO:
        if (auto* info = reinterpret_cast<MINMAXINFO*>(lp)) {
            info->ptMinTrackSize = {skin->minTrackWidth, skin->minTrackHeight};
            // A maximized window may track up to the work-area size; otherwise the record's own
            // limits apply.
            if (skin->maximized == 1) {
                SIZE area = workAreaSize();
                info->ptMaxTrackSize = {area.cx, area.cy};
            } else {
                info->ptMaxTrackSize = {skin->maxTrackWidth, skin->maxTrackHeight};
            }
        }
        break;
    case WM_WINDOWPOSCHANGED:
        onWindowPosChanged(hwnd, slot);
        break;
    case WM_DRAWITEM:
        if (lp) {
            DRAWITEMSTRUCT item;
            // The structure is copied out of lParam, so dispatchOwnerDraw works on a local copy.
            std::memcpy(&item, reinterpret_cast<const void*>(lp), sizeof item);
            dispatchOwnerDraw(slot, item);
        }
        break;
    case WM_NOTIFY:
        if (lp) {
            NMHDR header;
            std::memcpy(&header, reinterpret_cast<const void*>(lp), sizeof header);
            // For these two notification codes, the sending control is repainted in full.
            if (int(header.code) == -406 || int(header.code) == -405)
                InvalidateRect(header.hwndFrom, nullptr, TRUE);
        }
        break;
    case WM_NCDESTROY:
        // Teardown runs here, and the message goes straight to the previous procedure, skipping
        // the common tail.
        detachWindow(hwnd);
        KillTimer(hwnd, fadeTimerId(hwnd));
        return passOn(hwnd, msg, wp, lp);
    case WM_SYSCOMMAND:
        if (wp == SC_MAXIMIZE) {
            skin->maximized = 1;
            skin->needsFullRepaint = 1;
        } else if (wp == SC_RESTORE) {
            skin->needsFullRepaint = 1;
            skin->minimized = 0;
        } else if (wp == SC_MINIMIZE) {
            skin->needsFullRepaint = 1;
            skin->minimized = 1;
        }
        break;
    case WM_TIMER:
        // Only this window's fade timer drives fadeStep; any other timer is passed on.
        if (wp == fadeTimerId(hwnd))
            fadeStep(slot);
        break;
    case WM_MOUSEMOVE:
        onMouseMove(hwnd, slot, lp);
        break;
    case WM_LBUTTONDOWN:
        onLeftButtonDown(hwnd, slot, lp);
        break;
    case WM_LBUTTONUP:
        // The button under the release, found again: the one a move found
        // last may be long gone (the mouse left over a child or a drop-down
        // list, and this release ends a press elsewhere), and a release on
        // the client area must close nothing.
        if (skin->captionInteractive) {
            hotButton = captionButtonAt(slot, short(LOWORD(lp)), short(HIWORD(lp)));
            // The upper bound keeps the index within the caption button list.
            if (hotButton > 0 && hotButton <= skin->captionButtons.count())
                performCaptionButtonAction(slot, hotButton);
        }
        break;
    case WM_LBUTTONDBLCLK:
        // A double click at or above the caption height on a resizable window acts as a click on
        // the maximize button, when there is one.
        if (short(HIWORD(lp)) <= skin->captionHeight && skin->resizable)
            if (int n = findMaximizeButton(slot))
                performCaptionButtonAction(slot, n);
        break;
    case WM_SIZING:
        // The sizing flag stops WM_ERASEBKGND from drawing the composite until WM_EXITSIZEMOVE
        // clears it.
        skin->sizing = 1;
        break;
    case WM_MOVING:
        skin->moving = 1;
        break;
    case WM_EXITSIZEMOVE:
        skin->moving = 0;
        skin->sizing = 0;
        break;
    case WM_MOUSEHOVER:
        skin->mouseTracked = 1;
        break;
    case WM_MOUSELEAVE:
        skin->mouseTracked = 0;
        // Hover bookkeeping is undone only when a caption button was lit on an interactive
        // caption.
        if (skin->hotCaptionButton >= 1 && skin->captionInteractive)
            leaveBookkeeping(slot);
        break;
    default:
        break;
    }
    // Handlers may have run nested loops that destroyed the window.
    if (!IsWindow(hwnd))
        return 0;
    // Every message that was not returned early still reaches the window's previous procedure.
    return passOn(hwnd, msg, wp, lp);
}

} // namespace velkaro::skin
