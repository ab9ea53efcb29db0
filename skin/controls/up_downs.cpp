#include "skin/controls/up_downs.h"

namespace velkaro::skin {

void attachUpDowns(int, HWND) {}

} // namespace velkaro::skin
