// The progress-bar skin: attach, procedure and painter.
#pragma once

#include <windows.h>

namespace velkaro::skin {

void attachProgressBars(int slot, HWND parent);

} // namespace velkaro::skin
