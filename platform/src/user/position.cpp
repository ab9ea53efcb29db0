// Window position, size, z-order and visibility: SetWindowPos and the
// functions built on it (ShowWindow, MoveWindow, minimize, maximize,
// restore), the non-client frame geometry and the coordinate helpers.
#include "backend/backend.h"
#include "core/last_error.h"
#include "user/draw_target.h"
#include "user/window.h"

#include <algorithm>

namespace vk::user {

namespace {

// Fixed metrics for the non-client frame: caption heights for normal and tool windows, thick and
// dialog frame widths, and the width taken by a scroll bar.
constexpr int kCaption = 19;
constexpr int kSmallCaption = 15;
constexpr int kFrame = 4;
constexpr int kDlgFrame = 3;
constexpr int kScroll = 17;
// A minimized top-level window is parked at this coordinate with the size below; minimized
// children keep their position and take only the size.
constexpr int kMinimizedX = -32000;
constexpr int kMinimizedW = 160;
constexpr int kMinimizedH = 24;

// Sends the backend the whole top-level list in its current order, front first, because reorder
// inserts at the front for HWND_TOP.
void restackBackend()
{
    std::vector<HWND> order;
    for (Window* t : state().topLevels)
        order.push_back(t->hwnd);
    backend().windowsRestacked(order);
}

// Topmost windows stay in front of the others.
void keepTopmostFirst(std::vector<Window*>& list)
{
    // stable_partition keeps the relative order within each group, so even HWND_BOTTOM on a
    // topmost window leaves it ahead of every non-topmost window.
    std::stable_partition(list.begin(), list.end(), [](Window* w) { return (w->exStyle & WS_EX_TOPMOST) != 0; });
}

// Moves w within its sibling list (the parent's children, or the top-levels) and returns true only
// if the resulting order differs from the one before, so callers can skip a backend restack when
// nothing moved.
bool reorder(Window* w, HWND after)
{
    std::vector<Window*>& list = w->parent ? w->parent->children : state().topLevels;
    auto it = std::find(list.begin(), list.end(), w);
    if (it == list.end())
        return false;
    std::vector<Window*> before = list;
    list.erase(it);
    // The three special handles all put w at the front; only top-level windows gain or lose
    // WS_EX_TOPMOST through them, while a child just moves to the front of its siblings.
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        if (!w->parent) {
            if (after == HWND_TOPMOST)
                w->exStyle |= WS_EX_TOPMOST;
            else if (after == HWND_NOTOPMOST)
                w->exStyle &= ~DWORD(WS_EX_TOPMOST);
        }
        list.insert(list.begin(), w);
    } else if (after == HWND_BOTTOM) {
        list.push_back(w);
    } else {
        // An insert-after handle that is not a sibling in this list (or not a window) is treated
        // like HWND_TOP and puts w at the front.
        Window* a = fromHandle(after);
        auto pos = std::find(list.begin(), list.end(), a);
        if (pos == list.end())
            list.insert(list.begin(), w);
        else
            list.insert(pos + 1, w);
    }
    // Top-level order is re-partitioned after every move, so HWND_NOTOPMOST moves w behind all
    // windows that are still topmost.
    if (!w->parent)
        keepTopmostFirst(list);
    return list != before;
}

} // namespace

// Produces per-side border thickness for a style pair. Example: a thick frame with a full caption
// gives t = 4 and a top of 4 + 19 = 23; adding WS_EX_CLIENTEDGE makes t = 6 and the top 25.
void computeNcBorders(DWORD style, DWORD exStyle, RECT& b)
{
    int t = 0;
    if (style & WS_THICKFRAME)
        t = kFrame;
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        t = kDlgFrame;
    else if (style & WS_BORDER)
        t = 1;
    // Edge styles add to whichever frame was chosen above, including to no frame at all.
    if (exStyle & WS_EX_CLIENTEDGE)
        t += 2;
    if (exStyle & WS_EX_STATICEDGE)
        t += 1;
    b = RECT{t, t, t, t};
    // Both caption bits must be set: a style with only WS_BORDER or only WS_DLGFRAME gets no
    // caption height.
    if ((style & WS_CAPTION) == WS_CAPTION)
        b.top += (exStyle & WS_EX_TOOLWINDOW) ? kSmallCaption : kCaption;
}

// Default WM_NCCALCSIZE work: turns the window rect in r into the client rect in place. Example: a
// thick-framed captioned window at 0,0,200,100 becomes 4,23,196,96, and with WS_VSCROLL the right
// edge drops to 179.
void defNcCalcSize(Window* w, RECT& r)
{
    // A minimized window has an empty client area located at the window's top-left corner.
    if (w->minimized()) {
        r.right = r.left;
        r.bottom = r.top;
        return;
    }
    RECT b;
    computeNcBorders(w->style, w->exStyle, b);
    r.left += b.left;
    r.top += b.top;
    r.right -= b.right;
    r.bottom -= b.bottom;
    // Scroll bars are subtracted only when the remaining width or height can hold one, so a tiny
    // window never gets a negative client size from them.
    if ((w->style & WS_VSCROLL) && r.right - r.left >= kScroll)
        r.right -= kScroll;
    if ((w->style & WS_HSCROLL) && r.bottom - r.top >= kScroll)
        r.bottom -= kScroll;
    // The client rect is clamped to zero size rather than inverted when the borders exceed the
    // window.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
}

// Fills the defaults the window sees in WM_GETMINMAXINFO; only the left border width is used, and
// a caption never affects that side.
void defaultMinMax(Window* w, MINMAXINFO& mmi)
{
    RECT b;
    computeNcBorders(w->style & ~DWORD(WS_CAPTION & ~WS_BORDER & ~WS_DLGFRAME), w->exStyle, b);
    int bx = b.left;
    SIZE screen = backend().screenSize();
    RECT work = backend().workArea();
    mmi = MINMAXINFO{};
    // A popup without a full caption may cover the whole screen; every other window maximizes over
    // the work area.
    bool bareePopup = (w->style & WS_POPUP) && (w->style & WS_CAPTION) != WS_CAPTION;
    if (bareePopup) {
        mmi.ptMaxSize = POINT{screen.cx, screen.cy};
        mmi.ptMaxPosition = POINT{0, 0};
    } else {
        // The maximized rect is the work area grown by the border on every side, so the frame lies
        // outside it. Example: work area 0,0,1024,768 with bx = 4 gives a size of 1032 by 776 at
        // -4,-4.
        mmi.ptMaxSize = POINT{work.right - work.left + 2 * bx, work.bottom - work.top + 2 * bx};
        mmi.ptMaxPosition = POINT{work.left - bx, work.top - bx};
    }
    mmi.ptMinTrackSize = POINT{112, 27};
    mmi.ptMaxTrackSize = POINT{screen.cx + 12, screen.cy + 12};
}

// Sends the defaults to the window and returns whatever the handler left in the structure; callers
// must check that the window still exists afterwards, since the handler may destroy it.
MINMAXINFO queryMinMax(Window* w)
{
    MINMAXINFO mmi;
    defaultMinMax(w, mmi);
    MINMAXINFO copy = mmi;
    send(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&copy));
    return copy;
}

// Only windows with a surface are resized, and never while minimized; each dimension is at least 1
// pixel, and the surface is touched only when its size actually differs.
void resizeSurface(Window* w)
{
    if (!w->surface || w->minimized())
        return;
    int cx = std::max<int>(1, w->rect.right - w->rect.left);
    int cy = std::max<int>(1, w->rect.bottom - w->rect.top);
    const Surface& s = w->surface->get();
    if (s.width != cx || s.height != cy)
        w->surface->resize(cx, cy, 0);
}

// Core of every position change. Order: WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, z-order and
// visibility update, backend notification, invalidation, activation, erasing, then
// WM_WINDOWPOSCHANGED and focus or activation hand-off. After each message it re-checks the handle
// and returns false if a handler destroyed the window.
bool setWindowPos(Window* w, HWND after, int x, int y, int cx, int cy, UINT flags)
{
    State& s = state();
    HWND hwnd = w->hwnd;
    // Show and hide requests that would not change the current state are dropped, so showing and
    // hiding below are true only for a real transition.
    if (w->visibleFlag())
        flags &= ~UINT(SWP_SHOWWINDOW);
    else
        flags &= ~UINT(SWP_HIDEWINDOW);
    // Child windows are never activated by a position change.
    if (w->parent)
        flags |= SWP_NOACTIVATE;

    WINDOWPOS wp{hwnd, after, x, y, cx, cy, flags};
    // Fields the caller asked to keep are filled from the current rect, so WM_WINDOWPOSCHANGING
    // sees real values rather than the ignored arguments.
    if (flags & SWP_NOMOVE) {
        wp.x = w->rect.left;
        wp.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        wp.cx = w->rect.right - w->rect.left;
        wp.cy = w->rect.bottom - w->rect.top;
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (!fromHandle(hwnd))
            return false;
    }
    // The handler may have edited wp, including its flags and insert-after handle; everything
    // below uses the edited values.
    flags = wp.flags;
    // Negative sizes become zero instead of producing an inverted rect.
    if (wp.cx < 0)
        wp.cx = 0;
    if (wp.cy < 0)
        wp.cy = 0;

    RECT oldRect = w->rect;
    RECT oldClient = w->clientRect;
    bool wasVisible = isVisible(w);
    RECT newRect{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
    bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
    bool sized = (newRect.right - newRect.left) != (oldRect.right - oldRect.left) ||
                 (newRect.bottom - newRect.top) != (oldRect.bottom - oldRect.top);

    // WM_NCCALCSIZE is sent only on a real move, resize or SWP_FRAMECHANGED; rgrc holds the new
    // window rect, the old window rect and the old client rect, and the handler's rgrc[0] becomes
    // the new client rect.
    if (moved || sized || (flags & SWP_FRAMECHANGED)) {
        w->rect = newRect;
        NCCALCSIZE_PARAMS ncp{};
        ncp.rgrc[0] = newRect;
        ncp.rgrc[1] = oldRect;
        ncp.rgrc[2] = oldClient;
        WINDOWPOS copy = wp;
        ncp.lppos = &copy;
        send(w, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&ncp));
        if (!fromHandle(hwnd))
            return false;
        w->clientRect = ncp.rgrc[0];
        // The handler's client rect is clamped so it is never inverted.
        if (w->clientRect.right < w->clientRect.left)
            w->clientRect.right = w->clientRect.left;
        if (w->clientRect.bottom < w->clientRect.top)
            w->clientRect.bottom = w->clientRect.top;
        // Whatever the handler returned, a minimized window keeps an empty client area at its
        // top-left corner.
        if (w->minimized())
            w->clientRect = RECT{newRect.left, newRect.top, newRect.left, newRect.top};
    }
    bool restacked = false;
    if (!(flags & SWP_NOZORDER))
        restacked = reorder(w, wp.hwndInsertAfter);
    bool showing = flags & SWP_SHOWWINDOW;
    bool hiding = flags & SWP_HIDEWINDOW;
    if (showing)
        w->style |= WS_VISIBLE;
    if (hiding)
        w->style &= ~DWORD(WS_VISIBLE);
    bumpGeometry();

    // Only top-level windows are mirrored to the backend; a move made while minimized is not
    // reported, since the window is parked off-screen.
    if (!w->parent) {
        resizeSurface(w);
        Backend& b = backend();
        if ((moved || sized) && !w->minimized())
            b.windowMoved(hwnd, w->rect);
        if (restacked)
            restackBackend();
        if (showing || hiding)
            b.windowShown(hwnd, showing);
    }
    // From here the flags report what actually happened, so WM_WINDOWPOSCHANGED carries SWP_NOMOVE
    // or SWP_NOSIZE when the rect did not change, even if the caller did not pass them.
    if (!moved)
        flags |= SWP_NOMOVE;
    if (!sized)
        flags |= SWP_NOSIZE;
    wp.flags = flags;

    bool nowVisible = isVisible(w);
    if (!(flags & SWP_NOREDRAW)) {
        // For a child, the parent gets the old rect repainted when the child was visible, plus the
        // new rect on a move, resize or hide, so uncovered parent areas are redrawn.
        if (w->parent && (wasVisible || nowVisible) && (moved || sized || showing || hiding)) {
            Region exposed;
            if (wasVisible)
                exposed.unite(oldRect);
            if (nowVisible && (moved || sized || hiding))
                exposed.unite(w->rect);
            if (!exposed.empty())
                invalidate(w->parent, &exposed, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
        // The window itself is repainted when it appears, changes size or frame, or is a child
        // that moved; a top-level move alone repaints nothing.
        if (nowVisible && (showing || sized || (flags & SWP_FRAMECHANGED) || (moved && w->parent)))
            invalidate(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }

    // Activation on show applies only to top-level windows that are not minimized and whose flags
    // allow it.
    if (showing && !w->parent && !(flags & SWP_NOACTIVATE) && !w->minimized()) {
        activate(w, false);
        if (!fromHandle(hwnd))
            return false;
    }
    // What the change uncovered is erased before WM_WINDOWPOSCHANGED: a
    // top-level window's own frame and background, a child's parent (the
    // child itself is erased when it paints), as Win32 does.
    if (!(flags & SWP_NOREDRAW) && (moved || sized || showing || hiding || (flags & SWP_FRAMECHANGED))) {
        if (!w->parent && nowVisible)
            eraseNow(w, true);
        else if (w->parent && isVisible(w->parent))
            eraseNow(w->parent, false);
        if (!fromHandle(hwnd))
            return false;
    }
    // Nothing changed: the window is not told that it did.
    if (!moved && !sized && !showing && !hiding && !restacked && !(flags & SWP_FRAMECHANGED) &&
        (flags & SWP_NOZORDER) && ((flags & SWP_NOACTIVATE) || w->parent))
        return true;
    // The client area's own changes decide WM_MOVE and WM_SIZE (a new frame
    // moves and sizes it while the window stays put).
    RECT newClient = w->clientRect;
    // Example: adding a caption through SWP_FRAMECHANGED moves the client top down while the
    // window rect stays the same, so SWP_NOCLIENTMOVE is left clear even though SWP_NOMOVE is set.
    if (newClient.left == oldClient.left && newClient.top == oldClient.top)
        wp.flags |= SWP_NOCLIENTMOVE;
    if (newClient.right - newClient.left == oldClient.right - oldClient.left &&
        newClient.bottom - newClient.top == oldClient.bottom - oldClient.top)
        wp.flags |= SWP_NOCLIENTSIZE;

    send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (!fromHandle(hwnd))
        return false;

    // Hiding the active top-level window passes activation on; hiding a child that holds the
    // focus, directly or through a descendant, moves the focus to its parent.
    if (hiding && !w->parent && s.active == hwnd)
        activateNextAfter(w);
    if (hiding && w->parent) {
        Window* f = fromHandle(s.focus);
        if (f && (f == w || isDescendant(w, f)))
            SetFocus(w->parent->hwnd);
    }
    // Mouse-leave tracking is re-checked only for top-level changes and only when no window has
    // capture.
    if (!w->parent && s.capture == nullptr)
        checkMouseLeave();
    return true;
}

namespace {

// Minimizes w; activateIt chooses between activating w and activating the next window, and show
// sends WM_SHOWWINDOW and shows a hidden window.
void minimizeWindow(Window* w, bool activateIt, bool show)
{
    HWND hwnd = w->hwnd;
    // State is saved only on the first minimize: restoreToMaximized records whether to come back
    // maximized, and normalRect is saved only from the normal state, so the rect saved before a
    // maximize survives.
    if (!w->minimized()) {
        w->restoreToMaximized = w->maximized();
        if (!w->maximized())
            w->normalRect = w->rect;
    }
    bool wasVisible = w->visibleFlag();
    if (!wasVisible && show) {
        send(w, WM_SHOWWINDOW, TRUE, 0);
        if (!fromHandle(hwnd))
            return;
    }
    // Style bits are changed before setWindowPos so WM_NCCALCSIZE and the client clamp already see
    // a minimized window.
    w->style = (w->style | WS_MINIMIZE) & ~DWORD(WS_MAXIMIZE);
    if (!w->parent)
        backend().windowIconified(hwnd, true);
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_STATECHANGED;
    if (!wasVisible && show)
        flags |= SWP_SHOWWINDOW;
    int x = w->parent ? w->rect.left : kMinimizedX;
    int y = w->parent ? w->rect.top : kMinimizedX;
    setWindowPos(w, nullptr, x, y, kMinimizedW, kMinimizedH, flags);
    // Children get no activation change from minimizing; the same check returns early if a handler
    // destroyed w.
    if (!fromHandle(hwnd) || w->parent)
        return;
    if (activateIt)
        activate(w, false);
    else
        activateNextAfter(w);
}

// Maximizes w using the rect from queryMinMax, showing it first if hidden; activation, when
// requested, is applied only to top-level windows after the move.
void maximizeWindow(Window* w, bool activateIt)
{
    HWND hwnd = w->hwnd;
    bool wasVisible = w->visibleFlag();
    if (!wasVisible) {
        send(w, WM_SHOWWINDOW, TRUE, 0);
        if (!fromHandle(hwnd))
            return;
    }
    // normalRect is saved only from the normal state; from minimized it keeps the rect saved when
    // minimizing.
    if (!w->minimized() && !w->maximized())
        w->normalRect = w->rect;
    MINMAXINFO mmi = queryMinMax(w);
    if (!fromHandle(hwnd))
        return;
    // The size is capped by the maximum tracking size. Example with the defaults on a 1024 by 768
    // screen: min(1032, 1036) = 1032.
    int cx = std::min(mmi.ptMaxSize.x, mmi.ptMaxTrackSize.x);
    int cy = std::min(mmi.ptMaxSize.y, mmi.ptMaxTrackSize.y);
    bool wasMin = w->minimized();
    w->style = (w->style | WS_MAXIMIZE) & ~DWORD(WS_MINIMIZE);
    if (wasMin && !w->parent)
        backend().windowIconified(hwnd, false);
    UINT flags = SWP_NOZORDER | SWP_FRAMECHANGED | SWP_STATECHANGED | SWP_NOACTIVATE;
    if (!wasVisible)
        flags |= SWP_SHOWWINDOW;
    setWindowPos(w, nullptr, mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, cx, cy, flags);
    if (fromHandle(hwnd) && activateIt && !w->parent)
        activate(w, false);
}

// Returns false if WM_QUERYOPEN returns zero or a handler destroyed w, and true if w was already
// in the normal state, in which case nothing is sent.
bool restoreWindow(Window* w, bool activateIt)
{
    HWND hwnd = w->hwnd;
    if (w->minimized()) {
        if (!send(w, WM_QUERYOPEN, 0, 0))
            return false;
        if (!fromHandle(hwnd))
            return false;
        // A window minimized from maximized goes back to maximized instead of to normalRect.
        if (w->restoreToMaximized) {
            w->style &= ~DWORD(WS_MINIMIZE);
            if (!w->parent)
                backend().windowIconified(hwnd, false);
            maximizeWindow(w, activateIt);
            return true;
        }
        w->style &= ~DWORD(WS_MINIMIZE);
        if (!w->parent)
            backend().windowIconified(hwnd, false);
    } else if (w->maximized()) {
        w->style &= ~DWORD(WS_MAXIMIZE);
    } else {
        return true;
    }
    // normalRect is used as a whole; restoring from maximized sends w back to the rect saved
    // before maximizing.
    RECT r = w->normalRect;
    UINT flags = SWP_NOZORDER | SWP_FRAMECHANGED | SWP_STATECHANGED | SWP_NOACTIVATE;
    if (!w->visibleFlag()) {
        send(w, WM_SHOWWINDOW, TRUE, 0);
        if (!fromHandle(hwnd))
            return false;
        flags |= SWP_SHOWWINDOW;
    }
    setWindowPos(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
    if (fromHandle(hwnd) && activateIt && !w->parent)
        activate(w, false);
    return true;
}

} // namespace

} // namespace vk::user

using namespace vk;
using namespace vk::user;

namespace {

// The desktop handle stands for the whole screen in the rect and coordinate functions below.
bool isDesktop(HWND h) { return h == GetDesktopWindow(); }

RECT screenRect()
{
    SIZE s = backend().screenSize();
    return RECT{0, 0, s.cx, s.cy};
}

} // namespace

extern "C" {

// Public entry point; an insert-after equal to hwnd itself means no z-order change.
BOOL WINAPI SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags)
{
    Window* w = checked(hwnd);
    if (!w)
        return FALSE;
    if (after == hwnd)
        flags |= SWP_NOZORDER;
    bool ok;
    // sendDepth stays raised while the internal call and its messages run; freeGraveyardIfIdle is
    // called only after it drops back.
    ++state().sendDepth;
    ok = setWindowPos(w, after, x, y, cx, cy, flags);
    --state().sendDepth;
    freeGraveyardIfIdle();
    return ok ? TRUE : FALSE;
}

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint)
{
    // repaint FALSE maps to SWP_NOREDRAW; the z-order and activation are always left alone.
    return SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Returns whether the window was visible before the call, not whether the command succeeded.
BOOL WINAPI ShowWindow(HWND hwnd, int cmd)
{
    Window* w = checked(hwnd);
    if (!w)
        return FALSE;
    State& s = state();
    BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    ++s.sendDepth;
    // Shows a hidden window with WM_SHOWWINDOW and a show that raises top-level windows to the
    // front, while children keep their place in z-order; an already visible top-level window is
    // only activated, if requested.
    auto showPlain = [&](bool activateIt) {
        if (!w->visibleFlag()) {
            send(w, WM_SHOWWINDOW, TRUE, 0);
            if (!fromHandle(hwnd))
                return;
            setWindowPos(w, HWND_TOP, 0, 0, 0, 0,
                         SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | (activateIt ? 0 : SWP_NOACTIVATE) |
                             (w->parent ? SWP_NOZORDER : 0));
        } else if (activateIt && !w->parent) {
            activate(w, false);
        }
    };
    switch (cmd) {
    case SW_HIDE:
        if (w->visibleFlag()) {
            send(w, WM_SHOWWINDOW, FALSE, 0);
            if (fromHandle(hwnd))
                setWindowPos(w, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        // Restoring first means SW_SHOWNORMAL on a minimized or maximized window ends in the
        // normal rect; showPlain then covers a window that was still hidden.
        if (w->minimized() || w->maximized())
            restoreWindow(w, true);
        if (fromHandle(hwnd))
            showPlain(true);
        break;
    case SW_SHOWNOACTIVATE:
        if (w->minimized() || w->maximized())
            restoreWindow(w, false);
        if (fromHandle(hwnd))
            showPlain(false);
        break;
    case SW_SHOW:
        showPlain(true);
        break;
    case SW_SHOWNA:
        showPlain(false);
        break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        minimizeWindow(w, false, true);
        break;
    case SW_SHOWMINIMIZED:
        minimizeWindow(w, true, true);
        break;
    case SW_SHOWMAXIMIZED:
        maximizeWindow(w, true);
        break;
    // An unknown command undoes the depth increment itself because it skips the common exit below.
    default:
        --s.sendDepth;
        return failWith(ERROR_INVALID_SHOWWIN_COMMAND, FALSE);
    }
    --s.sendDepth;
    freeGraveyardIfIdle();
    return wasVisible;
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT r)
{
    if (!r)
        return failWith(ERROR_INVALID_PARAMETER, FALSE);
    // The desktop reports the full screen rect, as given by the backend.
    if (isDesktop(hwnd)) {
        *r = screenRect();
        return TRUE;
    }
    Window* w = checked(hwnd);
    if (!w)
        return FALSE;
    *r = windowRectOnScreen(w);
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT r)
{
    if (!r)
        return failWith(ERROR_INVALID_PARAMETER, FALSE);
    if (isDesktop(hwnd)) {
        *r = screenRect();
        return TRUE;
    }
    Window* w = checked(hwnd);
    if (!w)
        return FALSE;
    *r = RECT{0, 0, w->clientRect.right - w->clientRect.left, w->clientRect.bottom - w->clientRect.top};
    return TRUE;
}

BOOL WINAPI GetWindowInfo(HWND hwnd, PWINDOWINFO info)
{
    Window* w = checked(hwnd);
    if (!w)
        return FALSE;
    // The handle is validated before the structure, so an invalid handle fails first even when
    // info is null.
    if (!info || info->cbSize != sizeof(WINDOWINFO))
        return failWith(ERROR_INVALID_PARAMETER, FALSE);
    info->rcWindow = windowRectOnScreen(w);
    info->rcClient = clientRectOnScreen(w);
    info->dwStyle = w->style;
    info->dwExStyle = w->exStyle;
    // Only the active window reports WS_ACTIVECAPTION.
    info->dwWindowStatus = state().active == hwnd ? WS_ACTIVECAPTION : 0;
    RECT b;
    computeNcBorders(w->style & ~DWORD(WS_CAPTION & ~WS_BORDER & ~WS_DLGFRAME), w->exStyle, b);
    info->cxWindowBorders = UINT(b.left);
    info->cyWindowBorders = UINT(b.left);
    info->atomWindowType = w->cls->atom;
    info->wCreatorVersion = 0x0500;
    return TRUE;
}

BOOL WINAPI GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* p)
{
    Window* w = checked(hwnd);
    if (!w)
        return FALSE;
    if (!p)
        return failWith(ERROR_INVALID_PARAMETER, FALSE);
    p->length = sizeof(*p);
    // Minimized and maximized positions are not tracked and are reported as -1,-1.
    p->flags = w->restoreToMaximized ? WPF_RESTORETOMAXIMIZED : 0;
    p->showCmd = w->minimized() ? SW_SHOWMINIMIZED : w->maximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    p->ptMinPosition = POINT{-1, -1};
    p->ptMaxPosition = POINT{-1, -1};
    // While minimized or maximized, the normal rect is the saved one; otherwise it is the current
    // rect.
    p->rcNormalPosition = (w->minimized() || w->maximized()) ? w->normalRect : w->rect;
    return TRUE;
}

BOOL WINAPI SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* p)
{
    Window* w = checked(hwnd);
    if (!w)
        return FALSE;
    if (!p)
        return failWith(ERROR_INVALID_PARAMETER, FALSE);
    RECT r = p->rcNormalPosition;
    // In a minimized or maximized state the new normal rect is only stored and takes effect on
    // restore; otherwise the window is moved to it at once.
    if (w->minimized() || w->maximized())
        w->normalRect = r;
    else
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(hwnd, int(p->showCmd));
    return TRUE;
}

// Grows a client rect to the window rect for the given styles; a menu adds 19 to the top. Example:
// 0,0,200,100 with a thick frame and caption becomes -4,-23,204,104.
BOOL WINAPI AdjustWindowRectEx(LPRECT r, DWORD style, BOOL menu, DWORD exStyle)
{
    if (!r)
        return failWith(ERROR_INVALID_PARAMETER, FALSE);
    RECT b;
    computeNcBorders(style, exStyle, b);
    r->left -= b.left;
    r->top -= b.top + (menu ? 19 : 0);
    r->right += b.right;
    r->bottom += b.bottom;
    return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT r, DWORD style, BOOL menu) { return AdjustWindowRectEx(r, style, menu, 0); }

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT p)
{
    if (!p)
        return failWith(ERROR_INVALID_PARAMETER, FALSE);
    // The desktop's client origin is the screen origin, so points pass through unchanged.
    if (isDesktop(hwnd))
        return TRUE;
    Window* w = checked(hwnd);
    if (!w)
        return FALSE;
    POINT o = clientOriginOnScreen(w);
    p->x += o.x;
    p->y += o.y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT p)
{
    if (!p)
        return failWith(ERROR_INVALID_PARAMETER, FALSE);
    if (isDesktop(hwnd))
        return TRUE;
    Window* w = checked(hwnd);
    if (!w)
        return FALSE;
    POINT o = clientOriginOnScreen(w);
    p->x -= o.x;
    p->y -= o.y;
    return TRUE;
}

// A null or desktop handle on either side means screen coordinates, with origin 0,0.
int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count)
{
    POINT a{0, 0}, b{0, 0};
    if (from && !isDesktop(from)) {
        Window* w = checked(from);
        if (!w)
            return 0;
        a = clientOriginOnScreen(w);
    }
    if (to && !isDesktop(to)) {
        Window* w = checked(to);
        if (!w)
            return 0;
        b = clientOriginOnScreen(w);
    }
    int dx = a.x - b.x, dy = a.y - b.y;
    // The error is cleared first so a caller can tell a zero result from equal origins apart from
    // a failure.
    SetLastError(0);
    if (pts)
        for (UINT i = 0; i < count; ++i) {
            pts[i].x += dx;
            pts[i].y += dy;
        }
    // The low word holds the horizontal offset and the high word the vertical one, each truncated
    // to 16 bits. Example: origins 100,50 and 30,20 give dx = 70, dy = 30, returning 70 | (30 <<
    // 16); dx = -5 is stored as 0xFFFB.
    return int((uint32_t(uint16_t(dx))) | (uint32_t(uint16_t(dy)) << 16));
}

// pt is in the parent's client coordinates: outside the client area the result is null, the first
// child in the children list whose rect contains pt wins, and the parent is returned when none
// matches.
HWND WINAPI ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags)
{
    Window* p = checked(parent);
    if (!p)
        return nullptr;
    RECT client{0, 0, p->clientRect.right - p->clientRect.left, p->clientRect.bottom - p->clientRect.top};
    if (!PtInRect(&client, pt))
        return nullptr;
    for (Window* c : p->children) {
        if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE))
            continue;
        if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED))
            continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT))
            continue;
        if (PtInRect(&c->rect, pt))
            return c->hwnd;
    }
    return parent;
}

HWND WINAPI ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, CWP_ALL); }

HWND WINAPI RealChildWindowFromPoint(HWND parent, POINT pt)
{
    // Skips invisible and transparent children but not disabled ones.
    return ChildWindowFromPointEx(parent, pt, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
}

BOOL WINAPI SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw)
{
    Window* w = checked(hwnd);
    if (!w)
        return FALSE;
    // The region is copied and the caller's handle deleted, so the caller must not use it
    // afterwards; a null handle removes the window region.
    if (rgn) {
        Region* r = gdi::regionObject(rgn);
        if (!r)
            return failWith(ERROR_INVALID_HANDLE, FALSE);
        w->windowRgn = std::make_unique<Region>(*r);
        // The system owns the region from now on.
        DeleteObject(rgn);
    } else {
        w->windowRgn.reset();
    }
    bumpGeometry();
    if (!w->parent)
        backend().windowRegion(hwnd, w->windowRgn.get());
    // With redraw, the window is repainted and, for a child, the part of the parent under its rect
    // as well.
    if (redraw && isVisible(w)) {
        invalidate(w, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        if (w->parent) {
            Region r(w->rect);
            invalidate(w->parent, &r, RDW_INVALIDATE | RDW_ERASE);
        }
    }
    return TRUE;
}

// Copies the window region into the caller's region and returns its complexity, or ERROR when
// either the window or the target region is invalid or no region is set.
int WINAPI GetWindowRgn(HWND hwnd, HRGN rgn)
{
    Window* w = checked(hwnd);
    if (!w)
        return ERROR;
    if (!w->windowRgn)
        return ERROR;
    Region* out = gdi::regionObject(rgn);
    if (!out)
        return ERROR;
    *out = *w->windowRgn;
    return gdi::regionComplexity(*out);
}

// Reports the region's bounding box; the rect is untouched when no region is set.
int WINAPI GetWindowRgnBox(HWND hwnd, LPRECT r)
{
    Window* w = checked(hwnd);
    if (!w || !r || !w->windowRgn)
        return ERROR;
    *r = w->windowRgn->bounds();
    return gdi::regionComplexity(*w->windowRgn);
}

} // extern "C"
