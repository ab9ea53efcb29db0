#include "skin/controls/edit_boxes.h"

#include "skin/controls/combo_boxes.h"

namespace velkaro::skin {

void attachEditControls(int slot, HWND parent)
{
    attachComboBoxes(slot, parent);
}

} // namespace velkaro::skin
