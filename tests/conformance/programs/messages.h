// Records the messages a window receives, by name with the parameters a
// program can rely on, limited to the messages the engine handles (a system
// may send others, such as input-method messages, in between).
#ifndef VK_CONFORMANCE_MESSAGES_H
#define VK_CONFORMANCE_MESSAGES_H

#include "observe.h"

#include <string>
#include <vector>

namespace obs {

struct Recorder {
    bool on = false;
    std::vector<std::string> seen;

    void start()
    {
        seen.clear();
        on = true;
    }
    // Prints what was seen since start() as one observation and stops.
    void report(const std::string& key)
    {
        std::string all;
        for (const std::string& s : seen)
            all += (all.empty() ? "" : " ") + s;
        line(key, all.empty() ? "none" : all);
        on = false;
        seen.clear();
    }
};

inline Recorder& recorder()
{
    static Recorder r;
    return r;
}

inline std::string swpFlags(UINT f)
{
    // What a window reads from them: whether it moved, was sized, shown,
    // hidden or had its frame changed (systems differ in the other bits).
    static const struct { UINT bit; const char* name; } names[] = {
        {SWP_NOSIZE, "nosize"}, {SWP_NOMOVE, "nomove"}, {SWP_FRAMECHANGED, "framechanged"},
        {SWP_SHOWWINDOW, "show"}, {SWP_HIDEWINDOW, "hide"}};
    std::string out;
    for (auto& n : names)
        if (f & n.bit)
            out += (out.empty() ? "" : "|") + std::string(n.name);
    return out.empty() ? "0" : out;
}

// One message as recorded, or "" when it is not one the log follows.
inline std::string describe(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_NCCREATE: return "WM_NCCREATE";
    case WM_CREATE: return "WM_CREATE";
    case WM_NCCALCSIZE: return format("WM_NCCALCSIZE(%d)", int(wp != 0));
    case WM_GETMINMAXINFO: return "WM_GETMINMAXINFO";
    case WM_SHOWWINDOW: return format("WM_SHOWWINDOW(%d,%ld)", int(wp), long(lp));
    case WM_WINDOWPOSCHANGING:
    case WM_WINDOWPOSCHANGED: {
        const WINDOWPOS* p = reinterpret_cast<const WINDOWPOS*>(lp);
        return format("%s(%s)", msg == WM_WINDOWPOSCHANGING ? "WM_WINDOWPOSCHANGING" : "WM_WINDOWPOSCHANGED",
                      swpFlags(p->flags).c_str());
    }
    case WM_MOVE: return format("WM_MOVE(%d,%d)", int(short(LOWORD(lp))), int(short(HIWORD(lp))));
    case WM_SIZE: return format("WM_SIZE(%d,%d,%d)", int(wp), int(LOWORD(lp)), int(HIWORD(lp)));
    case WM_ACTIVATEAPP: return format("WM_ACTIVATEAPP(%d)", int(wp != 0));
    case WM_NCACTIVATE: return format("WM_NCACTIVATE(%d)", int(wp != 0));
    case WM_ACTIVATE: return format("WM_ACTIVATE(%d)", int(LOWORD(wp)));
    case WM_SETFOCUS: return "WM_SETFOCUS";
    case WM_KILLFOCUS: return "WM_KILLFOCUS";
    case WM_NCPAINT: return "WM_NCPAINT";
    case WM_ERASEBKGND: return "WM_ERASEBKGND";
    case WM_PAINT: return "WM_PAINT";
    case WM_CLOSE: return "WM_CLOSE";
    case WM_DESTROY: return "WM_DESTROY";
    case WM_NCDESTROY: return "WM_NCDESTROY";
    case WM_TIMER: return format("WM_TIMER(%d)", int(wp));
    case WM_CAPTURECHANGED: return "WM_CAPTURECHANGED";
    case WM_STYLECHANGING: return format("WM_STYLECHANGING(%d)", int(wp));
    case WM_STYLECHANGED: return format("WM_STYLECHANGED(%d)", int(wp));
    case WM_SETTEXT: return "WM_SETTEXT";
    case WM_ENABLE: return format("WM_ENABLE(%d)", int(wp));
    case WM_PARENTNOTIFY: return format("WM_PARENTNOTIFY(%d)", int(LOWORD(wp)));
    case WM_MOUSELEAVE: return "WM_MOUSELEAVE";
    case WM_SETREDRAW: return format("WM_SETREDRAW(%d)", int(wp));
    case WM_COMMAND: return format("WM_COMMAND(%d,%d)", int(HIWORD(wp)), int(LOWORD(wp)));
    case WM_NOTIFY: {
        const NMHDR* h = reinterpret_cast<const NMHDR*>(lp);
        return format("WM_NOTIFY(%d,%d)", int(h->idFrom), int(h->code));
    }
    case WM_CTLCOLORBTN: return "WM_CTLCOLORBTN";
    case WM_CTLCOLOREDIT: return "WM_CTLCOLOREDIT";
    case WM_CTLCOLORSTATIC: return "WM_CTLCOLORSTATIC";
    case WM_CTLCOLORLISTBOX: return "WM_CTLCOLORLISTBOX";
    case WM_DRAWITEM: return format("WM_DRAWITEM(%d)", int(wp));
    case WM_MEASUREITEM: return format("WM_MEASUREITEM(%d)", int(wp));
    case WM_HSCROLL: return format("WM_HSCROLL(%d)", int(LOWORD(wp)));
    case WM_VSCROLL: return format("WM_VSCROLL(%d)", int(LOWORD(wp)));
    }
    return "";
}

inline void record(UINT msg, WPARAM wp, LPARAM lp)
{
    Recorder& r = recorder();
    if (!r.on)
        return;
    std::string s = describe(msg, wp, lp);
    if (!s.empty())
        r.seen.push_back(s);
}

// A window procedure that records and does what DefWindowProc does.
inline LRESULT CALLBACK recordingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    record(msg, wp, lp);
    return DefWindowProcA(hwnd, msg, wp, lp);
}

} // namespace obs

#endif
