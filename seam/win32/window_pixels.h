// Pixels of the program's windows on Windows, read from the windows' own
// surfaces, and PNG files of them.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velkaro::seam {

struct WindowPixels {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top row first
};

// The whole window, frame included; empty when it cannot be read.
WindowPixels readWindowPixels(HWND window);

// A screen of the given size in the desktop's colour with this thread's
// visible top-level windows where they stand, the lowest first, each cut to
// its window region.
WindowPixels composeScreen(int width, int height);

// Encodes with GDI+'s PNG encoder and writes the file.
bool writePng(const WindowPixels& picture, const std::string& path);

} // namespace velkaro::seam
