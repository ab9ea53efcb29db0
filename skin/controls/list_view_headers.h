// The list-view header skin: attach, procedure and painter.
#pragma once

#include <windows.h>

namespace velkaro::skin {

void attachHeaders(int slot, HWND parent);

} // namespace velkaro::skin
