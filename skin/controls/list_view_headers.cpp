#include "skin/controls/list_view_headers.h"

namespace velkaro::skin {

void attachHeaders(int, HWND) {}

} // namespace velkaro::skin
