/*
 * Captures a window's client area by blitting its screen DC into a top-down 32-bit DIB section,
 * then copying those bits into the snapshot's pixel vector. Each GDI object is created only if the
 * one before it succeeded, and each that was created is released before returning. On any failure
 * the snapshot keeps width and height 0 and no pixels.
 */
#include "app/window_snapshot.h"

#include <cstring>

namespace velkaro::app {

Snapshot snapshotWindow(HWND window)
{
    Snapshot shot;
    RECT client;
    // A destroyed window or a client area of zero width or height is rejected before any GDI
    // allocation.
    if (!IsWindow(window) || !GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0)
        return shot;
    // The file must hold what the user sees, not a look still waiting for
    // its paint.
    UpdateWindow(window);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;  // top row first, like the snapshot
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The chain stops at the first null handle, so the cleanup below can test each handle on its
    // own.
    HDC memory = dib ? CreateCompatibleDC(nullptr) : nullptr;
    HDC screen = memory ? GetDC(window) : nullptr;
    if (screen) {
        HGDIOBJ previous = SelectObject(memory, dib);
        if (BitBlt(memory, 0, 0, client.right, client.bottom, screen, 0, 0, SRCCOPY)) {
            // The blit must have finished writing the DIB before its bits are read through the raw
            // pointer.
            GdiFlush();
            shot.width = client.right;
            shot.height = client.bottom;
            shot.pixels.resize(size_t(shot.width) * size_t(shot.height));
            std::memcpy(shot.pixels.data(), bits, shot.pixels.size() * sizeof(uint32_t));
            // The top byte of a 32-bit BI_RGB pixel carries no alpha, so it is forced to opaque: a
            // blit giving 0x00336699 is stored as 0xFF336699.
            for (uint32_t& p : shot.pixels)
                p |= 0xFF000000u;
        }
        // The DIB is selected out again before it is deleted below.
        SelectObject(memory, previous);
        ReleaseDC(window, screen);
    }
    if (memory)
        DeleteDC(memory);
    if (dib)
        DeleteObject(dib);
    return shot;
}

} // namespace velkaro::app
