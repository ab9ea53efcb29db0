// The soak on real windows: with VELKARO_BACKEND=x11 the layer shows the
// windows on an X server, the input goes through that server (xdotool, as
// a user's would) and time passes for real. What the server shows is read
// back from it as another program sees the screen.
#pragma once

#include "backend/x11/x11_probe.h"

#include <velkaro/testing.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace soak {

inline bool onX11()
{
    const char* backend = std::getenv("VELKARO_BACKEND");
    return backend && std::strcmp(backend, "x11") == 0;
}

// Runs one xdotool command line (its commands chained); false when it
// failed.
inline bool xdotool(const std::string& commands)
{
    std::string line = "xdotool " + commands + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

// The xdotool name of a key; empty for one the soak does not press.
inline std::string keyName(unsigned vk)
{
    switch (vk) {
    case VK_LEFT: return "Left";
    case VK_RIGHT: return "Right";
    case VK_UP: return "Up";
    case VK_DOWN: return "Down";
    case VK_TAB: return "Tab";
    case VK_SPACE: return "space";
    case VK_RETURN: return "Return";
    case VK_ESCAPE: return "Escape";
    case VK_HOME: return "Home";
    case VK_END: return "End";
    case VK_PRIOR: return "Prior";
    case VK_NEXT: return "Next";
    case VK_BACK: return "BackSpace";
    case VK_DELETE: return "Delete";
    case VK_F4: return "F4";
    default:
        if ((vk >= 'A' && vk <= 'Z'))
            return std::string(1, char(vk - 'A' + 'a'));
        if (vk >= '0' && vk <= '9')
            return std::string(1, char(vk));
        return {};
    }
}

// The text quoted for the shell.
inline std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The screen as the X server shows it, and which of its pixels belong to
// the program's windows (inside their regions); the rest (the window
// manager's root) is not compared.
struct ServerShot {
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
    std::vector<uint8_t> ours;
    int width = 0, height = 0;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; }
    bool isOurs(int x, int y) const { return ours[size_t(y) * size_t(width) + size_t(x)] != 0; }
};

inline void markWindow(ServerShot& s, HWND w)
{
    RECT r;
    GetWindowRect(w, &r);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    bool shaped = GetWindowRgn(w, region) != ERROR;
    for (int y = std::max<LONG>(0, r.top); y < std::min<LONG>(s.height, r.bottom); ++y)
        for (int x = std::max<LONG>(0, r.left); x < std::min<LONG>(s.width, r.right); ++x)
            if (!shaped || PtInRegion(region, x - r.left, y - r.top))
                s.ours[size_t(y) * size_t(s.width) + size_t(x)] = 1;
    DeleteObject(region);
}

inline ServerShot readServer(vk::X11Probe& probe, const std::vector<HWND>& windows)
{
    ServerShot s;
    s.width = GetSystemMetrics(SM_CXSCREEN);
    s.height = GetSystemMetrics(SM_CYSCREEN);
    probe.sync();
    s.pixels = probe.readScreen(RECT{0, 0, s.width, s.height});
    s.ours.assign(size_t(s.width) * size_t(s.height), 0);
    if (s.pixels.size() != s.ours.size())
        s.pixels.assign(s.ours.size(), 0);
    for (HWND w : windows)
        markWindow(s, w);
    return s;
}

} // namespace soak
