// The toolbar skin: attach (registering toolbars with children as containers), procedure and painters.
#pragma once

#include <windows.h>

namespace velkaro::skin {

void attachToolbars(int slot, HWND parent);

} // namespace velkaro::skin
