// Reading what a scroll-bar overlay shows: its pixels on screen, where two
// pictures of it differ, and a screen point at a spot of it.
#pragma once

#include "skin/core/control_entries.h"

#include <gtest/gtest.h>
#include <velkaro/testing.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace overlay_probe {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF at(int x, int y) const { return pixels[size_t(y * width + x)]; }
};

inline Picture pictureOf(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    Picture p;
    p.width = r.right - r.left;
    p.height = r.bottom - r.top;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels.push_back(velkaro::testing::windowPixel(window, x, y));
    return p;
}

// The smallest rectangle (inclusive) holding every pixel that differs;
// left > right when none does.
inline RECT changedArea(const Picture& a, const Picture& b)
{
    RECT r{a.width, a.height, -1, -1};
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y)) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x);
                r.bottom = std::max<LONG>(r.bottom, y);
            }
    return r;
}

inline bool nothingChanged(const RECT& r) { return r.left > r.right; }

inline bool within(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The lParam of a non-client mouse message at a point of the window.
inline LPARAM screenPoint(HWND window, int x, int y)
{
    RECT r{};
    GetWindowRect(window, &r);
    return MAKELPARAM(r.left + x, r.top + y);
}

// Each channel within `tolerance` of the expected colour.
inline ::testing::AssertionResult near(COLORREF actual, COLORREF expected, int tolerance = 3)
{
    for (int shift : {0, 8, 16}) {
        int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "colour 0x" << actual << " is not near 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}

// A colour at an alpha laid over another, as the painters blend.
inline COLORREF over(COLORREF colour, int alpha, COLORREF base = 0xFFFFFF)
{
    COLORREF out = 0;
    for (int shift : {0, 8, 16}) {
        int c = int((colour >> shift) & 0xFF), b = int((base >> shift) & 0xFF);
        out |= COLORREF((c * alpha + b * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

} // namespace overlay_probe
