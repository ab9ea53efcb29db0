// What a skinned toolbar's paints cost: a full repaint of every button, the
// paint that only copies the stored picture, and the hover moving from one
// button to the next (the full repaint a mouse causes).
#include "skin/controls/toolbars.h"
#include "skin/core/attach.h"
#include "skin/core/background.h"
#include "skin/core/engine.h"
#include "skin/core/skin_images.h"

#include <benchmark/benchmark.h>
#include <velkaro/testing.h>

#include <commctrl.h>

#include <cstdint>
#include <vector>

namespace {

namespace vs = velkaro::skin;
namespace vt = velkaro::testing;

// Each icon in the strip is 16 × 16; the strip holds three of them side by side.
constexpr int kImageSize = 16;

HIMAGELIST makeImages()
{
    const int n = 3;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = kImageSize * n;
    // A negative height makes the DIB top-down, so row y starts at px[y * 48].
    bi.bmiHeader.biHeight = -kImageSize;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP strip = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* px = static_cast<uint32_t*>(bits);
    const uint32_t colours[n] = {0xC80000, 0x0000DC, 0x808080};
    for (int y = 0; y < kImageSize; ++y)
        for (int x = 0; x < kImageSize * n; ++x)
            px[y * kImageSize * n + x] = (x % kImageSize < 3 && y < 3) ? 0xFF00FF : colours[x / kImageSize];
    // Starts with room for 3 images and grows by 1 at a time.
    HIMAGELIST list = ImageList_Create(kImageSize, kImageSize, ILC_COLOR32 | ILC_MASK, n, 1);
    ImageList_AddMasked(list, strip, RGB(255, 0, 255));
    DeleteObject(strip);
    return list;
}

HWND g_toolbar = nullptr;

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_CREATE) {
        // Built only on the first WM_CREATE and never destroyed, so the image list outlives the
        // toolbar.
        static HIMAGELIST images = makeImages();
        g_toolbar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "",
                                    WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NODIVIDER |
                                        CCS_NOPARENTALIGN | CCS_NORESIZE,
                                    10, 40, 620, 30, hwnd, nullptr, nullptr, nullptr);
        // Must come before TB_ADDBUTTONSA, so the toolbar knows the size of each TBBUTTON.
        SendMessageA(g_toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        SendMessageA(g_toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
        static const char* labels[] = {"打开", "保存", "粗体", "斜体", "居中", "禁用", "不定", "下拉"};
        std::vector<TBBUTTON> buttons;
        for (int i = 0; i < 8; ++i) {
            // Button 5 is disabled (state 0), button 6 is indeterminate, and button 2 is also
            // checked. Buttons 2 and 3 are check buttons and 7 is a drop-down. The image index i %
            // 3 cycles through 0, 1, 2.
            BYTE state = i == 5 ? 0 : i == 6 ? TBSTATE_INDETERMINATE : TBSTATE_ENABLED;
            if (i == 2)
                state |= TBSTATE_CHECKED;
            BYTE style = i == 7 ? BTNS_DROPDOWN : i == 2 || i == 3 ? BTNS_CHECK : BTNS_BUTTON;
            buttons.push_back(TBBUTTON{i % 3, 100 + i, state, style, {}, 0, reinterpret_cast<INT_PTR>(labels[i])});
            // A separator follows button 4, so the toolbar holds 9 entries.
            if (i == 4)
                buttons.push_back(TBBUTTON{0, 0, TBSTATE_ENABLED, BTNS_SEP, {}, 0, -1});
        }
        SendMessageA(g_toolbar, TB_ADDBUTTONSA, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
        // Attached after the toolbar exists, so the skin finds it as a child control.
        vs::attachWindow(hwnd);
        vs::setBackgroundPicture(hwnd, vs::skinImages().windowBackground);
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

HWND toolbar()
{
    // Creates the host window on the first call only. CreateWindowExA sends WM_CREATE, and that
    // sets g_toolbar. Pumping until idle lets the first paint finish before any timing starts.
    static HWND window = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = windowProc;
        wc.lpszClassName = "ToolbarBenchWindow";
        RegisterClassA(&wc);
        HWND w = CreateWindowExA(0, wc.lpszClassName, "Velkaro", WS_POPUP, 50, 50, 660, 120, nullptr, nullptr,
                                 nullptr, nullptr);
        ShowWindow(w, SW_SHOW);
        UpdateWindow(w);
        vt::pumpUntilIdle();
        return w;
    }();
    (void)window;
    return g_toolbar;
}

void paint(HWND tb, bool full)
{
    // Setting needsRepaint makes the next paint draw every button again. Without it, the paint
    // only copies the stored picture.
    if (full)
        vs::toolbarEntryOf(tb)->needsRepaint = 1;
    // FALSE skips erasing the background. UpdateWindow then sends WM_PAINT at once, so the paint
    // falls inside the timed iteration.
    InvalidateRect(tb, nullptr, FALSE);
    UpdateWindow(tb);
}

void toolbarFullRepaint(benchmark::State& state)
{
    HWND tb = toolbar();
    for (auto _ : state)
        paint(tb, true);
}
BENCHMARK(toolbarFullRepaint)->Unit(benchmark::kMicrosecond);

void toolbarCopyPaint(benchmark::State& state)
{
    HWND tb = toolbar();
    for (auto _ : state)
        paint(tb, false);
}
BENCHMARK(toolbarCopyPaint)->Unit(benchmark::kMicrosecond);

// The mouse goes back and forth between the first two buttons: each move
// changes the hot button, and the toolbar is painted once for it.
void toolbarHoverMove(benchmark::State& state)
{
    HWND tb = toolbar();
    RECT a{}, b{};
    SendMessageA(tb, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&a));
    SendMessageA(tb, TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&b));
    // The centres of buttons 0 and 1 in client coordinates. For example, a button spanning left 0
    // to right 60 gives x = 30.
    LPARAM points[2] = {MAKELPARAM((a.left + a.right) / 2, (a.top + a.bottom) / 2),
                        MAKELPARAM((b.left + b.right) / 2, (b.top + b.bottom) / 2)};
    int k = 0;
    for (auto _ : state) {
        SendMessageA(tb, WM_MOUSEMOVE, 0, points[k]);
        UpdateWindow(tb);
        // Alternates between the two points, so every move enters a new button.
        k ^= 1;
    }
    // Clears the hot button so the other benchmarks start without a hover state.
    SendMessageA(tb, WM_MOUSELEAVE, 0, 0);
    vt::pumpUntilIdle();
}
BENCHMARK(toolbarHoverMove)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    vt::startHeadless(1024, 768);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    // The toolbar window class is registered here, so this must run before toolbar() creates one.
    InitCommonControlsEx(&icc);
    vs::createGlobalLists();
    vs::initSkinEngine();
    benchmark::Initialize(&argc, argv);
    // Uses the plain console reporter: this program has no table rows.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
