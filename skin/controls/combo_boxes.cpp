#include "skin/controls/combo_boxes.h"

namespace velkaro::skin {

void attachComboBoxes(int, HWND) {}
LRESULT CALLBACK comboProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(window, msg, wp, lp); }
void paintComboBox(int, int, int, std::optional<int>) {}

} // namespace velkaro::skin
