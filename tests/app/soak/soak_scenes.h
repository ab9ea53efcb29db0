// The windows the soak runs on, opened as a user opens them: the skinned
// gallery (every control kind under the skin), and the program's editor
// window reached from the start window's load button. The fixture starts
// the engine on the headless screen, or on the backend VELKARO_BACKEND
// names when it is x11.
#pragma once

#include "tests/app/soak/soak_driver.h"

#include "app/dialog_keyboard.h"
#include "app/editor_window.h"
#include "app/headless_driver.h"
#include "app/program.h"
#include "app/skinned_gallery.h"
#include "app/start_window.h"
#include "skin/core/engine.h"

#include <cstring>

namespace soak {

namespace app = velkaro::app;

// Seeds and event counts can be changed for a longer hunt:
// VELKARO_SOAK_SEEDS=1,2,3 VELKARO_SOAK_EVENTS=5000.
inline std::vector<uint32_t> seedsOr(std::vector<uint32_t> fallback)
{
    const char* text = std::getenv("VELKARO_SOAK_SEEDS");
    if (!text || !*text)
        return fallback;
    std::vector<uint32_t> seeds;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty())
            seeds.push_back(uint32_t(std::stoul(item)));
    return seeds;
}

inline int eventsOr(int fallback)
{
    const char* text = std::getenv("VELKARO_SOAK_EVENTS");
    return text && *text ? std::max(1, std::atoi(text)) : fallback;
}

// VELKARO_SOAK_EVERY=50 checks more often, to find the event that broke the
// screen; VELKARO_SOAK_SHRINK=1 cuts each failing seed's events down to a
// short list and prints it.
inline int everyOr(int fallback)
{
    const char* text = std::getenv("VELKARO_SOAK_EVERY");
    return text && *text ? std::max(1, std::atoi(text)) : fallback;
}

inline void printShrunk(const Scene& scene, const std::vector<Event>& events)
{
    std::vector<Event> small = shrink(scene, events);
    HWND window = scene.open();
    {
        Soak soak(window, scene.dispatch);
        std::printf("%s: %zu events still fail:\n", scene.name, small.size());
        for (const Event& e : small)
            std::printf("  %s\n", soak.describe(e).c_str());
    }
    if (IsWindow(window))
        scene.close(window);
    SeedResult r = runSeed(scene, 0, small, INT_MAX, true);
    std::printf("%s", r.report.c_str());
}

inline HWND showAndPaint(HWND window)
{
    if (!window)
        return nullptr;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    vt::pumpUntilIdle();
    return window;
}

inline void closeWindow(HWND window)
{
    DestroyWindow(window);
    vt::pumpUntilIdle();
    vt::clearQuit();
}

inline Scene galleryScene()
{
    Scene s;
    s.name = "gallery";
    s.dispatch = app::dispatchWithDialogKeys;  // as the gallery's loop does
    s.open = [] { return showAndPaint(app::createSkinnedGallery()); };
    s.close = closeWindow;
    return s;
}

// The editor, opened with a click on the start window's load button. Its
// change and save buttons open file dialogs; every dialog is answered with
// a cancel.
inline Scene editorScene()
{
    Scene s;
    s.name = "editor";
    // As the program's loop does: the editor's shortcuts, then the dialog keys.
    s.dispatch = [](MSG& m) {
        if (!app::translateEditorShortcut(m))
            app::dispatchWithDialogKeys(m);
    };
    s.open = []() -> HWND {
        for (int i = 0; i < 10000; ++i)
            vt::answerNextFileDialog(nullptr);
        HWND start = showAndPaint(app::createStartWindow());
        if (!start || !app::clickControl(GetDlgItem(start, app::kLoadButtonId)))
            return nullptr;
        HWND editor = FindWindowA(app::kEditorWindowClass, nullptr);
        vt::pumpUntilIdle();
        return editor;
    };
    s.close = [](HWND editor) {
        closeWindow(editor);
        while (HWND start = FindWindowA(app::kStartWindowClass, nullptr))
            closeWindow(start);
        vt::clearRecords();
    };
    return s;
}

class SoakTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onX11()) {
            ASSERT_TRUE(vt::startHeadless(1024, 768));
        }
        vt::clearRecords();
        vt::clearQuit();
        static const bool runtime = (app::initRuntime(), true);
        (void)runtime;
        vs::createGlobalLists();
        vs::initSkinEngine();
    }
    void TearDown() override
    {
        vt::pumpUntilIdle();
        vs::shutdownGdiplus();
        vs::releaseSkinEngine();
    }

    // Runs each seed on a window of its own; every seed's first failure is
    // reported, the others still run.
    void soakSeeds(const Scene& scene, const std::vector<uint32_t>& seeds, int events, int every)
    {
        int total = 0;
        for (uint32_t seed : seeds) {
            HWND probe = scene.open();
            ASSERT_NE(probe, nullptr);
            int targets = Soak(probe, scene.dispatch).targetCount();
            scene.close(probe);
            std::vector<Event> list = makeEvents(seed, events, targets);
            SeedResult r = runSeed(scene, seed, list, everyOr(every));
            total += r.failedAfter < 0 ? events : r.failedAfter + 1;
            EXPECT_LT(r.failedAfter, 0) << r.report;
            if (r.failedAfter >= 0 && std::getenv("VELKARO_SOAK_SHRINK"))
                printShrunk(scene, std::vector<Event>(list.begin(), list.begin() + r.failedAfter + 1));
        }
        std::printf("[ soak     ] %s: %zu seeds, %d events played\n", scene.name, seeds.size(), total);
    }
};

} // namespace soak
