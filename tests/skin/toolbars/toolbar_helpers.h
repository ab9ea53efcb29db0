// Building toolbars for the toolbar skin's tests: image lists of small
// patterned pictures and toolbars laid out where the test puts them.
#pragma once

#include "../support/control_fixture.h"

#include "skin/controls/toolbar_painter.h"
#include "skin/controls/toolbars.h"

#include <commctrl.h>
#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace toolbar_test {

using namespace control_test;

inline constexpr int kImageSize = 16;
inline constexpr COLORREF kMaskColour = RGB(255, 0, 255);

// The pictures of the image lists, by index.
enum Picture : int {
    kRedSquare = 0,  // every pixel (200, 0, 0)
    kMixed = 1,      // quadrants: red (200, 0, 0), white, grey (128, 128, 128), masked out
    kBlueSquare = 2, // every pixel (0, 0, 220)
};

inline COLORREF picturePixel(int picture, int x, int y)
{
    switch (picture) {
    case kRedSquare:
        return RGB(200, 0, 0);
    case kMixed:
        if (y < kImageSize / 2)
            return x < kImageSize / 2 ? RGB(200, 0, 0) : RGB(255, 255, 255);
        return x < kImageSize / 2 ? RGB(128, 128, 128) : kMaskColour;
    default:
        return RGB(0, 0, 220);
    }
}

// An image list holding the three pictures, magenta masked out.
inline HIMAGELIST makeImageList()
{
    const int n = 3;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = kImageSize * n;
    bi.bmiHeader.biHeight = -kImageSize;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP strip = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* px = static_cast<uint32_t*>(bits);
    for (int y = 0; y < kImageSize; ++y)
        for (int x = 0; x < kImageSize * n; ++x) {
            COLORREF c = picturePixel(x / kImageSize, x % kImageSize, y);
            px[y * kImageSize * n + x] = (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
        }
    HIMAGELIST list = ImageList_Create(kImageSize, kImageSize, ILC_COLOR32 | ILC_MASK, n, 1);
    ImageList_AddMasked(list, strip, kMaskColour);
    DeleteObject(strip);
    return list;
}

struct ButtonSpec {
    int image;
    int command;
    BYTE state;
    BYTE style;
    const char* text;
};

inline constexpr DWORD kPlacedToolbar = CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER | TBSTYLE_FLAT;

// A toolbar at (x, y, w, h) of the parent with the given buttons.
inline HWND makeToolbar(HWND parent, DWORD style, int x, int y, int w, int h, HIMAGELIST images,
                        const std::vector<ButtonSpec>& buttons)
{
    HWND tb = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    SendMessageA(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    if (images)
        SendMessageA(tb, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    std::vector<TBBUTTON> list;
    for (const ButtonSpec& b : buttons) {
        TBBUTTON t{};
        t.iBitmap = b.image;
        t.idCommand = b.command;
        t.fsState = b.state;
        t.fsStyle = b.style;
        t.iString = b.text ? reinterpret_cast<INT_PTR>(b.text) : -1;
        list.push_back(t);
    }
    if (!list.empty())
        SendMessageA(tb, TB_ADDBUTTONSA, list.size(), reinterpret_cast<LPARAM>(list.data()));
    return tb;
}

inline RECT itemRect(HWND toolbar, int index)
{
    RECT r{};
    SendMessageA(toolbar, TB_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(&r));
    return r;
}

// The pixel of the window's rendered frame that lies behind a point of the
// control: what the control shows where it paints nothing.
inline COLORREF framePixelBehind(HWND control, int x, int y)
{
    int slot = vs::findSkinSlotUpward(control);
    POINT p{x, y};
    ClientToScreen(control, &p);
    ScreenToClient(vs::skinAt(slot).hwnd, &p);
    return GetPixel(vs::skinAt(slot).frameDc, p.x, p.y);
}

// Repaints the toolbar fully, as after a mouse move.
inline void repaintFully(HWND toolbar)
{
    if (vs::ToolbarEntry* entry = vs::toolbarEntryOf(toolbar))
        entry->needsRepaint = 1;
    InvalidateRect(toolbar, nullptr, FALSE);
    UpdateWindow(toolbar);
}

inline bool sameColour(COLORREF a, COLORREF b, int tolerance = 0)
{
    auto near = [&](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
    return near(GetRValue(a), GetRValue(b)) && near(GetGValue(a), GetGValue(b)) && near(GetBValue(a), GetBValue(b));
}

} // namespace toolbar_test
