// Putting a top-level window under the skin, and the caption-strip and
// status-bar layouts that follow the window's size.
#pragma once

#include "skin/core/caption_button.h"
#include "skin/core/types.h"

#include <velkaro/skin.h>

#include <windows.h>

#include <optional>
#include <vector>

namespace velkaro::skin {

// AttachOptions and attachWindow are the engine's public face
// (<velkaro/skin.h>). Attaching a window that is already attached does
// nothing.

void layoutCaptionButtons(int slot);
void buildStatusBar(int slot, int height, bool panelsGiven, const std::vector<StatusPanel>& panels);
void layoutStatusBar(int slot);

} // namespace velkaro::skin
