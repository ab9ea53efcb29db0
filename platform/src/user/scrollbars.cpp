// Scroll bars: the non-client bars of WS_VSCROLL/WS_HSCROLL windows and the
// "ScrollBar" control (SB_CTL). One geometry function serves drawing, hit
// testing, GetScrollBarInfo and tracking, so what is drawn is what is hit.
#include "core/last_error.h"
#include "user/classes.h"
#include "user/cursors.h"
#include "user/nc_layout.h"
#include "user/window.h"

#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <memory>

namespace vk::user {

namespace {

// Scroll state of one bar: min..max is the range, page the visible span, pos the committed
// position and trackPos the position the thumb follows while it is dragged.
struct Bar {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    UINT disabled = ESB_ENABLE_BOTH; // ESB_DISABLE_* arrows
    int pressed = -1;                // rgstate index pressed while tracking
    // Set only inside trackBar's loop; drawing and GetScrollInfo read trackPos and pressed only
    // while it is set.
    bool tracking = false;
};

struct Bars {
    // Indexed directly by the SB_HORZ, SB_VERT and SB_CTL values; created lazily and kept in
    // Window::scrollBars as a type-erased shared pointer.
    Bar bar[3]; // SB_HORZ, SB_VERT, SB_CTL
};

// With create false, a window that never had scroll state yields null, and callers fall back to a
// default Bar (range 0..100, no page).
Bars* barsOf(Window* w, bool create)
{
    if (!w)
        return nullptr;
    if (!w->scrollBars && create)
        w->scrollBars = std::make_shared<Bars>();
    return static_cast<Bars*>(w->scrollBars.get());
}

bool isControl(Window* w)
{
    // The class name compare ignores case.
    return w && w->cls && lstrcmpiA(w->cls->name.c_str(), "ScrollBar") == 0;
}

// The bar's parts along its length, relative to its start.
struct Geometry {
    RECT rect{};   // window coordinates of the window that holds the bar
    bool vertical = true;
    // length and arrow are measured along the bar; thick, computed in geometry, is measured across
    // it.
    int length = 0;
    int arrow = 0;
    int thumbTop = 0;    // 0 and 0 when there is no thumb
    int thumbBottom = 0;
    bool visible = false;
};

// Number of positions past min: max - min - (page - 1), with page 0 treated like page 1. Example:
// min 0, max 99, page 10 gives 90, so pos runs 0..90; page 0 gives 99. Negative results become 0
// and huge ones are capped at INT_MAX.
int posRange(const Bar& b)
{
    long long r = (long long)b.max - b.min - std::max<long long>((long long)b.page - 1, 0);
    return r > 0 ? int(std::min<long long>(r, 0x7fffffff)) : 0;
}

// A bar with nothing to scroll draws inactive arrows, gets no thumb and refuses tracking.
bool scrollable(const Bar& b) { return posRange(b) > 0; }

// The single source of bar layout for drawing, hit testing, tracking and GetScrollBarInfo.
// thumbTop and thumbBottom stay 0 when the bar is disabled, cannot scroll, or is too short for its
// thumb.
Geometry geometry(Window* w, int which)
{
    Geometry g;
    Bars* bs = barsOf(w, false);
    Bar def;
    const Bar& b = bs ? bs->bar[which] : def;
    if (which == SB_CTL) {
        // A control bar fills its whole window; its direction comes from SBS_VERT.
        g.rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
        g.vertical = (w->style & SBS_VERT) != 0;
        g.visible = true;
    } else {
        NcLayout l = ncLayout(w);
        g.rect = which == SB_VERT ? l.vscroll : l.hscroll;
        g.vertical = which == SB_VERT;
        // A non-client bar counts as visible only when its style bit is set and the layout gave it
        // room.
        g.visible = !IsRectEmpty(&g.rect) && (w->style & (which == SB_VERT ? WS_VSCROLL : WS_HSCROLL));
    }
    int thick = g.vertical ? g.rect.right - g.rect.left : g.rect.bottom - g.rect.top;
    g.length = g.vertical ? g.rect.bottom - g.rect.top : g.rect.right - g.rect.left;
    if (g.length <= 0 || thick <= 0)
        return g;
    // Arrows are as long as the bar is thick, unless the bar is shorter than two of them, when
    // each takes half the length.
    g.arrow = g.length < 2 * thick ? g.length / 2 : thick;
    if (which != SB_CTL)
        g.arrow = std::min(g.arrow, GetSystemMetrics(g.vertical ? SM_CYVSCROLL : SM_CXHSCROLL));
    int track = g.length - 2 * g.arrow;
    if ((b.disabled & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH || !scrollable(b) || (w->style & WS_DISABLED))
        return g;
    long long range = (long long)b.max - b.min + 1;
    int minThumb = 8;
    // With a page the thumb is proportional, track * page / (max - min + 1), at least 8 pixels.
    // Example: length 200 and thickness 16 give arrows of 16 and a track of 168; range 0..99 with
    // page 10 gives a 16-pixel thumb. Without a page the thumb takes the system metric size.
    int thumb = b.page ? int(std::max<long long>((long long)track * b.page / range, minThumb))
                       : GetSystemMetrics(g.vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
    if (thumb > track)
        return g;
    // While the thumb itself is dragged it is drawn at trackPos, so it follows the cursor before
    // the position is committed.
    int pos = b.tracking && b.pressed == 3 ? b.trackPos : b.pos;
    int pr = posRange(b);
    // Maps pos linearly from 0..posRange onto 0..track-thumb. Continuing the example, pos 45 with
    // posRange 90 gives (168 - 16) * 45 / 90 = 76, so the thumb spans 92..108 from the bar's
    // start.
    long long off = pr > 0 ? (long long)(track - thumb) * (pos - b.min) / pr : 0;
    g.thumbTop = g.arrow + int(std::clamp<long long>(off, 0, track - thumb));
    g.thumbBottom = g.thumbTop + thumb;
    return g;
}

// rgstate index of a point along the bar, -1 outside.
int partAt(const Geometry& g, int along)
{
    // Indices follow SCROLLBARINFO.rgstate: 1 and 5 the arrows, 2 and 4 the track before and after
    // the thumb, 3 the thumb.
    if (along < 0 || along >= g.length)
        return -1;
    if (along < g.arrow)
        return 1;
    if (along >= g.length - g.arrow)
        return 5;
    if (g.thumbBottom > g.thumbTop) {
        if (along < g.thumbTop)
            return 2;
        if (along >= g.thumbBottom)
            return 4;
        return 3;
    }
    return -1; // the track without a thumb does nothing
}

// Restores what the rest relies on: max >= min, page no larger than the range's size, and pos and
// trackPos within min..min+posRange. Example: 0..99 with page 10 clamps pos 95 to 90.
void clampBar(Bar& b)
{
    if (b.max < b.min)
        b.max = b.min;
    long long span = (long long)b.max - b.min + 1;
    if ((long long)b.page > span)
        b.page = UINT(span);
    int hi = b.min + posRange(b);
    b.pos = std::clamp(b.pos, b.min, hi);
    b.trackPos = std::clamp(b.trackPos, b.min, hi);
}

// Paints arrows, track and thumb into a DC whose origin is the holding window's top-left; pressed
// parts show as pushed arrows or a dark track.
void drawBar(Window* w, int which, HDC dc)
{
    Geometry g = geometry(w, which);
    if (!g.visible || IsRectEmpty(&g.rect))
        return;
    Bars* bs = barsOf(w, false);
    Bar def;
    const Bar& b = bs ? bs->bar[which] : def;
    // off greys both arrows; a single ESB_DISABLE bit greys just its arrow.
    bool off = (w->style & WS_DISABLED) || (b.disabled & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH;
    RECT r = g.rect;
    auto span = [&](int a, int z) {
        RECT p = r;
        if (g.vertical) {
            p.top = r.top + a;
            p.bottom = r.top + z;
        } else {
            p.left = r.left + a;
            p.right = r.left + z;
        }
        return p;
    };
    HBRUSH track = GetSysColorBrush(COLOR_SCROLLBAR);
    RECT a1 = span(0, g.arrow), a2 = span(g.length - g.arrow, g.length);
    UINT s1 = g.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT;
    UINT s2 = g.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT;
    if (off || (b.disabled & ESB_DISABLE_LTUP) || !scrollable(b))
        s1 |= DFCS_INACTIVE;
    if (off || (b.disabled & ESB_DISABLE_RTDN) || !scrollable(b))
        s2 |= DFCS_INACTIVE;
    if (b.tracking && b.pressed == 1)
        s1 |= DFCS_PUSHED | DFCS_FLAT;
    if (b.tracking && b.pressed == 5)
        s2 |= DFCS_PUSHED | DFCS_FLAT;
    DrawFrameControl(dc, &a1, DFC_SCROLL, s1);
    DrawFrameControl(dc, &a2, DFC_SCROLL, s2);
    RECT mid = span(g.arrow, g.length - g.arrow);
    if (g.thumbBottom > g.thumbTop) {
        RECT p1 = span(g.arrow, g.thumbTop), p2 = span(g.thumbBottom, g.length - g.arrow);
        HBRUSH dark = GetSysColorBrush(COLOR_3DDKSHADOW);
        FillRect(dc, &p1, b.tracking && b.pressed == 2 ? dark : track);
        FillRect(dc, &p2, b.tracking && b.pressed == 4 ? dark : track);
        RECT t = span(g.thumbTop, g.thumbBottom);
        FillRect(dc, &t, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &t, EDGE_RAISED, BF_RECT);
    } else if (!IsRectEmpty(&mid)) {
        FillRect(dc, &mid, track);
    }
}

// Draws at once through the window DC instead of invalidating, so pressed and thumb feedback
// appears while trackBar's loop runs.
void redrawBar(Window* w, int which)
{
    if (!w || !isVisible(w))
        return;
    HDC dc = GetWindowDC(w->hwnd);
    if (!dc)
        return;
    drawBar(w, which, dc);
    ReleaseDC(w->hwnd, dc);
}

// The non-client paint hook; the grip box where both bars meet is filled with the button face
// colour.
void paintHook(HWND hwnd, HDC dc)
{
    Window* w = fromHandle(hwnd);
    if (!w)
        return;
    NcLayout l = ncLayout(w);
    if (w->style & WS_VSCROLL)
        drawBar(w, SB_VERT, dc);
    if (w->style & WS_HSCROLL)
        drawBar(w, SB_HORZ, dc);
    if (!IsRectEmpty(&l.grip))
        FillRect(dc, &l.grip, GetSysColorBrush(COLOR_BTNFACE));
}

// The non-client hit test hook; the screen point is made window-relative to match Geometry::rect,
// and the vertical bar is tested first.
LRESULT hitTestHook(HWND hwnd, POINT screen)
{
    Window* w = fromHandle(hwnd);
    if (!w)
        return HTNOWHERE;
    RECT wr = windowRectOnScreen(w);
    POINT p{screen.x - wr.left, screen.y - wr.top};
    for (int which : {SB_VERT, SB_HORZ}) {
        Geometry g = geometry(w, which);
        if (g.visible && PtInRect(&g.rect, p))
            return which == SB_VERT ? HTVSCROLL : HTHSCROLL;
    }
    return HTNOWHERE;
}

void notify(Window* w, int which, WPARAM code)
{
    // Control bars report to their parent, or to their owner when they have none, with the
    // control's handle in lParam; non-client bars send to their own window with lParam 0.
    if (which == SB_CTL) {
        HWND parent = w->parent ? w->parent->hwnd : w->owner;
        if (parent)
            sendTo(parent, (w->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL, code, reinterpret_cast<LPARAM>(w->hwnd));
    } else {
        sendTo(w->hwnd, which == SB_VERT ? WM_VSCROLL : WM_HSCROLL, code, 0);
    }
}

// The thumb (3) and points outside map to SB_ENDSCROLL; the thumb reports through SB_THUMBTRACK
// and SB_THUMBPOSITION instead.
WPARAM codeOf(int part)
{
    switch (part) {
    case 1: return SB_LINEUP;
    case 2: return SB_PAGEUP;
    case 4: return SB_PAGEDOWN;
    case 5: return SB_LINEDOWN;
    default: return SB_ENDSCROLL;
    }
}

// Lives on trackBar's stack; g_track points at it only while the loop runs, which also keeps a
// second track from starting.
struct TrackState {
    HWND hwnd = nullptr;
    int which = 0;
    int part = -1;
    // Whether the cursor still counts as over the pressed part; gates auto-repeat and the pressed
    // look.
    bool inside = true;
    int grabOffset = 0;   // cursor minus thumb top when the thumb was grabbed
    UINT_PTR timer = 0;
    // The first timer tick ends the initial delay and switches to the faster repeat rate.
    bool firstRepeat = true;
};

TrackState* g_track = nullptr;

// Distance of a screen point from the bar's start along its axis; may be negative or past the end.
int alongOf(Window* w, const Geometry& g, POINT screen)
{
    RECT wr = windowRectOnScreen(w);
    return g.vertical ? screen.y - wr.top - g.rect.top : screen.x - wr.left - g.rect.left;
}

// True anywhere on the bar's rectangle, not just on one part.
bool pointNearBar(Window* w, const Geometry& g, POINT screen)
{
    RECT wr = windowRectOnScreen(w);
    RECT r = g.rect;
    OffsetRect(&r, wr.left, wr.top);
    return PtInRect(&r, screen) != FALSE;
}

void CALLBACK repeatProc(HWND, UINT, UINT_PTR, DWORD);

// A thread timer with no window, so the previous one is killed first to keep a single repeat timer
// per track.
void setRepeat(UINT ms)
{
    if (g_track->timer)
        KillTimer(nullptr, g_track->timer);
    g_track->timer = SetTimer(nullptr, 0, ms, repeatProc);
}

// Fires while an arrow or page area is held: after the 400 ms first delay it re-arms at 50 ms and
// sends the part's scroll code each tick, unless the cursor is off the part or the thumb is being
// dragged.
void CALLBACK repeatProc(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_track)
        return;
    Window* w = fromHandle(g_track->hwnd);
    if (!w)
        return;
    if (g_track->firstRepeat) {
        g_track->firstRepeat = false;
        setRepeat(50);
    }
    if (!g_track->inside || g_track->part == 3)
        return;
    // A page click repeats until the thumb reaches the cursor.
    Geometry g = geometry(w, g_track->which);
    int at = partAt(g, alongOf(w, g, currentCursor()));
    if ((g_track->part == 2 || g_track->part == 4) && at != g_track->part)
        return;
    notify(w, g_track->which, codeOf(g_track->part));
}

// Modal tracking of a press on a bar, run as a nested message loop until button up, Escape, loss
// of capture or the window's death. Sends the part's code (or SB_THUMBTRACK) at once, then
// SB_THUMBPOSITION for the thumb and SB_ENDSCROLL at the end.
void trackBar(Window* w, int which, POINT screen)
{
    if (g_track)
        return; // one tracking loop at a time
    Bars* bs = barsOf(w, true);
    Geometry g = geometry(w, which);
    int part = partAt(g, alongOf(w, g, screen));
    Bar& bar = bs->bar[which];
    // A press outside any part, on a disabled arrow, or on a bar that cannot scroll starts
    // nothing.
    if (part < 0 || (part == 1 && (bar.disabled & ESB_DISABLE_LTUP)) || (part == 5 && (bar.disabled & ESB_DISABLE_RTDN)) ||
        !scrollable(bar) || (bar.disabled & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH)
        return;
    HWND hwnd = w->hwnd;
    TrackState ts;
    ts.hwnd = hwnd;
    ts.which = which;
    ts.part = part;
    // Used only for the thumb: keeps the grab point fixed under the cursor while dragging.
    ts.grabOffset = alongOf(w, g, screen) - g.thumbTop;
    g_track = &ts;
    bar.tracking = true;
    bar.pressed = part;
    // trackPos starts at pos so the thumb does not jump before the first move.
    bar.trackPos = bar.pos;
    SetCapture(hwnd);
    redrawBar(w, which);
    if (part == 3)
        notify(w, which, MAKEWPARAM(SB_THUMBTRACK, bar.pos & 0xFFFF));
    else {
        notify(w, which, codeOf(part));
        setRepeat(GetDoubleClickTime() > 0 ? 400 : 400);
    }
    bool done = false;
    while (!done) {
        MSG m;
        while (!done && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            // Any dispatched message or notification can destroy the window, so its record is
            // looked up again each round.
            Window* cur = fromHandle(hwnd);
            if (!cur) {
                done = true;
                break;
            }
            if (m.message == WM_QUIT) {
                // WM_QUIT ends tracking and is posted again for the program's own loop.
                PostQuitMessage(int(m.wParam));
                done = true;
                break;
            }
            // Mouse messages are consumed here, not dispatched; the cursor's current position is
            // read rather than the message's.
            if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) {
                POINT pt = currentCursor();
                Geometry cg = geometry(cur, which);
                Bar& cb = barsOf(cur, true)->bar[which];
                if (m.message == WM_MOUSEMOVE) {
                    if (part == 3) {
                        int track = cg.length - 2 * cg.arrow;
                        int thumb = cg.thumbBottom - cg.thumbTop;
                        int top = alongOf(cur, cg, pt) - ts.grabOffset - cg.arrow;
                        int room = track - thumb;
                        int pr = posRange(cb);
                        // Inverse of geometry's thumb map, rounded to nearest: min + (top *
                        // posRange + room / 2) / room. Example: room 152, posRange 90 and a thumb
                        // top 76 past the arrow give (6840 + 76) / 152 = 45.
                        int np = room > 0 ? cb.min + int(((long long)std::clamp(top, 0, room) * pr + room / 2) / room) : cb.min;
                        if (np != cb.trackPos) {
                            cb.trackPos = np;
                            redrawBar(cur, which);
                            notify(cur, which, MAKEWPARAM(SB_THUMBTRACK, np & 0xFFFF));
                        }
                    } else {
                        // An arrow counts only while the cursor stays on it; a page area also
                        // counts anywhere on the bar's rectangle.
                        bool in = partAt(cg, alongOf(cur, cg, pt)) == part || (part == 2 || part == 4 ? pointNearBar(cur, cg, pt) : false);
                        if (in != ts.inside) {
                            ts.inside = in;
                            // Sliding off un-presses the part visually; coming back presses it
                            // again.
                            cb.pressed = in ? part : -1;
                            redrawBar(cur, which);
                        }
                    }
                } else if (m.message == WM_LBUTTONUP) {
                    done = true;
                }
                continue;
            }
            if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
                done = true;
                continue;
            }
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        // Capture taken by another window also ends tracking.
        if (done || GetCapture() != hwnd || !fromHandle(hwnd))
            break;
        if (!waitForWork(true))
            break; // a dry headless loop lets go
    }
    if (ts.timer)
        KillTimer(nullptr, ts.timer);
    // Cleared before the final notifications so their handlers may start a new track.
    g_track = nullptr;
    Window* cur = fromHandle(hwnd);
    if (!cur)
        return;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    Bars* cbs = barsOf(cur, true);
    Bar& cb = cbs->bar[which];
    // pos itself is not changed here; the handler of SB_THUMBPOSITION gets the tracked position in
    // the high word.
    int finalPos = cb.trackPos;
    cb.tracking = false;
    cb.pressed = -1;
    if (part == 3)
        notify(cur, which, MAKEWPARAM(SB_THUMBPOSITION, finalPos & 0xFFFF));
    // Each notification may destroy the window, hence the lookups between them.
    if ((cur = fromHandle(hwnd))) {
        notify(cur, which, SB_ENDSCROLL);
        if ((cur = fromHandle(hwnd)))
            redrawBar(cur, which);
    }
}

void trackHook(HWND hwnd, int hit, POINT screen)
{
    Window* w = fromHandle(hwnd);
    if (w)
        trackBar(w, hit == HTVSCROLL ? SB_VERT : SB_HORZ, screen);
}

// The destroy hook; besides telling the caret code, it kills the repeat timer of a track on this
// window so no ticks arrive while the loop unwinds.
void destroyedHook(HWND hwnd)
{
    caretWindowDestroyed(hwnd);
    if (g_track && g_track->hwnd == hwnd && g_track->timer) {
        KillTimer(nullptr, g_track->timer);
        g_track->timer = 0;
    }
}

// Which record a public call means; null and an error for a bad pair.
Window* target(HWND hwnd, int which)
{
    Window* w = checked(hwnd);
    if (!w)
        return nullptr;
    // SB_CTL is accepted only for a ScrollBar-class window; otherwise only SB_HORZ and SB_VERT.
    if (which == SB_CTL ? !isControl(w) : (which != SB_HORZ && which != SB_VERT))
        return failWith<Window*>(ERROR_INVALID_PARAMETER, nullptr);
    return w;
}

void showBar(Window* w, int which, bool show)
{
    // Any value other than SB_VERT and SB_HORZ, such as SB_BOTH, toggles both style bits.
    DWORD bit = which == SB_VERT ? WS_VSCROLL : which == SB_HORZ ? WS_HSCROLL : (WS_VSCROLL | WS_HSCROLL);
    DWORD style = show ? (w->style | bit) : (w->style & ~bit);
    if (style == w->style)
        return;
    w->style = style;
    // SWP_FRAMECHANGED makes the non-client layout recompute, adding or removing the bar's space.
    setWindowPos(w, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Window bars appear when there is something to scroll and go when not.
void autoShow(Window* w, int which, bool disableNoScroll)
{
    // A control's visibility is its window's own, so nothing is shown or hidden here.
    if (which == SB_CTL)
        return;
    Bar& b = barsOf(w, true)->bar[which];
    if (scrollable(b)) {
        // Re-enables only a fully disabled bar, the state the branch below leaves an inert bar in.
        if (disableNoScroll && (b.disabled & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH)
            b.disabled = ESB_ENABLE_BOTH;
        showBar(w, which, true);
    } else if (disableNoScroll) {
        // SIF_DISABLENOSCROLL keeps an inert bar on screen, greyed, instead of hiding it.
        b.disabled = ESB_DISABLE_BOTH;
        showBar(w, which, true);
    } else {
        showBar(w, which, false);
    }
}

// Applies the masked SCROLLINFO fields and then clamps, so out-of-range input is corrected rather
// than refused; returns the clamped position. Example: SIF_POS 200 on 0..99 with page 10 returns
// 90.
int setInfo(Window* w, int which, const SCROLLINFO& si, bool redraw)
{
    Bar& b = barsOf(w, true)->bar[which];
    if (si.fMask & SIF_RANGE) {
        b.min = si.nMin;
        b.max = si.nMax;
    }
    if (si.fMask & SIF_PAGE)
        b.page = si.nPage;
    if (si.fMask & SIF_POS)
        b.pos = si.nPos;
    clampBar(b);
    // Only a range or page change can make a bar scrollable or inert, so only those decide whether
    // it shows.
    if (si.fMask & (SIF_RANGE | SIF_PAGE))
        autoShow(w, which, si.fMask & SIF_DISABLENOSCROLL);
    if (redraw)
        redrawBar(w, which);
    return b.pos;
}

bool getInfo(Window* w, int which, SCROLLINFO& si)
{
    Bars* bs = barsOf(w, false);
    Bar def;
    const Bar& b = bs ? bs->bar[which] : def;
    // A mask with none of the SIF_ALL bits reads nothing and reports failure.
    if (!(si.fMask & SIF_ALL))
        return false;
    if (si.fMask & SIF_RANGE) {
        si.nMin = b.min;
        si.nMax = b.max;
    }
    if (si.fMask & SIF_PAGE)
        si.nPage = b.page;
    if (si.fMask & SIF_POS)
        si.nPos = b.pos;
    if (si.fMask & SIF_TRACKPOS)
        si.nTrackPos = b.tracking ? b.trackPos : b.pos;
    return true;
}

// Fills SCROLLBARINFO from geometry: the bar rectangle in screen coordinates, part offsets
// relative to the bar's start, and state flags per part.
bool barInfo(Window* w, int which, SCROLLBARINFO& sbi)
{
    Geometry g = geometry(w, which);
    Bars* bs = barsOf(w, false);
    Bar def;
    const Bar& b = bs ? bs->bar[which] : def;
    RECT wr = windowRectOnScreen(w);
    sbi.rcScrollBar = g.rect;
    OffsetRect(&sbi.rcScrollBar, wr.left, wr.top);
    sbi.dxyLineButton = g.arrow;
    sbi.xyThumbTop = g.thumbTop;
    sbi.xyThumbBottom = g.thumbBottom;
    sbi.reserved = 0;
    for (DWORD& s : sbi.rgstate)
        s = 0;
    if (!g.visible || IsRectEmpty(&g.rect))
        sbi.rgstate[0] = STATE_SYSTEM_INVISIBLE;
    if (!isVisible(w))
        sbi.rgstate[0] |= STATE_SYSTEM_INVISIBLE;
    // Index 0 describes the whole bar.
    bool off = (w->style & WS_DISABLED) || (b.disabled & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH || !scrollable(b);
    if (off)
        sbi.rgstate[0] |= STATE_SYSTEM_UNAVAILABLE;
    if (b.disabled & ESB_DISABLE_LTUP)
        sbi.rgstate[1] |= STATE_SYSTEM_UNAVAILABLE;
    if (b.disabled & ESB_DISABLE_RTDN)
        sbi.rgstate[5] |= STATE_SYSTEM_UNAVAILABLE;
    // A bar without a thumb reports both track areas and the thumb as invisible.
    if (g.thumbBottom <= g.thumbTop) {
        sbi.rgstate[2] |= STATE_SYSTEM_INVISIBLE;
        sbi.rgstate[3] |= STATE_SYSTEM_INVISIBLE;
        sbi.rgstate[4] |= STATE_SYSTEM_INVISIBLE;
    }
    if (b.tracking && b.pressed >= 1 && b.pressed <= 5)
        sbi.rgstate[b.pressed] |= STATE_SYSTEM_PRESSED;
    return true;
}

LRESULT CALLBACK scrollBarProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Window* w = fromHandle(hwnd);
    if (!w)
        return 0;
    switch (msg) {
    // Range 0..0 gives posRange 0, so a fresh control draws no thumb and ignores presses until a
    // range is set.
    case WM_CREATE:
        barsOf(w, true)->bar[SB_CTL].max = 0; // a new control has an empty range
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc)
            drawBar(w, SB_CTL, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // WM_PAINT fills the whole window, so the background erase is skipped.
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        // trackBar and the geometry helpers work from screen points.
        ClientToScreen(hwnd, &p);
        trackBar(w, SB_CTL, p);
        return 0;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
        WPARAM code;
        switch (wp) {
        case VK_UP: case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN: case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return 0;
        }
        // A key gives one scroll step followed by SB_ENDSCROLL, unless the first notification
        // destroyed the control.
        notify(w, SB_CTL, code);
        if (fromHandle(hwnd))
            notify(w, SB_CTL, SB_ENDSCROLL);
        return 0;
    }
    case SBM_SETPOS: {
        Bar& b = barsOf(w, true)->bar[SB_CTL];
        int old = b.pos;
        // The old position is returned; the new one is clamped to the range.
        b.pos = int(wp);
        clampBar(b);
        if (lp)
            redrawBar(w, SB_CTL);
        return old;
    }
    case SBM_GETPOS:
        return barsOf(w, true)->bar[SB_CTL].pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        Bar& b = barsOf(w, true)->bar[SB_CTL];
        int old = b.pos;
        b.min = int(wp);
        b.max = int(lp);
        clampBar(b);
        if (msg == SBM_SETRANGEREDRAW)
            redrawBar(w, SB_CTL);
        return old;
    }
    case SBM_GETRANGE: {
        Bar& b = barsOf(w, true)->bar[SB_CTL];
        if (wp)
            *reinterpret_cast<LPINT>(wp) = b.min;
        if (lp)
            *reinterpret_cast<LPINT>(lp) = b.max;
        return 0;
    }
    case SBM_ENABLE_ARROWS: {
        Bar& b = barsOf(w, true)->bar[SB_CTL];
        // Only ESB_DISABLE bits are kept; the result says whether anything changed.
        UINT nv = UINT(wp) & ESB_DISABLE_BOTH;
        if (nv == b.disabled)
            return FALSE;
        b.disabled = nv;
        redrawBar(w, SB_CTL);
        return TRUE;
    }
    case SBM_SETSCROLLINFO: {
        auto* si = reinterpret_cast<const SCROLLINFO*>(lp);
        // Accepts SCROLLINFO with or without its trailing nTrackPos field; a bad struct just
        // returns the current position.
        if (!si || (si->cbSize != sizeof(SCROLLINFO) && si->cbSize != sizeof(SCROLLINFO) - sizeof(int)))
            return barsOf(w, true)->bar[SB_CTL].pos;
        return setInfo(w, SB_CTL, *si, wp != 0);
    }
    case SBM_GETSCROLLINFO: {
        auto* si = reinterpret_cast<SCROLLINFO*>(lp);
        if (!si || (si->cbSize != sizeof(SCROLLINFO) && si->cbSize != sizeof(SCROLLINFO) - sizeof(int)))
            return FALSE;
        return getInfo(w, SB_CTL, *si);
    }
    case SBM_GETSCROLLBARINFO: {
        auto* sbi = reinterpret_cast<SCROLLBARINFO*>(lp);
        if (!sbi || sbi->cbSize != sizeof(SCROLLBARINFO))
            return FALSE;
        return barInfo(w, SB_CTL, *sbi);
    }
    default:
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

void registerScrollBarClass()
{
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS | CS_PARENTDC;
    wc.lpfnWndProc = scrollBarProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "ScrollBar";
    registerSystemClass(wc);
}

// The static instance runs this at load: it wires the non-client hooks into the window manager and
// queues the class registration.
struct Install {
    Install()
    {
        ScrollBarHooks& h = scrollBarHooks();
        h.paint = paintHook;
        h.hitTest = hitTestHook;
        h.track = trackHook;
        h.destroyed = destroyedHook;
        systemClassRegistrars().push_back(registerScrollBarClass);
    }
} g_install;

} // namespace

} // namespace vk::user

using namespace vk;
using namespace vk::user;

int WINAPI SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO si, BOOL redraw)
{
    Window* w = target(hwnd, bar);
    if (!w)
        return 0;
    // Same size rule as SBM_SETSCROLLINFO: the struct may omit its trailing nTrackPos.
    if (!si || (si->cbSize != sizeof(SCROLLINFO) && si->cbSize != sizeof(SCROLLINFO) - sizeof(int)))
        return failWith(ERROR_INVALID_PARAMETER, 0);
    return setInfo(w, bar, *si, redraw != FALSE);
}

BOOL WINAPI GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO si)
{
    Window* w = target(hwnd, bar);
    if (!w)
        return FALSE;
    if (!si || (si->cbSize != sizeof(SCROLLINFO) && si->cbSize != sizeof(SCROLLINFO) - sizeof(int)))
        return failWith(ERROR_INVALID_PARAMETER, FALSE);
    // A window bar fails with ERROR_NO_SCROLLBARS only when its style bit is clear and no scroll
    // state was ever stored.
    if (bar != SB_CTL && !(w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) && !barsOf(w, false))
        return failWith(ERROR_NO_SCROLLBARS, FALSE);
    return getInfo(w, bar, *si) ? TRUE : FALSE;
}

int WINAPI SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw)
{
    Window* w = target(hwnd, bar);
    if (!w)
        return 0;
    // Read before setInfo clamps the new position, and returned.
    int old = barsOf(w, true)->bar[bar].pos;
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
    setInfo(w, bar, si, redraw != FALSE);
    return old;
}

int WINAPI GetScrollPos(HWND hwnd, int bar)
{
    Window* w = target(hwnd, bar);
    if (!w)
        return 0;
    Bars* bs = barsOf(w, false);
    return bs ? bs->bar[bar].pos : 0;
}

BOOL WINAPI SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw)
{
    Window* w = target(hwnd, bar);
    if (!w)
        return FALSE;
    // A span beyond INT_MAX is refused here rather than clamped.
    if ((long long)maxPos - minPos > 0x7fffffff)
        return failWith(ERROR_INVALID_SCROLLBAR_RANGE, FALSE);
    SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
    setInfo(w, bar, si, redraw != FALSE);
    return TRUE;
}

BOOL WINAPI GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos)
{
    Window* w = target(hwnd, bar);
    if (!w || !minPos || !maxPos)
        return w ? failWith(ERROR_INVALID_PARAMETER, FALSE) : FALSE;
    Bars* bs = barsOf(w, false);
    Bar def;
    const Bar& b = bs ? bs->bar[bar] : def;
    // A window bar neither in the style nor ever set reads as 0..0.
    bool has = bar == SB_CTL || (w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) || bs;
    *minPos = has ? b.min : 0;
    *maxPos = has ? b.max : 0;
    return TRUE;
}

BOOL WINAPI ShowScrollBar(HWND hwnd, int bar, BOOL show)
{
    Window* w = checked(hwnd);
    if (!w)
        return FALSE;
    if (bar == SB_CTL) {
        if (!isControl(w))
            return failWith(ERROR_INVALID_PARAMETER, FALSE);
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    if (bar != SB_HORZ && bar != SB_VERT && bar != SB_BOTH)
        return failWith(ERROR_INVALID_PARAMETER, FALSE);
    // Creating the record means GetScrollInfo finds scroll state afterwards, even for a hidden
    // bar.
    barsOf(w, true);
    showBar(w, bar, show != FALSE);
    return TRUE;
}

BOOL WINAPI EnableScrollBar(HWND hwnd, UINT bar, UINT arrows)
{
    Window* w = checked(hwnd);
    if (!w)
        return FALSE;
    if (bar > SB_BOTH || (bar == SB_CTL && !isControl(w)))
        return failWith(ERROR_INVALID_PARAMETER, FALSE);
    // SB_BOTH covers the horizontal and vertical bars, never the control; TRUE only when some
    // bar's flags changed.
    arrows &= ESB_DISABLE_BOTH;
    bool changed = false;
    for (int which : {SB_HORZ, SB_VERT, SB_CTL}) {
        if (!(bar == UINT(which) || (bar == SB_BOTH && which != SB_CTL)))
            continue;
        Bar& b = barsOf(w, true)->bar[which];
        if (b.disabled != arrows) {
            b.disabled = arrows;
            changed = true;
            redrawBar(w, which);
        }
    }
    return changed ? TRUE : FALSE;
}

BOOL WINAPI GetScrollBarInfo(HWND hwnd, LONG idObject, PSCROLLBARINFO sbi)
{
    Window* w = checked(hwnd);
    if (!w)
        return FALSE;
    if (!sbi || sbi->cbSize != sizeof(SCROLLBARINFO))
        return failWith(ERROR_INVALID_PARAMETER, FALSE);
    int which;
    // OBJID_VSCROLL and OBJID_HSCROLL name the non-client bars; OBJID_CLIENT names a scroll bar
    // control.
    if (idObject == OBJID_VSCROLL)
        which = SB_VERT;
    else if (idObject == OBJID_HSCROLL)
        which = SB_HORZ;
    else if (idObject == OBJID_CLIENT && isControl(w))
        which = SB_CTL;
    else
        return failWith(ERROR_INVALID_PARAMETER, FALSE);
    return barInfo(w, which, *sbi) ? TRUE : FALSE;
}
