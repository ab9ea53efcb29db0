#include "skin/controls/check_boxes.h"

namespace velkaro::skin {

void attachCheckAndRadioButtons(int, HWND) {}
void paintCheckBox(HWND, int) {}
void paintRadioButton(HWND, int) {}

} // namespace velkaro::skin
