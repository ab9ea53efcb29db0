#include "skin/controls/track_bars.h"

namespace velkaro::skin {

void attachTrackBars(int, HWND) {}

} // namespace velkaro::skin
