#include "skin/controls/list_controls.h"

namespace velkaro::skin {

void attachListControls(int, HWND) {}

} // namespace velkaro::skin
