#include "skin/controls/containers.h"

namespace velkaro::skin {

LRESULT CALLBACK containerProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(window, msg, wp, lp); }
void removeContainer(int, int) {}

} // namespace velkaro::skin
