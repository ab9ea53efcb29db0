// A snapshot of what a window shows on screen, as pixels.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace velkaro::app {

struct Snapshot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xFFRRGGBB, top row first
};

// The window's client area as it is on screen, after any paint it still owes.
// Empty (0 x 0) for a window that is gone or has no area.
Snapshot snapshotWindow(HWND window);

} // namespace velkaro::app
