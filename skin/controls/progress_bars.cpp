#include "skin/controls/progress_bars.h"

namespace velkaro::skin {

void attachProgressBars(int, HWND) {}

} // namespace velkaro::skin
