// The up-down skin: attach, procedure and painter.
#pragma once

#include <windows.h>

namespace velkaro::skin {

void attachUpDowns(int slot, HWND parent);

} // namespace velkaro::skin
