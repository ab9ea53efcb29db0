#include "skin/controls/toolbars.h"

namespace velkaro::skin {

void attachToolbars(int, HWND) {}

} // namespace velkaro::skin
