// The X11 backend: windows, presenting, cursors and the pointer.
#include "backend/x11/x11_backend.h"
#include "backend/x11/x11_panels.h"

#include "backend/x11/x11_errors.h"

#include <winuser.h>

#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/cursorfont.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>

namespace vk {

namespace {

// Display of the most recently constructed backend. The destructor clears it only while it still
// points at that backend's own display. x11CurrentDisplay() hands it out.
Display* g_currentDisplay = nullptr;

// Every window selects these events when it is created. StructureNotify brings map, unmap and
// configure notices, and PropertyChange reports property updates on our own windows.
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                            KeyReleaseMask | FocusChangeMask | StructureNotifyMask | EnterWindowMask |
                            LeaveWindowMask | PropertyChangeMask;
// The same set is given to XGrabPointer and to XChangeActivePointerGrab, so a cursor change during
// a grab does not alter which events the grab delivers.
constexpr unsigned kPointerGrabMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                                      LeaveWindowMask;
// How many requested rectangles a window remembers while waiting for the
// server to confirm them.
constexpr size_t kMaxPendingSets = 16;

// The order must match the Atom_ enum in the header, because m_atoms is indexed by that enum. The
// static_assert in the constructor checks only the count, not the order.
const char* const kAtomNames[] = {
    "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_STATE", "UTF8_STRING", "_NET_WM_NAME", "_NET_WM_ICON_NAME",
    "_MOTIF_WM_HINTS", "_NET_WORKAREA", "_NET_CURRENT_DESKTOP", "_NET_ACTIVE_WINDOW", "_NET_SUPPORTING_WM_CHECK",
    "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_STATE",
    "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_PING",
};

// CLOCK_MONOTONIC does not jump when the wall clock is set. For example, 2 s and 5 ns become
// 2000000005.
uint64_t monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

// Zero or negative width or height counts as empty. For example, {10,10,10,50} is empty.
bool emptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// X windows are at least 1x1; a zero-sized one is kept unmapped.
RECT xGeometry(const RECT& r)
{
    // Only the size is raised to 1, never the position. For example, {5,5,5,5} becomes {5,5,6,6}.
    // The result is what the server actually holds, so it is stored in confirmed and pendingSets.
    return RECT{r.left, r.top, r.left + std::max<LONG>(r.right - r.left, 1), r.top + std::max<LONG>(r.bottom - r.top, 1)};
}

// The same clamp of the size to at least 1 is used for create, move and size-hint requests, which
// reject a zero size.
unsigned widthOf(const RECT& r) { return unsigned(std::max<LONG>(r.right - r.left, 1)); }
unsigned heightOf(const RECT& r) { return unsigned(std::max<LONG>(r.bottom - r.top, 1)); }

// Maps each shape to a glyph of the core cursor font. Wait and AppStarting share the watch. Any
// value outside the switch falls back to the arrow.
unsigned fontCursorFor(CursorShape s)
{
    switch (s) {
    case CursorShape::Arrow: return XC_left_ptr;
    case CursorShape::IBeam: return XC_xterm;
    case CursorShape::Wait: return XC_watch;
    case CursorShape::Cross: return XC_crosshair;
    case CursorShape::UpArrow: return XC_sb_up_arrow;
    case CursorShape::SizeNWSE: return XC_bottom_right_corner;
    case CursorShape::SizeNESW: return XC_bottom_left_corner;
    case CursorShape::SizeWE: return XC_sb_h_double_arrow;
    case CursorShape::SizeNS: return XC_sb_v_double_arrow;
    case CursorShape::SizeAll: return XC_fleur;
    case CursorShape::No: return XC_X_cursor;
    case CursorShape::Hand: return XC_hand2;
    case CursorShape::AppStarting: return XC_watch;
    case CursorShape::Help: return XC_question_arrow;
    }
    return XC_left_ptr;
}

// Reads a 32-bit property as longs (Xlib hands format-32 data as long).
std::vector<long> readLongs(Display* dpy, Window w, Atom prop, Atom type)
{
    // Asks for at most 1024 items from offset 0. A failed request, a missing property, another
    // type or a format other than 32 all give an empty vector.
    std::vector<long> out;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, prop, 0, 1024, False, type, &actualType, &format, &count, &after, &data) ==
            Success &&
        data && format == 32 && actualType == type) {
        const long* v = reinterpret_cast<const long*>(data);
        out.assign(v, v + count);
    }
    // Xlib may hand back data even when the type does not match, so it is freed on every path.
    if (data)
        XFree(data);
    return out;
}

} // namespace

Display* x11CurrentDisplay() { return g_currentDisplay; }

RECT x11WorkArea(Display* dpy)
{
    // _NET_WORKAREA holds four values per desktop: x, y, width, height.
    const int scr = DefaultScreen(dpy);
    const Window root = RootWindow(dpy, scr);
    const RECT screen{0, 0, DisplayWidth(dpy, scr), DisplayHeight(dpy, scr)};
    const std::vector<long> area = readLongs(dpy, root, XInternAtom(dpy, "_NET_WORKAREA", False), XA_CARDINAL);
    const std::vector<long> desk = readLongs(dpy, root, XInternAtom(dpy, "_NET_CURRENT_DESKTOP", False), XA_CARDINAL);
    // For example, with desktop 1 and 8 values the index is 4. With only 4 values, 4+4 > 4 resets
    // the index to desktop 0's entry.
    size_t index = desk.empty() ? 0 : size_t(desk[0]) * 4;
    if (index + 4 > area.size())
        index = 0;
    if (area.size() < 4)
        return screen;
    // Turns x, y, width, height into edges. For example, {0,30,1920,1050} gives {0,30,1920,1080}.
    // That is then clipped to the screen, and the whole screen is used if nothing is left.
    RECT r{LONG(area[index]), LONG(area[index + 1]), LONG(area[index] + area[index + 2]),
           LONG(area[index + 1] + area[index + 3])};
    r.left = std::max(r.left, screen.left);
    r.top = std::max(r.top, screen.top);
    r.right = std::min(r.right, screen.right);
    r.bottom = std::min(r.bottom, screen.bottom);
    return emptyRect(r) ? screen : r;
}

std::unique_ptr<Backend> createX11Backend(const char* display)
{
    return X11Backend::open(display);
}

std::unique_ptr<X11Backend> X11Backend::open(const char* displayName)
{
    // Handlers go in before the display is opened. They are released again on failure, so each
    // install is paired with one release, here or in the destructor.
    x11InstallErrorHandlers();
    Display* dpy = x11OpenDisplay(displayName);
    if (!dpy) {
        x11ReleaseErrorHandlers();
        return nullptr;
    }
    return std::unique_ptr<X11Backend>(new X11Backend(dpy));
}

// Caches the default screen, root, visual and depth. m_startNs is the zero point of nowMs().
X11Backend::X11Backend(Display* dpy)
    : m_dpy(dpy),
      m_screen(DefaultScreen(dpy)),
      m_root(RootWindow(dpy, m_screen)),
      m_visual(DefaultVisual(dpy, m_screen)),
      m_depth(DefaultDepth(dpy, m_screen)),
      m_startNs(monotonicNs())
{
    static_assert(std::size(kAtomNames) == AtomCount);
    // Interns every name in one round trip. only_if_exists False creates any atom the server does
    // not know yet.
    XInternAtoms(m_dpy, const_cast<char**>(kAtomNames), AtomCount, False, m_atoms.data());

    int major = 0, minor = 0;
    Bool pixmaps = False;
    // VELKARO_X11_NO_SHM=1 sends every picture with XPutImage, as on a remote display.
    const char* noShm = std::getenv("VELKARO_X11_NO_SHM");
    // An unset or empty variable, or one starting with '0', keeps shared memory. "1" or "yes"
    // turns it off. Shared memory also needs MIT-SHM on the server.
    m_useShm = !(noShm && *noShm && *noShm != '0') && XShmQueryExtension(m_dpy) &&
               XShmQueryVersion(m_dpy, &major, &minor, &pixmaps);
    int eventBase = 0, errorBase = 0;
    // Without SHAPE, windowRegion() ignores every region.
    m_hasShape = XShapeQueryExtension(m_dpy, &eventBase, &errorBase);

    // Auto-repeat then arrives as presses without releases in between.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(m_dpy, True, &detectable);

    XGCValues gcv{};
    gcv.graphics_exposures = False;
    // With graphics_exposures off, drawing through this GC produces no GraphicsExpose or NoExpose
    // events. It is made on the root, so it suits any window of the default depth.
    m_gc = XCreateGC(m_dpy, m_root, GCGraphicsExposures, &gcv);

    // An input method when one answers; a configured but absent one falls
    // back to Xlib's own (compose sequences).
    if (XSupportsLocale()) {
        // An empty modifier string makes Xlib take the input method from the XMODIFIERS
        // environment variable.
        XSetLocaleModifiers("");
        m_im = XOpenIM(m_dpy, nullptr, nullptr, nullptr);
        if (!m_im) {
            XSetLocaleModifiers("@im=none");
            m_im = XOpenIM(m_dpy, nullptr, nullptr, nullptr);
        }
    }
    // The drop target keeps a reference to the selections, so it is created after them and reset
    // before them in the destructor.
    m_selections = std::make_unique<X11Selections>(m_dpy);
    m_dropTarget = std::make_unique<X11DropTarget>(m_dpy, *m_selections);
    g_currentDisplay = m_dpy;
}

X11Backend::~X11Backend()
{
    // The grab goes first, while its window still exists. Next each X window is destroyed along
    // with its input context and image, and only then is the input method closed.
    ungrabPointer();
    for (auto& [hwnd, w] : m_windows)
        destroyWin(*w);
    m_windows.clear();
    m_byXid.clear();
    m_dropTarget.reset();
    m_selections.reset();
    for (Cursor& c : m_cursors)
        if (c)
            XFreeCursor(m_dpy, c);
    if (m_im)
        XCloseIM(m_im);
    XFreeGC(m_dpy, m_gc);
    // Another backend may have replaced the global since, and that one must keep it.
    if (g_currentDisplay == m_dpy)
        g_currentDisplay = nullptr;
    XCloseDisplay(m_dpy);
    x11ReleaseErrorHandlers();
}

// XSync with discard False keeps queued events for pollEvents.
void X11Backend::sync() { XSync(m_dpy, False); }

SIZE X11Backend::screenSize() const
{
    return SIZE{DisplayWidth(m_dpy, m_screen), DisplayHeight(m_dpy, m_screen)};
}

RECT X11Backend::workArea() const { return x11WorkArea(m_dpy); }

std::vector<RECT> X11Backend::desktopPanels() const { return x11Panels(m_dpy); }

// Milliseconds since this backend was constructed, rounded down.
uint64_t X11Backend::nowMs() { return (monotonicNs() - m_startNs) / 1000000ull; }

bool X11Backend::windowManagerRunning() const
{
    // EWMH: the root names a check window whose own property names itself.
    const std::vector<long> check = readLongs(m_dpy, m_root, m_atoms[NET_SUPPORTING_WM_CHECK], XA_WINDOW);
    if (check.empty() || !check[0])
        return false;
    const std::vector<long> self = readLongs(m_dpy, Window(check[0]), m_atoms[NET_SUPPORTING_WM_CHECK], XA_WINDOW);
    return !self.empty() && self[0] == check[0];
}

// Returns null for an HWND never passed to windowCreated or already destroyed.
X11Backend::Win* X11Backend::find(HWND hwnd)
{
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? nullptr : it->second.get();
}

const X11Backend::Win* X11Backend::find(HWND hwnd) const
{
    auto it = m_windows.find(hwnd);
    return it == m_windows.end() ? nullptr : it->second.get();
}

// Two lookups, XID to HWND to Win. Null if either is missing.
X11Backend::Win* X11Backend::findX(Window xw)
{
    auto it = m_byXid.find(xw);
    return it == m_byXid.end() ? nullptr : find(it->second);
}

Window X11Backend::xWindow(HWND hwnd) const
{
    const Win* w = find(hwnd);
    return w ? w->xid : 0;
}

HWND X11Backend::hwndOf(Window xw) const
{
    auto it = m_byXid.find(xw);
    return it == m_byXid.end() ? nullptr : it->second;
}

Cursor X11Backend::cursorFor(CursorShape shape)
{
    // Cursors are created on first use and kept until the destructor frees them. The index is the
    // enum value, and setCursor checks it against the 14 slots.
    Cursor& c = m_cursors[size_t(shape)];
    if (!c)
        c = XCreateFontCursor(m_dpy, fontCursorFor(shape));
    return c;
}

void X11Backend::windowCreated(HWND hwnd, const RECT& rect, DWORD style, DWORD exStyle)
{
    // A null or already known HWND is ignored, so each HWND has at most one X window.
    if (!hwnd || find(hwnd))
        return;
    auto w = std::make_unique<Win>();
    w->hwnd = hwnd;
    w->style = style;
    w->exStyle = exStyle;
    w->rect = rect;
    // The server creates the window at the clamped size, so that is the first confirmed geometry.
    // The window stays unmapped until windowShown.
    w->confirmed = xGeometry(rect);
    w->parent = m_root;
    // Drop-down lists and tool tips must appear exactly where and when the
    // layer says, without the window manager's involvement.
    w->overrideRedirect = (exStyle & WS_EX_TOOLWINDOW) && (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION;

    XSetWindowAttributes a{};
    a.background_pixel = BlackPixel(m_dpy, m_screen);
    // NorthWest bit gravity keeps existing pixels at the top-left on resize, instead of discarding
    // them.
    a.bit_gravity = NorthWestGravity;
    a.override_redirect = w->overrideRedirect;
    a.event_mask = kEventMask;
    // New windows take the shape last given to setCursor.
    a.cursor = cursorFor(m_cursorShape);
    w->xid = XCreateWindow(m_dpy, m_root, rect.left, rect.top, widthOf(rect), heightOf(rect), 0, CopyFromParent,
                           InputOutput, CopyFromParent,
                           CWBackPixel | CWBitGravity | CWOverrideRedirect | CWEventMask | CWCursor, &a);
    const Window xid = w->xid;

    XClassHint cls{const_cast<char*>("velkaro"), const_cast<char*>("velkaro")};
    XSetClassHint(m_dpy, xid, &cls);

    // The layer draws every frame itself: no decorations from the WM.
    const long motif[5] = {2 /* decorations field valid */, 0, 0, 0, 0};
    XChangeProperty(m_dpy, xid, m_atoms[MOTIF_WM_HINTS], m_atoms[MOTIF_WM_HINTS], 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);

    // With WM_DELETE_WINDOW, a close request arrives as a client message instead of the connection
    // being killed. _NET_WM_PING lets the window manager probe whether we still answer.
    Atom protocols[2] = {m_atoms[WM_DELETE_WINDOW], m_atoms[NET_WM_PING]};
    XSetWMProtocols(m_dpy, xid, protocols, 2);

    if (XSizeHints* sh = XAllocSizeHints()) {
        // Program- and user-given position: WMs then leave it where it is;
        // static gravity means the position is that of our window, not a frame's.
        sh->flags = USPosition | PPosition | USSize | PSize | PWinGravity;
        sh->x = rect.left;
        sh->y = rect.top;
        sh->width = int(widthOf(rect));
        sh->height = int(heightOf(rect));
        sh->win_gravity = StaticGravity;
        XSetWMNormalHints(m_dpy, xid, sh);
        XFree(sh);
    }
    if (XWMHints* wh = XAllocWMHints()) {
        wh->flags = InputHint | StateHint;
        // Input True asks the window manager to give keyboard focus to this window.
        wh->input = True;
        wh->initial_state = NormalState;
        XSetWMHints(m_dpy, xid, wh);
        XFree(wh);
    }

    const Atom type = (exStyle & WS_EX_TOOLWINDOW) ? m_atoms[NET_WM_WINDOW_TYPE_UTILITY] : m_atoms[NET_WM_WINDOW_TYPE_NORMAL];
    XChangeProperty(m_dpy, xid, m_atoms[NET_WM_WINDOW_TYPE], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
    // These states are written directly while the window is unmapped; after mapping they are
    // changed through client messages to the root.
    std::vector<Atom> states;
    if (exStyle & WS_EX_TOPMOST)
        states.push_back(m_atoms[NET_WM_STATE_ABOVE]);
    if (exStyle & WS_EX_TOOLWINDOW)
        states.push_back(m_atoms[NET_WM_STATE_SKIP_TASKBAR]);
    if (!states.empty())
        XChangeProperty(m_dpy, xid, m_atoms[NET_WM_STATE], XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states.data()), int(states.size()));

    m_dropTarget->makeAware(xid);

    if (m_im)
        w->xic = XCreateIC(m_im, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, xid,
                           XNFocusWindow, xid, nullptr);

    // Both maps are kept in step; m_byXid routes X events back to the layer's HWND.
    m_byXid[xid] = hwnd;
    m_windows[hwnd] = std::move(w);
    XFlush(m_dpy);
}

void X11Backend::destroyWin(Win& w)
{
    // The input context names this window, so it is destroyed before the window. The maps are left
    // for the caller to update.
    if (w.xic)
        XDestroyIC(w.xic);
    w.xic = nullptr;
    w.image.reset();
    XDestroyWindow(m_dpy, w.xid);
}

void X11Backend::windowDestroyed(HWND hwnd)
{
    Win* w = find(hwnd);
    if (!w)
        return;
    // Clears the grab and active records first, so neither keeps a dangling HWND.
    if (m_grab == hwnd)
        ungrabPointer();
    if (m_active == hwnd)
        m_active = nullptr;
    destroyWin(*w);
    // Reads xid before m_windows.erase frees the Win it belongs to.
    m_byXid.erase(w->xid);
    m_windows.erase(hwnd);
    XFlush(m_dpy);
}

void X11Backend::mapNow(Win& w)
{
    // Skips only a window that is viewable and no longer waiting. A window still waiting for
    // MapNotify is mapped again.
    if (w.viewable && !w.awaitingMap)
        return;
    // A zero-sized window shows nothing; X cannot make one, so it stays unmapped.
    if (emptyRect(w.rect))
        return;
    w.awaitingMap = true;
    // Managed windows are placed by the window manager, so their position is reapplied after
    // MapNotify. Override-redirect windows are not placed by it.
    w.placeAfterMap = !w.overrideRedirect;
    XMapWindow(m_dpy, w.xid);
}

void X11Backend::unmapNow(Win& w)
{
    // Both flags are cleared at once instead of waiting for UnmapNotify, so a later mapNow is not
    // skipped.
    w.awaitingMap = false;
    if (!w.overrideRedirect)
        XWithdrawWindow(m_dpy, w.xid, m_screen); // also tells the WM to forget it
    else
        XUnmapWindow(m_dpy, w.xid);
    w.viewable = false;
}

void X11Backend::windowShown(HWND hwnd, bool visible)
{
    Win* w = find(hwnd);
    // Repeated calls with the same state do nothing.
    if (!w || w->visible == visible)
        return;
    w->visible = visible;
    if (visible && !w->iconic)
        mapNow(*w);
    else if (visible && w->iconic && !w->overrideRedirect && windowManagerRunning()) {
        if (XWMHints* wh = XAllocWMHints()) {
            wh->flags = InputHint | StateHint;
            wh->input = True;
            wh->initial_state = IconicState;
            XSetWMHints(m_dpy, w->xid, wh);
            XFree(wh);
        }
        XMapWindow(m_dpy, w->xid);
    } else if (!visible)
        unmapNow(*w);
    XFlush(m_dpy);
}

void X11Backend::applyRect(Win& w, const RECT& rc)
{
    w.rect = rc;
    // At most 16 requests are kept. For example, the 17th request in flight drops the oldest.
    if (w.pendingSets.size() >= kMaxPendingSets)
        w.pendingSets.pop_front();
    w.pendingSets.push_back(xGeometry(rc));
    XMoveResizeWindow(m_dpy, w.xid, rc.left, rc.top, widthOf(rc), heightOf(rc));
    // Updating the size hints, with static gravity, keeps the window manager from moving the
    // window elsewhere on later maps.
    if (!w.overrideRedirect)
        if (XSizeHints* sh = XAllocSizeHints()) {
            sh->flags = USPosition | PPosition | USSize | PSize | PWinGravity;
            sh->x = rc.left;
            sh->y = rc.top;
            sh->width = int(widthOf(rc));
            sh->height = int(heightOf(rc));
            sh->win_gravity = StaticGravity;
            XSetWMNormalHints(m_dpy, w.xid, sh);
            XFree(sh);
        }
}

void X11Backend::windowMoved(HWND hwnd, const RECT& rect)
{
    Win* w = find(hwnd);
    if (!w)
        return;
    const bool wasEmpty = emptyRect(w->rect);
    applyRect(*w, rect);
    // The empty-size cases exist because X cannot show a zero-sized window. For example, {0,0,0,0}
    // then {0,0,100,50}: the first call unmaps, the second finds wasEmpty and maps again if shown
    // and not minimised.
    if (emptyRect(rect) && (w->viewable || w->awaitingMap))
        unmapNow(*w);
    else if (wasEmpty && !emptyRect(rect) && w->visible && !w->iconic)
        mapNow(*w);
    XFlush(m_dpy);
}

void X11Backend::windowIconified(HWND hwnd, bool iconic)
{
    Win* w = find(hwnd);
    if (!w || w->iconic == iconic)
        return;
    // The state is recorded even for a hidden window, so a later windowShown takes the iconic
    // path.
    w->iconic = iconic;
    if (!w->visible) {
        XFlush(m_dpy);
        return;
    }
    if (iconic) {
        // Without a window manager nobody would act on the request: hide it ourselves.
        if (!w->overrideRedirect && windowManagerRunning())
            XIconifyWindow(m_dpy, w->xid, m_screen);
        else
            unmapNow(*w);
    } else {
        // mapNow restores both cases: a window the window manager iconified and one that we
        // unmapped ourselves.
        mapNow(*w);
    }
    XFlush(m_dpy);
}

void X11Backend::windowTitle(HWND hwnd, const std::string& utf8)
{
    Win* w = find(hwnd);
    if (!w)
        return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    // The UTF-8 properties get the full byte count, including any embedded NUL. The ICCCM
    // conversion below stops at the first NUL.
    XChangeProperty(m_dpy, w->xid, m_atoms[NET_WM_NAME], m_atoms[UTF8_STRING], 8, PropModeReplace, bytes, int(utf8.size()));
    XChangeProperty(m_dpy, w->xid, m_atoms[NET_WM_ICON_NAME], m_atoms[UTF8_STRING], 8, PropModeReplace, bytes,
                    int(utf8.size()));
    // WM_NAME in the ICCCM encodings (STRING or COMPOUND_TEXT) for older WMs.
    char* list[1] = {const_cast<char*>(utf8.c_str())};
    XTextProperty tp{};
    // A positive result counts characters that could not be converted, so a partial conversion is
    // still set. Negative results are errors and skip WM_NAME.
    if (Xutf8TextListToTextProperty(m_dpy, list, 1, XStdICCTextStyle, &tp) >= Success) {
        XSetWMName(m_dpy, w->xid, &tp);
        XSetWMIconName(m_dpy, w->xid, &tp);
        if (tp.value)
            XFree(tp.value);
    }
    XFlush(m_dpy);
}

void X11Backend::windowRegion(HWND hwnd, const Region* rgn)
{
    Win* w = find(hwnd);
    if (!w || !m_hasShape)
        return;
    if (!rgn) {
        // Setting the mask to None removes the shape and makes the window rectangular again.
        XShapeCombineMask(m_dpy, w->xid, ShapeBounding, 0, 0, None, ShapeSet);
    } else {
        // pixman keeps rectangles in y-x bands, the order X accepts fastest.
        int n = 0;
        const pixman_box32_t* boxes = pixman_region32_rectangles(const_cast<pixman_region32_t*>(rgn->raw()), &n);
        std::vector<XRectangle> rects;
        rects.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            const pixman_box32_t& b = boxes[i];
            // XRectangle has 16-bit signed positions and 16-bit unsigned sizes. For example,
            // x1=-40000, x2=10 gives x=-32768 and a width of 32778. The lower bound x keeps every
            // width at zero or above.
            const int x = std::clamp(b.x1, -32768, 32767), y = std::clamp(b.y1, -32768, 32767);
            const int r = std::clamp(b.x2, x, x + 65535), bt = std::clamp(b.y2, y, y + 65535);
            rects.push_back(XRectangle{short(x), short(y), (unsigned short)(r - x), (unsigned short)(bt - y)});
        }
        XShapeCombineRectangles(m_dpy, w->xid, ShapeBounding, 0, 0, rects.data(), int(rects.size()), ShapeSet,
                                YXBanded);
    }
    XFlush(m_dpy);
}

void X11Backend::windowsRestacked(const std::vector<HWND>& topToBottom)
{
    std::vector<Window> order;
    bool reparented = false;
    // Unknown HWNDs are skipped. Fewer than two known windows leave nothing to order.
    for (HWND h : topToBottom)
        if (Win* w = find(h)) {
            order.push_back(w->xid);
            reparented |= w->parent != m_root;
        }
    if (order.size() < 2)
        return;
    if (!reparented) {
        // While no window is framed, all are children of the root and one request orders them.
        XRestackWindows(m_dpy, order.data(), int(order.size()));
    } else {
        // Framed windows are not siblings: ask the WM through a synthetic
        // ConfigureRequest, which XReconfigureWMWindow sends when needed.
        for (size_t i = 1; i < order.size(); ++i) {
            XWindowChanges ch{};
            ch.sibling = order[i - 1];
            ch.stack_mode = Below;
            XReconfigureWMWindow(m_dpy, order[i], m_screen, CWSibling | CWStackMode, &ch);
        }
    }
    XFlush(m_dpy);
}

void X11Backend::activateWindow(HWND hwnd)
{
    Win* w = find(hwnd);
    if (!w)
        return;
    if (!w->overrideRedirect && windowManagerRunning()) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w->xid;
        ev.xclient.message_type = m_atoms[NET_ACTIVE_WINDOW];
        ev.xclient.format = 32;
        // data.l[1] carries the time of the last event seen, or CurrentTime before any. data.l[2]
        // = 0 names no currently active window of ours.
        ev.xclient.data.l[0] = 1; // source: an application
        ev.xclient.data.l[1] = long(m_lastTime);
        ev.xclient.data.l[2] = 0;
        XSendEvent(m_dpy, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    } else if (w->viewable || w->awaitingMap) {
        // Without a window manager, or for override-redirect windows, focus is set directly. This
        // happens only while the window is mapped or mapping, since X refuses focus on unmapped
        // windows.
        XSetInputFocus(m_dpy, w->xid, RevertToParent, CurrentTime);
    }
    XFlush(m_dpy);
}

void X11Backend::present(HWND hwnd, const Surface& surface, const Region& damage)
{
    Win* w = find(hwnd);
    // An invalid surface or empty damage sends nothing.
    if (!w || !surface.valid() || damage.empty())
        return;
    // A new image is made only when the size changes. The old picture is copied in so undamaged
    // parts stay, and a failed creation drops the frame.
    if (!w->image || w->image->width() != surface.width || w->image->height() != surface.height) {
        std::unique_ptr<X11Image> img = X11Image::create(m_dpy, m_visual, m_depth, surface.width, surface.height, m_useShm);
        if (!img)
            return;
        if (w->image)
            img->copyFrom(*w->image);
        w->image = std::move(img);
    }
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(const_cast<pixman_region32_t*>(damage.raw()), &n);
    // Every damaged box is copied into the image before any box is sent to the window.
    for (int i = 0; i < n; ++i) {
        const RECT rc{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2};
        w->image->store(surface, rc);
    }
    for (int i = 0; i < n; ++i) {
        const RECT rc{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2};
        w->image->put(w->xid, m_gc, rc);
    }
    XFlush(m_dpy);
}

void X11Backend::setCursor(CursorShape shape)
{
    // Shapes past the 14 cursor slots, and repeats of the current shape, are ignored.
    if (size_t(shape) >= m_cursors.size() || shape == m_cursorShape)
        return;
    m_cursorShape = shape;
    const Cursor c = cursorFor(shape);
    for (auto& [hwnd, w] : m_windows)
        XDefineCursor(m_dpy, w->xid, c);
    // During a grab the grab's cursor wins over the window cursors, so it is changed too.
    if (m_grab)
        XChangeActivePointerGrab(m_dpy, kPointerGrabMask, c, CurrentTime);
    XFlush(m_dpy);
}

POINT X11Backend::cursorPos() const
{
    Window rootRet = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    // Root coordinates are used, whichever window the pointer is over.
    XQueryPointer(m_dpy, m_root, &rootRet, &child, &rx, &ry, &wx, &wy, &mask);
    return POINT{rx, ry};
}

void X11Backend::setCursorPos(int x, int y)
{
    // With source None the pointer jumps to x, y on the root, in screen coordinates.
    XWarpPointer(m_dpy, None, m_root, 0, 0, 0, 0, x, y);
    XFlush(m_dpy);
}

void X11Backend::grabPointer(HWND hwnd)
{
    Win* w = find(hwnd);
    if (!w)
        return;
    // owner_events: our own windows still get their events; everything
    // outside comes to the grab window, in screen coordinates as always.
    const int status = XGrabPointer(m_dpy, w->xid, True, kPointerGrabMask, GrabModeAsync, GrabModeAsync, None,
                                    cursorFor(m_cursorShape), CurrentTime);
    // A refused grab, for example one another client holds, leaves m_grab null, so ungrabPointer
    // sends nothing.
    m_grab = status == GrabSuccess ? hwnd : nullptr;
}

void X11Backend::ungrabPointer()
{
    if (!m_grab)
        return;
    // Cleared before the request, so repeated calls send only one ungrab.
    m_grab = nullptr;
    XUngrabPointer(m_dpy, CurrentTime);
    XFlush(m_dpy);
}

bool X11Backend::waitEvents(int timeoutMs)
{
    // XPending also flushes output and reads waiting events into Xlib's queue. Events already
    // queued would not wake poll, so they are checked first.
    if (!m_injected.empty() || XPending(m_dpy))
        return true;
    pollfd pfd{ConnectionNumber(m_dpy), POLLIN, 0};
    // A negative timeout waits without limit. The result is true even after a timeout.
    poll(&pfd, 1, timeoutMs < 0 ? -1 : timeoutMs);
    return true;
}

// Queued in order; while any are queued, waitEvents returns at once.
void X11Backend::injectEvent(const InputEvent& ev) { m_injected.push_back(ev); }

void X11Backend::offerSelection(Selection which, std::shared_ptr<const SelectionOffer> offer)
{
    // Selections are handled by X11Selections; these four methods forward to it.
    m_selections->offer(which, std::move(offer));
}

bool X11Backend::ownsSelection(Selection which) { return m_selections->owns(which); }

std::vector<std::string> X11Backend::selectionTargets(Selection which) { return m_selections->targets(which); }

std::optional<SelectionData> X11Backend::readSelection(Selection which, const std::string& target)
{
    return m_selections->read(which, target);
}

} // namespace vk
