// Files dragged from another X client (a drag source written here with Xlib,
// as a file manager speaks XDND version 5) onto real windows of the layer:
// a window that accepts files says so in XdndStatus and gets WM_DROPFILES
// with the dropped files' Windows names; one that does not refuses, and a
// drag that offers no file list, or names no local file, is refused too.
#include "x11_test_support.h"

#include "backend/backend.h"

#include <shellapi.h>
#include <windows.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Records each WM_DROPFILES that dropProc receives in g_drops; dropProc is the window procedure of
// two test windows, one registered with DragAcceptFiles and one not. DragSource plays the other X
// client on a connection of its own: it owns XdndSelection, sends XdndEnter, XdndPosition and
// XdndDrop client messages, answers selection requests for text/uri-list from uriList in serve,
// and stores the target's replies. X11Drop::pumpUntil alternates serve with the program's message
// loop so both sides make progress in turn, and dragAndDrop runs enter, position, wait for status,
// drop, and wait for finish. Each test then inspects the XdndStatus and XdndFinished replies and
// g_drops.
struct Dropped {
    HWND window;
    std::vector<std::string> names;
    POINT pt;
};
std::vector<Dropped> g_drops;

LRESULT CALLBACK dropProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_DROPFILES) {
        HDROP drop = reinterpret_cast<HDROP>(wp);
        Dropped d{hwnd, {}, {}};
        // An index of 0xFFFFFFFF asks for the number of files instead of a name.
        UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
            char name[512];
            DragQueryFileA(drop, i, name, sizeof name);
            d.names.push_back(name);
        }
        DragQueryPoint(drop, &d.pt);
        // DragFinish releases the drop handle once the names and the point have been copied out.
        DragFinish(drop);
        g_drops.push_back(d);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// The other program: a drag source with its own connection and window.
class DragSource {
public:
    DragSource()
    {
        m_dpy = XOpenDisplay(nullptr);
        if (!m_dpy)
            return;
        m_window = XCreateSimpleWindow(m_dpy, DefaultRootWindow(m_dpy), 0, 0, 1, 1, 0, 0, 0);
        m_selection = atom("XdndSelection");
        // Owning XdndSelection lets the target fetch the dragged data from this client through a
        // selection request.
        XSetSelectionOwner(m_dpy, m_selection, m_window, CurrentTime);
        XSync(m_dpy, False);
    }
    ~DragSource()
    {
        if (m_dpy)
            XCloseDisplay(m_dpy);
    }
    // ok is false when the connection failed or when this window no longer owns XdndSelection.
    bool ok() const { return m_dpy && XGetSelectionOwner(m_dpy, m_selection) == m_window; }
    Atom atom(const char* name) { return XInternAtom(m_dpy, name, False); }

    void message(Window target, const char* type, long l1, long l2 = 0, long l3 = 0, long l4 = 0)
    {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = target;
        ev.xclient.message_type = atom(type);
        ev.xclient.format = 32;
        // Every XDND message carries the source window in l[0]; l[1] to l[4] hold the fields
        // specific to each message.
        ev.xclient.data.l[0] = long(m_window);
        ev.xclient.data.l[1] = l1;
        ev.xclient.data.l[2] = l2;
        ev.xclient.data.l[3] = l3;
        ev.xclient.data.l[4] = l4;
        XSendEvent(m_dpy, target, False, NoEventMask, &ev);
        XFlush(m_dpy);
    }
    void enter(Window target, const std::vector<const char*>& types)
    {
        std::vector<long> atoms;
        for (const char* t : types)
            atoms.push_back(long(atom(t)));
        // The XDND version 5 sits in the top byte of the flags: 5 << 24 is 0x05000000.
        long flags = 5L << 24;
        // The message holds only three types, so with four or more bit 0 is set and the full list
        // is put in XdndTypeList on the source window for the target to read.
        if (atoms.size() > 3) {
            flags |= 1;
            XChangeProperty(m_dpy, m_window, atom("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
        }
        // Fewer than three types are padded with 0 (None), and more than three are cut to the
        // first three.
        atoms.resize(3, 0);
        message(target, "XdndEnter", flags, atoms[0], atoms[1], atoms[2]);
    }
    void position(Window target, int x, int y)
    {
        // x goes in the high 16 bits and y in the low 16 bits, both in root coordinates; (150,
        // 130) gives 150 << 16 | 130 = 9830530.
        message(target, "XdndPosition", 0, long(x) << 16 | y, CurrentTime, long(atom("XdndActionCopy")));
    }
    void drop(Window target) { message(target, "XdndDrop", 0, CurrentTime); }

    // Answers requests for the dragged data and keeps the target's replies.
    void serve()
    {
        while (XPending(m_dpy)) {
            XEvent ev;
            XNextEvent(m_dpy, &ev);
            if (ev.type == ClientMessage) {
                // Client messages reaching the source window are the target's replies, such as
                // XdndStatus and XdndFinished.
                replies.push_back(ev.xclient);
            } else if (ev.type == SelectionRequest) {
                const XSelectionRequestEvent& req = ev.xselectionrequest;
                ++requests;
                XEvent reply{};
                reply.xselection.type = SelectionNotify;
                reply.xselection.requestor = req.requestor;
                reply.xselection.selection = req.selection;
                reply.xselection.target = req.target;
                reply.xselection.time = req.time;
                // The property stays None, meaning refusal, for any target other than
                // text/uri-list.
                reply.xselection.property = None;
                // An empty list is still written, and the reply then names the property.
                if (req.target == atom("text/uri-list")) {
                    XChangeProperty(m_dpy, req.requestor, req.property, req.target, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(uriList.data()), int(uriList.size()));
                    reply.xselection.property = req.property;
                }
                XSendEvent(m_dpy, req.requestor, False, NoEventMask, &reply);
                XFlush(m_dpy);
            }
        }
    }
    // The last reply of a kind, or null.
    const XClientMessageEvent* last(const char* type)
    {
        Atom a = atom(type);
        // Searching from the end returns the most recent reply of that type.
        for (auto it = replies.rbegin(); it != replies.rend(); ++it)
            if (it->message_type == a)
                return &*it;
        return nullptr;
    }

    std::string uriList;
    std::vector<XClientMessageEvent> replies;
    int requests = 0;

private:
    Display* m_dpy = nullptr;
    Window m_window = 0;
    Atom m_selection = 0;
};

class X11Drop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(getenv("DISPLAY")) << "the X11 tests need DISPLAY (scripts/test.sh starts Xvfb)";
        ASSERT_FALSE(vk::backend().isHeadless()) << "VELKARO_BACKEND=x11 is expected for these tests";
        // The class is registered once per process, since registering an existing class again
        // fails.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = dropProc;
            wc.lpszClassName = "VkX11DropTarget";
            RegisterClassA(&wc);
            registered = true;
        }
        g_drops.clear();
        m_taker = CreateWindowExA(0, "VkX11DropTarget", "taker", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr,
                                  nullptr, nullptr, nullptr);
        m_refuser = CreateWindowExA(0, "VkX11DropTarget", "refuser", WS_POPUP | WS_VISIBLE, 400, 100, 200, 150,
                                    nullptr, nullptr, nullptr, nullptr);
        // Only m_taker accepts files; m_refuser is left as it was created.
        DragAcceptFiles(m_taker, TRUE);
        ASSERT_TRUE(m_source.ok());
        // A predicate that never holds just runs both sides for 100 ms so the new windows settle
        // before any drag.
        pumpUntil([] { return false; }, 100);
    }
    void TearDown() override
    {
        DestroyWindow(m_taker);
        DestroyWindow(m_refuser);
        pumpUntil([] { return false; }, 50);
    }

    // Looks up the X window behind an HWND through the X11 backend.
    Window xid(HWND hwnd) { return static_cast<vk::X11Backend&>(vk::backend()).xWindow(hwnd); }

    // Lets both programs run until done() or the time is up.
    bool pumpUntil(const std::function<bool()>& done, int ms = 5000)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < deadline) {
            m_source.serve();
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
            if (done())
                return true;
            vk::backend().waitEvents(5);
        }
        return false;
    }

    // Drags to (x, y) on the window and drops; returns the XdndStatus the
    // target answered the position with.
    XClientMessageEvent dragAndDrop(HWND target, int x, int y, const std::vector<const char*>& types)
    {
        const Window w = xid(target);
        // Clearing the replies keeps last() from returning one left over from an earlier drag.
        m_source.replies.clear();
        m_source.enter(w, types);
        m_source.position(w, x, y);
        EXPECT_TRUE(pumpUntil([&] { return m_source.last("XdndStatus") != nullptr; }));
        // A missing status gives a zeroed event, whose accept bit reads as refused.
        XClientMessageEvent status = m_source.last("XdndStatus") ? *m_source.last("XdndStatus") : XClientMessageEvent{};
        m_source.drop(w);
        EXPECT_TRUE(pumpUntil([&] { return m_source.last("XdndFinished") != nullptr; }));
        // A further 50 ms of pumping lets the posted WM_DROPFILES reach dropProc before the caller
        // reads g_drops.
        pumpUntil([] { return false; }, 50); // the posted WM_DROPFILES
        return status;
    }

    HWND m_taker = nullptr;
    HWND m_refuser = nullptr;
    DragSource m_source;
};

TEST_F(X11Drop, EveryWindowAnnouncesXdnd)
{
    vk::X11Probe probe;
    // Both windows advertise version 5 in XdndAware whether or not DragAcceptFiles was called.
    for (HWND h : {m_taker, m_refuser})
        EXPECT_EQ(probe.longProperty(xid(h), "XdndAware"), std::vector<long>{5});
}

TEST_F(X11Drop, AWindowThatAcceptsFilesTakesTheDropAndGetsTheirWindowsNames)
{
    // Of the four lines, the comment and the http URI are skipped; the two file URIs are
    // percent-decoded and mapped to C: paths, one containing a space.
    m_source.uriList = "file:///tmp/a%20b.png\r\n# comment\r\nhttp://example.com/x.png\r\nfile://localhost/tmp/"
                       "%E7%8C%AB.jpg\r\n";
    XClientMessageEvent status = dragAndDrop(m_taker, 150, 130, {"text/uri-list", "text/plain"});
    EXPECT_EQ(Window(status.data.l[0]), xid(m_taker));
    // Bit 0 of l[1] is the accept flag, and l[4] names the action the target will perform.
    EXPECT_EQ(status.data.l[1] & 1, 1) << "accepted";
    EXPECT_EQ(Atom(status.data.l[4]), m_source.atom("XdndActionCopy"));
    const XClientMessageEvent* finished = m_source.last("XdndFinished");
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(finished->data.l[1] & 1, 1);
    EXPECT_EQ(Atom(finished->data.l[2]), m_source.atom("XdndActionCopy"));
    // A single selection request shows the target fetched the list exactly once.
    EXPECT_EQ(m_source.requests, 1);
    ASSERT_EQ(g_drops.size(), 1u);
    EXPECT_EQ(g_drops[0].window, m_taker);
    EXPECT_EQ(g_drops[0].names, (std::vector<std::string>{"C:\\tmp\\a b.png", "C:\\tmp\\猫.jpg"}));
    // The drop at root (150, 130) over a window at (100, 100) gives the client point (50, 30).
    EXPECT_EQ(g_drops[0].pt.x, 50);
    EXPECT_EQ(g_drops[0].pt.y, 30);
}

TEST_F(X11Drop, MoreThanThreeTypesAreReadFromTheSourcesList)
{
    m_source.uriList = "file:///tmp/one.gif\r\n";
    XClientMessageEvent status =
        dragAndDrop(m_taker, 120, 120, {"text/plain", "UTF8_STRING", "text/x-moz-url", "text/uri-list"});
    EXPECT_EQ(status.data.l[1] & 1, 1);
    ASSERT_EQ(g_drops.size(), 1u);
    EXPECT_EQ(g_drops[0].names, std::vector<std::string>{"C:\\tmp\\one.gif"});
}

TEST_F(X11Drop, WhatCannotBeTakenIsRefusedAndNothingArrives)
{
    m_source.uriList = "file:///tmp/a.png\r\n";
    struct Case {
        const char* name;
        HWND target;
        std::vector<const char*> types;
        std::string uriList;
        bool acceptedAtPosition;
    } cases[] = {
        {"a window that did not ask for files", m_refuser, {"text/uri-list"}, "file:///tmp/a.png\r\n", false},
        {"a drag that offers no file list", m_taker, {"text/plain", "UTF8_STRING"}, "", false},
        {"a list that names no local file", m_taker, {"text/uri-list"}, "file://faraway/tmp/a.png\r\nhttp://x/y\r\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_drops.clear();
        m_source.uriList = c.uriList;
        // x = 450 falls inside m_refuser, which spans 400 to 600, and 150 falls inside m_taker,
        // which spans 100 to 300.
        XClientMessageEvent status = dragAndDrop(c.target, c.target == m_refuser ? 450 : 150, 130, c.types);
        // The third case is accepted at position because a file list is offered, and refused only
        // once the list has been read and names no local file.
        EXPECT_EQ((status.data.l[1] & 1) != 0, c.acceptedAtPosition);
        if (!c.acceptedAtPosition) {
            EXPECT_EQ(Atom(status.data.l[4]), Atom(None));
        }
        const XClientMessageEvent* finished = m_source.last("XdndFinished");
        ASSERT_NE(finished, nullptr);
        // In every case the XdndFinished reply must have bit 0 of l[1] clear, and no WM_DROPFILES
        // may arrive.
        EXPECT_EQ(finished->data.l[1] & 1, 0) << "the drop was not taken";
        EXPECT_TRUE(g_drops.empty());
    }
}

} // namespace
