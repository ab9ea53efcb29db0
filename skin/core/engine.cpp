/*
 * Owns the engine's process-wide state, made on first use through a heap pointer that is never
 * deleted, so it is still there while statics are destroyed. initSkinEngine starts GDI+ and fills
 * the settings. releaseSkinEngine empties the registry, the background and check-mark caches, the
 * decoded pictures and the DC cache, then stops GDI+ with the stored token. setSkinColor stores
 * the accent colour and redraws every attached window.
 */
#include "skin/core/engine.h"

#include "skin/core/child_windows.h"
#include "skin/core/engine_state.h"

#include <velkaro/gfx/dc_cache.h>
#include <velkaro/gfx/flat_api.h>

namespace velkaro::skin {

EngineState& engineState()
{
    static EngineState* state = new EngineState;
    return *state;
}

EngineSettings& engineSettings() { return engineState().settings; }

void createGlobalLists()
{
    engineState().registry.clear();
    gfx::createDcCache();
}

int initSkinEngine()
{
    EngineSettings& s = engineSettings();
    ULONG_PTR token = 0;
    // A failed start stores token 0, which shutdownGdiplus treats as nothing to stop.
    if (!gfx::startGdiplus(&token))
        token = 0;
    s.gdiplusToken = token;
    // Both fields hold the same token; shutdownGdiplus without an argument clears only
    // gdiplusToken.
    s.quitGdiplusToken = token;

    HINSTANCE self = GetModuleHandleA(nullptr);
    s.skinIcon = LoadIconA(self, MAKEINTRESOURCEA(129));
    // When both resources are missing the icon stays null.
    if (!s.skinIcon)
        s.skinIcon = LoadIconA(self, "DEFAULT_ICON");

    s.firstSizePending = 1;
    s.childSkinning = 1;
    s.skinColor = 0xDDCA22;
    // Returns 0 whether or not GDI+ started.
    return 0;
}

void shutdownGdiplus(std::optional<ULONG_PTR> token)
{
    ULONG_PTR t;
    if (token) {
        t = *token;
    } else {
        t = engineSettings().gdiplusToken;
        engineSettings().gdiplusToken = 0;
    }
    if (t)
        gfx::stopGdiplus(t);
}

void releaseSkinEngine()
{
    EngineState& state = engineState();
    state.registry.clear();
    state.lastBackground = PreparedBackground{};
    state.checkMark = CheckMarkCache{};
    state.decodedPictures.clear();
    gfx::freeDcCache();
    // GDI+ stops last, after the cached pictures have been released.
    shutdownGdiplus();
}

bool isWindowAttached(HWND window) { return window && findSkinSlot(window) > 0; }

void setSkinColor(COLORREF colour)
{
    // Only the colour bytes are kept: 0xFF112233 is stored as 0x112233.
    engineSettings().skinColor = colour & 0xFFFFFF;
    // Hover and focus looks, check marks and bars are drawn in it: every
    // control is drawn again, and the toolbars' stored pictures go.
    skinRegistry().forEach([](int, WindowSkin& skin) {
        markControlsStale(skin.hwnd);
        RedrawWindow(skin.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    });
}

COLORREF skinColor() { return engineSettings().skinColor; }

const char* engineVersion() { return VELKARO_VERSION; }

} // namespace velkaro::skin
