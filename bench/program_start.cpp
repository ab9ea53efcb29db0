// The program's two waits on the headless screen: from start-up to the start
// window's first full frame, and from a click on the load button to the
// editor's first full frame; each split into picture preparation (window
// background: average colour and fade; picture area: decoding the photograph
// and the overlay) and rendering (the frame, the controls, the picture area).
#include "app/editor_window.h"
#include "app/headless_driver.h"
#include "app/picture_layers.h"
#include "app/program.h"
#include "app/start_window.h"
#include "skin/core/background.h"
#include "skin/core/engine.h"
#include "skin/core/registry.h"
#include "skin/core/skin_images.h"
#include "skin/frame/render_frame.h"

#include "table_rows.h"

#include <benchmark/benchmark.h>
#include <velkaro/assets.h>
#include <velkaro/gfx/bitmap.h>
#include <velkaro/gfx/dib.h>
#include <velkaro/skin.h>
#include <velkaro/testing.h>

#include <cstring>
#include <vector>

namespace {

namespace app = velkaro::app;
namespace vs = velkaro::skin;
namespace vt = velkaro::testing;

HWND showStartWindow()
{
    HWND start = app::createStartWindow();
    ShowWindow(start, SW_SHOW);
    UpdateWindow(start);
    vt::pumpUntilIdle();
    return start;
}

HWND openEditor()
{
    HWND start = showStartWindow();
    app::clickControl(GetDlgItem(start, app::kLoadButtonId));
    return FindWindowA(app::kEditorWindowClass, nullptr);
}

// The skin lets go of the windows first, as a batch run does: destroying the
// active window would deactivate the program and page it out (the working-set
// trim), and the next round would time reading it back in.
void closeAll()
{
    for (const char* cls : {app::kStartWindowClass, app::kEditorWindowClass})
        while (HWND w = FindWindowA(cls, nullptr)) {
            vs::detachWindow(w);
            DestroyWindow(w);
        }
    vt::pumpUntilIdle();
    vt::clearQuit();
}

// Everything from the engine's start to the first full frame.
void programStartToFirstFrame(benchmark::State& state)
{
    vs::shutdownGdiplus();
    vs::releaseSkinEngine();
    for (auto _ : state) {
        app::initRuntime();
        vs::createGlobalLists();
        vs::initSkinEngine();
        benchmark::DoNotOptimize(showStartWindow());
        state.PauseTiming();
        closeAll();
        vs::shutdownGdiplus();
        vs::releaseSkinEngine();
        state.ResumeTiming();
    }
    vs::createGlobalLists();
    vs::initSkinEngine();
}
BENCHMARK(programStartToFirstFrame)->Unit(benchmark::kMillisecond);

// The part of it after the engine is up: creating, attaching and showing.
void startWindowToFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(showStartWindow());
        state.PauseTiming();
        closeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(startWindowToFirstFrame)->Unit(benchmark::kMillisecond);

void loadButtonToEditorFrame(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        HWND start = showStartWindow();
        state.ResumeTiming();
        app::clickControl(GetDlgItem(start, app::kLoadButtonId));
        state.PauseTiming();
        closeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(loadButtonToEditorFrame)->Unit(benchmark::kMillisecond);

// Preparation a window pays for its background (the built-in 1024 x 1024
// picture): the average colour and the faded pixels, ready to draw.
void windowBackgroundPreparation(benchmark::State& state)
{
    const vs::Bytes& picture = vs::skinImages().windowBackground;
    for (auto _ : state) {
        vs::MeasuredBackground made = vs::measureAndPrepare(picture, 0);
        benchmark::DoNotOptimize(made.picture.pixels());
    }
}
BENCHMARK(windowBackgroundPreparation)->Unit(benchmark::kMillisecond);

// Baseline of the preparation: decoding the same JPEG once.
void windowBackgroundDecode(benchmark::State& state)
{
    const vs::Bytes& picture = vs::skinImages().windowBackground;
    for (auto _ : state) {
        velkaro::gfx::Bitmap b;
        b.fromBytes(picture);
        benchmark::DoNotOptimize(b.getPixel(0, 0));
        b.dispose();
    }
}
BENCHMARK(windowBackgroundDecode)->Unit(benchmark::kMillisecond);

// The editor's own preparation: the photograph and overlay 0 decoded once.
void pictureAreaPreparation(benchmark::State& state)
{
    velkaro::assets::Blob photo = velkaro::assets::defaultPhotoImage();
    velkaro::assets::Blob overlay = velkaro::assets::overlayImage(0);
    for (auto _ : state) {
        auto background = app::decodePicture({photo.data, photo.size});
        auto frame = app::decodePicture({overlay.data, overlay.size});
        benchmark::DoNotOptimize(background.get());
        benchmark::DoNotOptimize(frame.get());
    }
}
BENCHMARK(pictureAreaPreparation)->Unit(benchmark::kMicrosecond);

// Rendering a shown window again in full: the frame into its back buffer,
// then every control painted over it.
void renderWindow(benchmark::State& state, HWND window)
{
    int slot = vs::findSkinSlot(window);
    for (auto _ : state) {
        vs::renderFrame(slot, nullptr, true);
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
}

void startWindowRender(benchmark::State& state)
{
    HWND start = showStartWindow();
    renderWindow(state, start);
    closeAll();
}
BENCHMARK(startWindowRender)->Unit(benchmark::kMillisecond);

void editorRender(benchmark::State& state)
{
    HWND editor = openEditor();
    renderWindow(state, editor);
    closeAll();
}
BENCHMARK(editorRender)->Unit(benchmark::kMillisecond);

// Baseline of a render: copying the bytes of a surface of the editor's size
// at the speed a copy of 1024² has (gdi_blit's baseline): the copies go round
// buffers as large as that one together, so no copy finds its bytes in the
// core's own caches.
void editorSurfaceMemcpy(benchmark::State& state)
{
    constexpr size_t kPixels = 226 * 388, kBuffers = 12; // 2 x 4.2 MB, as the 1024² copy
    std::vector<uint32_t> from(kPixels * kBuffers, 0xFF336699u), to(kPixels * kBuffers);
    size_t next = 0;
    for (auto _ : state) {
        std::memcpy(to.data() + next * kPixels, from.data() + next * kPixels, kPixels * sizeof from[0]);
        benchmark::ClobberMemory();
        next = (next + 1) % kBuffers;
    }
}
BENCHMARK(editorSurfaceMemcpy)->Unit(benchmark::kMicrosecond);

// Composing the picture area: the photograph scaled to cover it and the
// overlay over it (done once per change, not per paint).
void pictureAreaCompose(benchmark::State& state)
{
    velkaro::assets::Blob photo = velkaro::assets::defaultPhotoImage();
    velkaro::assets::Blob overlay = velkaro::assets::overlayImage(int(state.range(0)));
    app::PictureLayers layers;
    layers.background = app::decodePicture({photo.data, photo.size});
    layers.objects.push_back({1, 0, 0, app::decodePicture({overlay.data, overlay.size})});
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP dib = velkaro::gfx::createDib32(160, 248);
    HGDIOBJ old = SelectObject(dc, dib);
    for (auto _ : state)
        app::drawLayers(layers, dc, 160, 248);
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
}
BENCHMARK(pictureAreaCompose)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    vt::startHeadless(1024, 768);
    app::initRuntime();
    vs::createGlobalLists();
    vs::initSkinEngine();
    velkaro::bench::runWithTable(
        argc, argv,
        {{"editor full render / memcpy of the editor's 226 × 388 surface", {"editorRender"}, "editorSurfaceMemcpy", 25},
         {"window background preparation / decoding its JPEG", {"windowBackgroundPreparation"},
          "windowBackgroundDecode", 5},
         {"program start → start window's first frame", {"programStartToFirstFrame"}, "", 25},
         {"load button → editor's first frame", {"loadButtonToEditorFrame"}, "", 15}});
    vs::shutdownGdiplus();
    vs::releaseSkinEngine();
    return 0;
}
