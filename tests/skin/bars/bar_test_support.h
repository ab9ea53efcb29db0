// What the track-bar and progress-bar tests share: reading a control's
// pixels and marking it to see whether it is painted again.
#pragma once

#include "../support/control_fixture.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace control_test {

inline int luma(COLORREF c) { return (int(GetRValue(c)) * 3 + int(GetGValue(c)) * 6 + int(GetBValue(c))) / 10; }
// How far a pixel leans to the accent's blue and green over red.
inline int accentLean(COLORREF c) { return (int(GetBValue(c)) + int(GetGValue(c))) / 2 - int(GetRValue(c)); }

inline std::vector<COLORREF> pixelsOf(HWND control)
{
    RECT r{};
    GetWindowRect(control, &r);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < r.bottom - r.top; ++y)
        for (int x = 0; x < r.right - r.left; ++x)
            pixels.push_back(velkaro::testing::windowPixel(control, x, y));
    return pixels;
}

// Paints a colour the skins never use over the whole control.
inline void scribble(HWND control)
{
    RECT r{};
    GetClientRect(control, &r);
    HDC dc = GetDC(control);
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    FillRect(dc, &r, magenta);
    DeleteObject(magenta);
    ReleaseDC(control, dc);
}
inline bool scribbled(HWND control) { return velkaro::testing::windowPixel(control, 2, 2) == RGB(255, 0, 255); }

inline bool finite(const velkaro::skin::FloatRect& r)
{
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

} // namespace control_test
