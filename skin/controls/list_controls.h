// The skin of list-type controls: list boxes, list views, tree views, IP-address and date-time pickers.
#pragma once

#include <windows.h>

namespace velkaro::skin {

void attachListControls(int slot, HWND parent);

} // namespace velkaro::skin
