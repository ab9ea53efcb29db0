// What one paint of a scroll-bar overlay, a list frame and an edit frame
// costs, next to its baseline in the same run: the two arrow pictures the
// overlay decodes at every paint, and a bare BitBlt of the overlay's size.
#include "skin/controls/edit_boxes.h"
#include "skin/controls/list_controls.h"
#include "skin/controls/scroll_overlays.h"
#include "skin/core/attach.h"
#include "skin/core/background.h"
#include "skin/core/engine.h"
#include "skin/core/properties.h"
#include "skin/core/registry.h"
#include "skin/core/skin_images.h"

#include <benchmark/benchmark.h>
#include <velkaro/gfx/image.h>
#include <velkaro/testing.h>

#include <string>

namespace {

namespace vs = velkaro::skin;
namespace gfx = velkaro::gfx;

// Both are set by windowProc during WM_CREATE, so a Window must be constructed before a benchmark
// paints through them.
HWND g_list = nullptr;
HWND g_edit = nullptr;

LRESULT CALLBACK windowProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_CREATE) {
        // Fifty items at the list box's default height overflow its 160-pixel client area, so the
        // vertical scroll bar has a range to show.
        g_list = CreateWindowExA(WS_EX_CLIENTEDGE, "ListBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 20, 40, 160, 160,
                                 h, nullptr, nullptr, nullptr);
        for (int i = 0; i < 50; ++i)
            SendMessageA(g_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
        g_edit = CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", "text", WS_CHILD | WS_VISIBLE, 200, 40, 160, 24, h, nullptr,
                                 nullptr, nullptr);
        // Both children already exist when the window is attached, since they are created just
        // above in the same WM_CREATE.
        vs::attachWindow(h, {});
    }
    return DefWindowProcA(h, m, w, l);
}

struct Window {
    HWND hwnd = nullptr;
    // Each benchmark builds its own window; from the second time on, RegisterClassA fails because
    // the class exists, and the class from the first call is used.
    Window()
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = windowProc;
        wc.lpszClassName = "BenchControlFrames";
        RegisterClassA(&wc);
        hwnd = CreateWindowExA(0, "BenchControlFrames", "Velkaro", WS_POPUP, 0, 0, 400, 260, nullptr, nullptr, nullptr,
                               nullptr);
        // The background is set before the window is shown, and pending messages are processed
        // before the timed loop starts.
        vs::setBackgroundPicture(hwnd, vs::skinImages().windowBackground);
        ShowWindow(hwnd, SW_SHOW);
        velkaro::testing::pumpUntilIdle();
    }
    // The window, and its children with it, is destroyed when the benchmark function returns.
    ~Window() { DestroyWindow(hwnd); }
};

void paintScrollOverlay(benchmark::State& state)
{
    Window w;
    for (auto _ : state)
        vs::paintScrollOverlay(g_list, vs::ScrollOrientation::Vertical, int(state.range(0)));
}
// Two runs: the overlay with kScrollPartNone and with kScrollPartThumb, passed as its third
// argument.
BENCHMARK(paintScrollOverlay)->Arg(vs::kScrollPartNone)->Arg(vs::kScrollPartThumb)->Unit(benchmark::kMicrosecond);

// Baseline: decoding the two arrow pictures, which every overlay paint does.
void decodeArrowPictures(benchmark::State& state)
{
    for (auto _ : state) {
        // Fresh images are decoded on every iteration, as each overlay paint decodes them.
        gfx::Image up, down;
        up.fromBytes(vs::skinImages().arrowUp);
        down.fromBytes(vs::skinImages().arrowDown);
        // DoNotOptimize keeps the decodes from being dropped as unused work.
        benchmark::DoNotOptimize(up.width() + down.width());
    }
}
BENCHMARK(decodeArrowPictures)->Unit(benchmark::kMicrosecond);

// Baseline: one BitBlt of the overlay's size onto its window.
void blitOverlaySize(benchmark::State& state)
{
    Window w;
    // The source bitmap's contents are never set; only the copy's cost is measured, at the
    // overlay's window size.
    HWND overlay = vs::skinAt(1).listControls.at(1).vOverlay;
    RECT r{};
    GetWindowRect(overlay, &r);
    HDC screen = GetDC(nullptr);
    HDC source = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right - r.left, r.bottom - r.top);
    // The screen DC is only needed for the compatible DC and bitmap, so it is released before the
    // loop.
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(source, bitmap);
    // GetDC and ReleaseDC are inside the loop, as a paint would take and return the DC each time.
    for (auto _ : state) {
        HDC dc = GetDC(overlay);
        BitBlt(dc, 0, 0, r.right - r.left, r.bottom - r.top, source, 0, 0, SRCCOPY);
        ReleaseDC(overlay, dc);
    }
    // The bitmap is selected out of the memory DC before both are deleted.
    SelectObject(source, old);
    DeleteObject(bitmap);
    DeleteDC(source);
}
BENCHMARK(blitOverlaySize)->Unit(benchmark::kMicrosecond);

void paintListFrame(benchmark::State& state)
{
    Window w;
    for (auto _ : state)
        vs::paintListFrame(1, 1, int(state.range(0)));
}
// Runs with 0 and with 1 as the third argument; the first two stay fixed.
BENCHMARK(paintListFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void paintEditFrame(benchmark::State& state)
{
    Window w;
    for (auto _ : state)
        vs::paintEditFrame(g_edit, std::nullopt, int(state.range(0)));
}
// Runs with 0 and with 1 as the last argument, with std::nullopt in the middle.
BENCHMARK(paintEditFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The engine is set up before any benchmark runs and torn down after all of them: GDI+ shut
    // down first, then the engine released.
    velkaro::testing::startHeadless(1280, 1024);
    vs::createGlobalLists();
    vs::initSkinEngine();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    vs::shutdownGdiplus();
    vs::releaseSkinEngine();
    return 0;
}
