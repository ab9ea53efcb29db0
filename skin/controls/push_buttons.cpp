#include "skin/controls/push_buttons.h"

namespace velkaro::skin {

void attachPushButtons(int, HWND) {}
int isPushButtonStyle(HWND) { return 0; }
int findButtonEntry(int, HWND) { return 0; }
LRESULT CALLBACK buttonProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(window, msg, wp, lp); }
void paintButtonEntry(HWND, int, bool) {}
void paintPushButton(HWND, HDC, int, const RECT&) {}
void dispatchOwnerDraw(int, const DRAWITEMSTRUCT&) {}

} // namespace velkaro::skin
