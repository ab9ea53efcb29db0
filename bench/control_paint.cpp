// The control skins' paint costs on the skinned gallery: one hot repaint of
// each control kind (the look a mouse entering the control draws), and a
// full repaint of the gallery with every control, next to the frame's own
// copy-path paint of the same window in the same run.
#include "app/skinned_gallery.h"
#include "skin/core/engine.h"
#include "skin/core/registry.h"

#include "table_rows.h"

#include <benchmark/benchmark.h>
#include <velkaro/testing.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

namespace vs = velkaro::skin;
namespace vt = velkaro::testing;

HWND gallery()
{
    static HWND window = [] {
        HWND w = velkaro::app::createSkinnedGallery();
        ShowWindow(w, SW_SHOW);
        UpdateWindow(w);
        vt::pumpUntilIdle();
        return w;
    }();
    return window;
}

// The first visible control of the class whose type bits (the style's low
// nibble) are `type`, nested ones included; any type when type is -1.
HWND findControl(HWND parent, const char* className, int type = -1)
{
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char name[64] = {};
        GetClassNameA(c, name, sizeof name);
        if (IsWindowVisible(c) && IsWindowEnabled(c) && !lstrcmpiA(name, className) &&
            (type < 0 || (GetWindowLongA(c, GWL_STYLE) & 0xF) == type))
            return c;
        if (HWND inner = findControl(c, className, type))
            return inner;
    }
    return nullptr;
}

// One hot repaint: the record forgets which control it drew hot, so the
// next mouse move over the control draws its hover look again.
void hotRepaint(benchmark::State& state, const char* className, int type)
{
    HWND control = findControl(gallery(), className, type);
    if (!control) {
        state.SkipWithError("no such control in the gallery");
        return;
    }
    vs::WindowSkin& skin = vs::skinAt(vs::findSkinSlotUpward(control));
    RECT r;
    GetClientRect(control, &r);
    LPARAM centre = MAKELPARAM(r.right / 2, r.bottom / 2);
    for (auto _ : state) {
        skin.hotDrawnIndex = 0;
        skin.hotKind = -1;
        SendMessageA(control, WM_MOUSEMOVE, 0, centre);
        // Skins that only mark their picture stale paint on the next WM_PAINT.
        UpdateWindow(control);
    }
    SendMessageA(control, WM_MOUSELEAVE, 0, 0);
    vt::pumpUntilIdle();
}

#define HOT_REPAINT(name, cls, type)                                                                                   \
    void hot_##name(benchmark::State& state) { hotRepaint(state, cls, type); }                                         \
    BENCHMARK(hot_##name)->Unit(benchmark::kMicrosecond)

// Push buttons are owner-drawn once skinned.
HOT_REPAINT(pushButton, "Button", BS_OWNERDRAW);
HOT_REPAINT(checkBox, "Button", BS_AUTOCHECKBOX);
HOT_REPAINT(radioButton, "Button", BS_AUTORADIOBUTTON);
HOT_REPAINT(comboBox, "ComboBox", -1);
HOT_REPAINT(edit, "Edit", -1);
HOT_REPAINT(trackBar, TRACKBAR_CLASSA, -1);
HOT_REPAINT(listBox, "ListBox", -1);
HOT_REPAINT(listView, WC_LISTVIEWA, -1);
HOT_REPAINT(treeView, WC_TREEVIEWA, -1);
HOT_REPAINT(ipAddress, WC_IPADDRESSA, -1);
HOT_REPAINT(dateTime, DATETIMEPICK_CLASSA, -1);
HOT_REPAINT(upDown, UPDOWN_CLASSA, -1);

// Headers and toolbars keep the hot item themselves and repaint when it
// changes: the mouse moves between two items, one hot repaint a move.
void hotBetweenItems(benchmark::State& state, const char* className, UINT rectMessage)
{
    HWND control = findControl(gallery(), className);
    RECT a{}, b{};
    SendMessageA(control, rectMessage, 0, reinterpret_cast<LPARAM>(&a));
    SendMessageA(control, rectMessage, 1, reinterpret_cast<LPARAM>(&b));
    const LPARAM points[2] = {MAKELPARAM((a.left + a.right) / 2, (a.top + a.bottom) / 2),
                              MAKELPARAM((b.left + b.right) / 2, (b.top + b.bottom) / 2)};
    int next = 0;
    for (auto _ : state) {
        SendMessageA(control, WM_MOUSEMOVE, 0, points[next]);
        UpdateWindow(control);
        next ^= 1;
    }
    SendMessageA(control, WM_MOUSELEAVE, 0, 0);
    vt::pumpUntilIdle();
}

void hot_header(benchmark::State& state) { hotBetweenItems(state, WC_HEADERA, HDM_GETITEMRECT); }
BENCHMARK(hot_header)->Unit(benchmark::kMicrosecond);
void hot_toolbar(benchmark::State& state) { hotBetweenItems(state, TOOLBARCLASSNAMEA, TB_GETITEMRECT); }
BENCHMARK(hot_toolbar)->Unit(benchmark::kMicrosecond);

// Progress bars have no hover look: one repaint is what changing the
// position costs.
void progressRepaint(benchmark::State& state)
{
    HWND bar = findControl(gallery(), PROGRESS_CLASSA);
    int pos = 0;
    for (auto _ : state) {
        SendMessageA(bar, PBM_SETPOS, WPARAM(pos), 0);
        UpdateWindow(bar);
        pos = (pos + 7) % 100;
    }
}
BENCHMARK(progressRepaint)->Unit(benchmark::kMicrosecond);

// Every control and the frame painted again.
void fullGalleryRepaint(benchmark::State& state)
{
    HWND window = gallery();
    for (auto _ : state)
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}
BENCHMARK(fullGalleryRepaint)->Unit(benchmark::kMicrosecond);

// The frame alone: the back buffer copied, children left as they are.
void frameCopyPathPaint(benchmark::State& state)
{
    HWND window = gallery();
    for (auto _ : state) {
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    }
}
BENCHMARK(frameCopyPathPaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    vt::startHeadless(1280, 1024);
    vs::createGlobalLists();
    vs::initSkinEngine();
    velkaro::bench::runWithTable(argc, argv,
                                 {{"hot repaint: list view, toolbar button, radio, check box",
                                   {"hot_listView", "hot_toolbar", "hot_radioButton", "hot_checkBox"},
                                   "",
                                   0.1}});
    DestroyWindow(gallery());
    vt::pumpUntilIdle();
    vs::shutdownGdiplus();
    vs::releaseSkinEngine();
    return 0;
}
