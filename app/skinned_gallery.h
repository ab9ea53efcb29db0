// The skinned gallery: every control kind the engine skins on one attached
// window with a status bar, help and menu buttons and a resizable frame,
// including a toolbar that hosts controls (a container) with a toolbar
// inside it.
#pragma once

#include <windows.h>

#include <string>

namespace velkaro::app {

inline constexpr const char* kSkinnedGalleryClass = "VelkaroSkinnedGallery";
inline constexpr int kGalleryContainerId = 300;
inline constexpr int kGalleryInnerToolbarId = 310;

// Registers the class (once) and creates the window, hidden.
HWND createSkinnedGallery();

// velkaro --gallery: shows the window until it is closed; headless, saves a
// screenshot to `screenshotPath` and returns.
int runSkinnedGallery(bool headless, const std::string& screenshotPath);

} // namespace velkaro::app
