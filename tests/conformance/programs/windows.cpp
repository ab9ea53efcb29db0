// Top-level and child windows: the order of the messages in creation,
// showing, activation, moving, hiding and destruction, the paint cycle and
// its update regions, subclassing and properties, timers and capture.
#include "messages.h"

namespace {

// Counts WM_PAINT calls to paintingProc. The count goes into the keys, so each paint's rcPaint and
// fErase get their own lines.
int g_paints = 0;

// Window procedure of ObsPopup. It records every message and answers WM_PAINT itself with
// BeginPaint and EndPaint, logging the area to paint and whether the background still needs
// erasing.
LRESULT CALLBACK paintingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    obs::record(msg, wp, lp);
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        // BeginPaint validates the update region. That is why GetUpdateRect after a paint can
        // report nothing left; dc itself goes unused.
        HDC dc = BeginPaint(hwnd, &ps);
        ++g_paints;
        obs::line(obs::format("WM_PAINT.%d.rcPaint", g_paints), obs::rect(ps.rcPaint));
        obs::flag(obs::format("WM_PAINT.%d.fErase", g_paints), ps.fErase != FALSE);
        (void)dc;
        EndPaint(hwnd, &ps);
        return 0;
    }
    // DefWindowProcA handles everything else, including WM_ERASEBKGND with the class brush.
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// The procedure replaced by subclassing; subclassProc passes messages on through it.
WNDPROC g_original = nullptr;
int g_subclassed = 0;

// Counts WM_USER + 1, then forwards every message, that one included, to g_original, so the sender
// gets originalProc's result.
LRESULT CALLBACK subclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_USER + 1)
        ++g_subclassed;
    return CallWindowProcA(g_original, hwnd, msg, wp, lp);
}

// Answers WM_USER + 1 with 42, so the value SendMessageA returns shows the message got through the
// subclass to this procedure.
LRESULT CALLBACK originalProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_USER + 1)
        return 42;
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Registers a class with the arrow cursor and the button-face brush (a system colour index plus 1,
// as class brushes take it). It returns the atom, 0 on failure, which the callers ignore.
ATOM registerClass(const char* name, WNDPROC proc, UINT style = 0)
{
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    return RegisterClassA(&wc);
}

// Records the messages each window operation sends: start() before the call, report() after it
// under a key. Only messages that describe() knows are kept, from both paintingProc and
// recordingProc.
void order()
{
    registerClass("ObsPopup", paintingProc);
    obs::Recorder& rec = obs::recorder();

    rec.start();
    // Without WS_VISIBLE the window starts hidden, as the next flag logs.
    HWND w = CreateWindowExA(0, "ObsPopup", "popup", WS_POPUP, 50, 40, 200, 120, nullptr, nullptr, nullptr, nullptr);
    rec.report("CreateWindowEx.popup.messages");
    obs::flag("IsWindowVisible.created", IsWindowVisible(w) != FALSE);

    // Showing activates the window, gives it the focus and draws its frame
    // before its background; the paint follows from the queue.
    rec.start();
    ShowWindow(w, SW_SHOW);
    rec.report("ShowWindow.popup.messages");
    obs::flag("IsWindowVisible.shown", IsWindowVisible(w) != FALSE);
    obs::flag("GetActiveWindow.shown", GetActiveWindow() == w);
    obs::flag("GetFocus.shown", GetFocus() == w);
    rec.start();
    // UpdateWindow sends WM_PAINT directly when the update region is not empty, so the paint falls
    // inside this recording.
    UpdateWindow(w);
    rec.report("UpdateWindow.messages");
    // A null rectangle asks only whether any update region is left.
    obs::flag("GetUpdateRect.after_paint", GetUpdateRect(w, nullptr, FALSE) != FALSE);

    // Invalidation: the paint covers what was invalidated, erased when asked.
    RECT part{10, 10, 30, 20};
    // FALSE asks for no erase; the next paint's fErase line shows what the window kept.
    InvalidateRect(w, &part, FALSE);
    RECT update{};
    obs::flag("GetUpdateRect.invalid", GetUpdateRect(w, &update, FALSE) != FALSE);
    obs::line("GetUpdateRect.rect", obs::rect(update));
    rec.start();
    UpdateWindow(w);
    rec.report("UpdateWindow.noerase.messages");
    // The whole client area is invalidated with erase, then the part 10,10,30,20 is validated
    // again; GetUpdateRect gives the bounding box of what is left.
    InvalidateRect(w, nullptr, TRUE);
    ValidateRect(w, &part);
    GetUpdateRect(w, &update, FALSE);
    obs::line("ValidateRect.update", obs::rect(update));
    rec.start();
    // RDW_FRAME adds the non-client area, and RDW_UPDATENOW paints before returning, so the frame
    // and paint messages fall inside the recording.
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    rec.report("RedrawWindow.frame.messages");

    // Update regions gather what was invalidated and lose what was validated.
    RECT first{0, 0, 10, 10}, second{20, 5, 30, 15};
    // Two disjoint rectangles, whose union regionRows shows row by row: rows 0-5 hold 0-10, rows
    // 5-10 hold 0-10,20-30, and rows 10-15 hold 20-30.
    InvalidateRect(w, &first, FALSE);
    InvalidateRect(w, &second, FALSE);
    HRGN pending = CreateRectRgn(0, 0, 0, 0);
    obs::value("GetUpdateRgn.kind", GetUpdateRgn(w, pending, FALSE));
    obs::line("GetUpdateRgn.rows", obs::regionRows(pending));
    HRGN cut = CreateRectRgn(5, 5, 25, 25);
    // Removes the square 5,5,25,25 from the pending region; InvalidateRgn then adds the same
    // square back, with erase.
    ValidateRgn(w, cut);
    GetUpdateRgn(w, pending, FALSE);
    obs::line("ValidateRgn.rows", obs::regionRows(pending));
    InvalidateRgn(w, cut, TRUE);
    GetUpdateRgn(w, pending, FALSE);
    obs::line("InvalidateRgn.rows", obs::regionRows(pending));
    rec.start();
    UpdateWindow(w);
    rec.report("UpdateWindow.region.messages");
    // After the paint, logs the kind of update region that remains.
    obs::value("GetUpdateRgn.painted", GetUpdateRgn(w, pending, FALSE));
    DeleteObject(cut);
    DeleteObject(pending);

    // Moving and sizing.
    rec.start();
    // Moves from 50,40 to 60,50 and resizes from 200x120 to 220x130, without activating or
    // changing the z-order.
    SetWindowPos(w, nullptr, 60, 50, 220, 130, SWP_NOZORDER | SWP_NOACTIVATE);
    rec.report("SetWindowPos.move_size.messages");
    rec.start();
    // The same position and size again, recording what a move to where the window already is
    // sends.
    MoveWindow(w, 60, 50, 220, 130, TRUE);
    rec.report("MoveWindow.same.messages");
    RECT wr{}, cr{};
    GetWindowRect(w, &wr);
    GetClientRect(w, &cr);
    obs::line("GetWindowRect", obs::rect(wr));
    obs::line("GetClientRect", obs::rect(cr));
    POINT pt{5, 6};
    // ScreenToClient is applied to the converted pt, so the two lines log the conversion and its
    // round trip.
    ClientToScreen(w, &pt);
    obs::line("ClientToScreen", obs::format("%ld,%ld", long(pt.x), long(pt.y)));
    ScreenToClient(w, &pt);
    obs::line("ScreenToClient", obs::format("%ld,%ld", long(pt.x), long(pt.y)));
    POINT pts[2] = {{0, 0}, {10, 10}};
    // A null destination maps the two client points to screen coordinates.
    MapWindowPoints(w, nullptr, pts, 2);
    obs::line("MapWindowPoints", obs::format("%ld,%ld %ld,%ld", long(pts[0].x), long(pts[0].y), long(pts[1].x), long(pts[1].y)));

    // Styles.
    rec.start();
    // Only the style word changes here. The frame is recomputed by the SWP_FRAMECHANGED call
    // below, and the client rect is read after that.
    LONG old = SetWindowLongA(w, GWL_STYLE, GetWindowLongA(w, GWL_STYLE) | WS_BORDER);
    rec.report("SetWindowLong.style.messages");
    obs::hex("SetWindowLong.style.old", DWORD(old));
    rec.start();
    // All the SWP_NO flags leave position, size, order and activation alone; only SWP_FRAMECHANGED
    // acts, making the window recompute its frame with the new border.
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    rec.report("SetWindowPos.framechanged.messages");
    GetClientRect(w, &cr);
    obs::line("GetClientRect.bordered", obs::rect(cr));

    // A child: creation tells the parent, the child takes the focus on request.
    registerClass("ObsChild", obs::recordingProc);
    rec.start();
    // Control id 7 goes in through HMENU. The child records through recordingProc and the parent
    // through paintingProc, so both windows' messages land in one list.
    HWND child = CreateWindowExA(0, "ObsChild", "", WS_CHILD | WS_VISIBLE, 5, 5, 40, 20, w, (HMENU)7, nullptr, nullptr);
    rec.report("CreateWindowEx.child.messages");
    obs::flag("GetParent.child", GetParent(child) == w);
    obs::value("GetDlgCtrlID", GetDlgCtrlID(child));
    obs::flag("GetDlgItem", GetDlgItem(w, 7) == child);
    obs::flag("IsChild", IsChild(w, child) != FALSE);
    obs::flag("GetWindow.child", GetWindow(w, GW_CHILD) == child);
    // The popup has no parent, so it is the child's root.
    obs::flag("GetAncestor.root", GetAncestor(child, GA_ROOT) == w);
    rec.start();
    SetFocus(child);
    rec.report("SetFocus.child.messages");
    obs::flag("GetFocus.child", GetFocus() == child);
    rec.start();
    // The next flag reads the child's state while it is disabled; it is enabled again right after.
    EnableWindow(child, FALSE);
    rec.report("EnableWindow.off.messages");
    obs::flag("IsWindowEnabled.off", IsWindowEnabled(child) != FALSE);
    EnableWindow(child, TRUE);

    // Hiding and destroying.
    rec.start();
    ShowWindow(child, SW_HIDE);
    rec.report("ShowWindow.child_hide.messages");
    rec.start();
    // The child's destruction messages and any the parent receives for it go into one list.
    DestroyWindow(child);
    rec.report("DestroyWindow.child.messages");
    obs::flag("IsWindow.child_destroyed", IsWindow(child) != FALSE);
    rec.start();
    ShowWindow(w, SW_HIDE);
    rec.report("ShowWindow.hide.messages");
    rec.start();
    // The window was hidden first, so this recording holds destruction alone.
    DestroyWindow(w);
    rec.report("DestroyWindow.popup.messages");
    obs::flag("IsWindow.destroyed", IsWindow(w) != FALSE);
    // Which error a destroyed window leaves is not documented.
    obs::value("DestroyWindow.again", DestroyWindow(w));
    // Drains whatever the destruction left posted before the next section.
    obs::flush();
}

// Subclasses one small popup, then tests properties, user data, class name and text, a timer and
// mouse capture on it, and mouse-leave tracking on a second popup.
void subclassingAndProperties()
{
    registerClass("ObsOriginal", originalProc);
    HWND w = CreateWindowExA(0, "ObsOriginal", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // SetWindowLongPtrA returns the previous procedure, which subclassProc then calls.
    g_original = (WNDPROC)SetWindowLongPtrA(w, GWLP_WNDPROC, (LONG_PTR)subclassProc);
    obs::flag("SetWindowLongPtr.wndproc.old", g_original == originalProc);
    // The returned value comes from originalProc by way of subclassProc, and g_subclassed shows
    // whether the subclass saw the message.
    obs::value("SendMessage.subclassed", SendMessageA(w, WM_USER + 1, 0, 0));
    obs::value("subclass.saw", g_subclassed);
    obs::flag("GetWindowLongPtr.wndproc", (WNDPROC)GetWindowLongPtrA(w, GWLP_WNDPROC) == subclassProc);

    // 0x1234 is a fixed number rather than a handle from the system, so it prints the same in both
    // runs.
    obs::flag("SetProp", SetPropA(w, "ObsProp", (HANDLE)0x1234) != FALSE);
    obs::hex("GetProp", DWORD(ULONG_PTR(GetPropA(w, "ObsProp"))));
    obs::hex("GetProp.missing", DWORD(ULONG_PTR(GetPropA(w, "ObsMissing"))));
    obs::hex("RemoveProp", DWORD(ULONG_PTR(RemovePropA(w, "ObsProp"))));
    obs::hex("GetProp.removed", DWORD(ULONG_PTR(GetPropA(w, "ObsProp"))));
    // Logs the user data the window had before, then the 77 just set.
    obs::hex("SetWindowLongPtr.userdata.old", DWORD(SetWindowLongPtrA(w, GWLP_USERDATA, 77)));
    obs::value("GetWindowLongPtr.userdata", GetWindowLongPtrA(w, GWLP_USERDATA));

    char name[64] = {};
    obs::value("GetClassName", GetClassNameA(w, name, sizeof name));
    obs::line("GetClassName.text", name);
    obs::value("SetWindowText", SetWindowTextA(w, "caption"));
    obs::value("GetWindowTextLength", GetWindowTextLengthA(w));
    // With room for 4 characters, "caption" is cut to three characters plus the null; the return
    // is the count copied.
    char text[4] = {};
    obs::value("GetWindowText.short", GetWindowTextA(w, text, sizeof text));
    obs::line("GetWindowText.short.text", text);

    // Timers: the id given back, killing one twice.
    obs::value("SetTimer", (long long)SetTimer(w, 5, 1000, nullptr));
    obs::value("KillTimer", KillTimer(w, 5));
    obs::value("KillTimer.again", KillTimer(w, 5));

    // Capture: the window losing it is told.
    obs::Recorder& rec = obs::recorder();
    // Replaces the subclass with recordingProc, so the WM_CAPTURECHANGED that ReleaseCapture
    // causes can be recorded.
    SetWindowLongPtrA(w, GWLP_WNDPROC, (LONG_PTR)obs::recordingProc);
    // Logs whether any window held the capture before this one.
    obs::flag("SetCapture.previous", SetCapture(w) == nullptr);
    obs::flag("GetCapture", GetCapture() == w);
    rec.start();
    ReleaseCapture();
    rec.report("ReleaseCapture.messages");
    obs::flag("GetCapture.released", GetCapture() == nullptr);
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = w;
    OBS_CALL("TrackMouseEvent.leave", TrackMouseEvent(&tme));
    DestroyWindow(w);

    // Tracking a window the pointer is not over: it hears at once that the
    // pointer left, and tracking ends.
    HWND away = CreateWindowExA(WS_EX_TOOLWINDOW, "ObsOriginal", "", WS_POPUP, 900, 700, 20, 20, nullptr, nullptr, nullptr,
                                nullptr);
    // The tool window at 900,700 is placed away from where the pointer is likely to be, and
    // GetCursorPos checks this rather than assuming it.
    SetWindowLongPtrA(away, GWLP_WNDPROC, (LONG_PTR)obs::recordingProc);
    ShowWindow(away, SW_SHOWNOACTIVATE);
    obs::flush();
    POINT cursor{};
    GetCursorPos(&cursor);
    RECT awayRect{};
    GetWindowRect(away, &awayRect);
    obs::flag("GetCursorPos.outside", PtInRect(&awayRect, cursor) == FALSE);
    tme.hwndTrack = away;
    rec.start();
    // WM_MOUSELEAVE is posted, so the flush delivers it before report() reads the list.
    OBS_CALL("TrackMouseEvent.away", TrackMouseEvent(&tme));
    obs::flush();
    rec.report("TrackMouseEvent.away.messages");
    // TME_QUERY fills query with the tracking in force now; only the leave and hover bits are
    // logged.
    TRACKMOUSEEVENT query{};
    query.cbSize = sizeof query;
    query.dwFlags = TME_QUERY;
    TrackMouseEvent(&query);
    obs::hex("TrackMouseEvent.query", query.dwFlags & (TME_LEAVE | TME_HOVER));
    DestroyWindow(away);
    // w was destroyed above; OBS_CALL logs what SetPropA returns for the dead handle, and its
    // error.
    OBS_CALL("SetProp.destroyed", SetPropA(w, "ObsProp", (HANDLE)1));
}

// A window procedure that records its window's tag (GWLP_USERDATA, set
// after creation) with the destruction messages. (Which of them is active
// at the end is left out: on Wine the desktop's window manager has a say.)
LRESULT CALLBACK taggedProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // The tag is the letter that families() stores in GWLP_USERDATA after creation, so while a
    // window is being created it is 0 and nothing is kept. Of the rest, only WM_DESTROY and
    // WM_NCDESTROY are kept, prefixed as in "P:WM_DESTROY".
    char tag = char(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    std::string s = obs::describe(msg, wp, lp);
    if (tag && !s.empty() && obs::recorder().on &&
        (msg == WM_DESTROY || msg == WM_NCDESTROY))
        obs::recorder().seen.push_back(std::string(1, tag) + ":" + s);
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Destruction takes the windows that belong to a window with it: children
// and owned pop-ups, in the documented order.
void families()
{
    registerClass("ObsTagged", taggedProc);
    // Creates a 60x40 window at (x,100) and then sets its tag, so the creation messages carry no
    // tag.
    auto make = [](const char* tag, DWORD style, HWND parent, int x) {
        HWND h = CreateWindowExA(0, "ObsTagged", "", style, x, 100, 60, 40, parent, nullptr, nullptr, nullptr);
        SetWindowLongPtrA(h, GWLP_USERDATA, LONG_PTR(tag[0]));
        return h;
    };
    HWND owner = make("O", WS_POPUP | WS_VISIBLE, nullptr, 100);
    // C is a child of O because of WS_CHILD; P is a popup with O given as its parent, which makes
    // O its owner.
    HWND child = make("C", WS_CHILD | WS_VISIBLE, owner, 0);
    HWND owned = make("P", WS_POPUP | WS_VISIBLE, owner, 200);
    obs::flush();
    obs::flag("GetWindow.GW_OWNER", GetWindow(owned, GW_OWNER) == owner);
    obs::flag("GetParent.owned", GetParent(owned) == owner);
    // The same owned popup is put to GetParent and to GetAncestor with GA_PARENT, logging whether
    // each gives the owner or the desktop.
    obs::flag("GetAncestor.owned_parent", GetAncestor(owned, GA_PARENT) == GetDesktopWindow());
    obs::Recorder& rec = obs::recorder();
    rec.start();
    // One recording holds the tagged destruction messages of all three windows, in the order they
    // arrive.
    DestroyWindow(owner);
    rec.report("DestroyWindow.owner.messages");
    // Logs whether the owned popup and the child outlive the owner.
    obs::flag("IsWindow.owned_after_owner", IsWindow(owned) != FALSE);
    obs::flag("IsWindow.child_after_parent", IsWindow(child) != FALSE);
    obs::flush();
}

// The frame of an overlapped window: what DefWindowProc's hit test says
// about its parts, and the client area inside the frame metrics.
void nonClient()
{
    // recordingProc makes SetWindowTextA's messages recordable later; DefWindowProcA answers the
    // hit tests.
    registerClass("ObsFramed", obs::recordingProc);
    HWND w = CreateWindowExA(0, "ObsFramed", "framed", WS_OVERLAPPEDWINDOW, 100, 100, 300, 200, nullptr, nullptr, nullptr,
                             nullptr);
    // SW_SHOWNA shows the window without activating it.
    ShowWindow(w, SW_SHOWNA);
    obs::flush();
    RECT wr{}, cr{};
    GetWindowRect(w, &wr);
    GetClientRect(w, &cr);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    // The sizing-frame and caption metrics fit WS_OVERLAPPEDWINDOW's thick frame and caption. The
    // three checks log only whether the client area sits exactly inside them, not the pixel
    // values.
    int frameX = GetSystemMetrics(SM_CXSIZEFRAME), frameY = GetSystemMetrics(SM_CYSIZEFRAME);
    int caption = GetSystemMetrics(SM_CYCAPTION);
    obs::flag("client.left_inset", origin.x - wr.left == frameX);
    obs::flag("client.top_inset", origin.y - wr.top == frameY + caption);
    // cr.right is the client width, since a client rect starts at 0,0.
    obs::flag("client.width", cr.right == (wr.right - wr.left) - 2 * frameX);
    // Screen points worked out from the window rect. Client is the centre moved 20 down, caption
    // is its middle row, and the corners are 1 pixel in at top-left and 2 in at bottom-right. Left
    // and bottom are edge points; outside lies 5 pixels left of the window.
    const struct { int x, y; const char* name; } points[] = {
        {(wr.left + wr.right) / 2, (wr.top + wr.bottom) / 2 + 20, "client"},
        {(wr.left + wr.right) / 2, wr.top + frameY + caption / 2, "caption"},
        {wr.left + 1, wr.top + 1, "topleft"},
        {wr.right - 2, wr.bottom - 2, "bottomright"},
        {wr.left + 1, (wr.top + wr.bottom) / 2, "left"},
        {(wr.left + wr.right) / 2, wr.bottom - 1, "bottom"},
        {wr.left - 5, wr.top + 50, "outside"},
    };
    // Calls DefWindowProcA directly rather than sending the message. MAKELPARAM packs x and y as
    // 16-bit values, which these coordinates fit, and the HT code that comes back is logged.
    for (auto& p : points)
        obs::value(obs::format("WM_NCHITTEST.%s", p.name), DefWindowProcA(w, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)));
    obs::Recorder& rec = obs::recorder();
    rec.start();
    // Records the messages that renaming a window with a caption sends.
    SetWindowTextA(w, "renamed");
    rec.report("SetWindowText.framed.messages");
    DestroyWindow(w);
    obs::flush();
}

} // namespace

int main()
{
    // Each section creates and destroys its own windows; between them they share only the
    // process-wide Recorder and the end count.
    order();
    subclassingAndProperties();
    nonClient();
    families();
    obs::end();
    return 0;
}
