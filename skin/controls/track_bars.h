// The track-bar skin: attach, procedure and painter.
#pragma once

#include <windows.h>

namespace velkaro::skin {

void attachTrackBars(int slot, HWND parent);

} // namespace velkaro::skin
