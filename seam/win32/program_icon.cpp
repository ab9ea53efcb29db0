// On Windows the program's icon is a resource compiled into the program file
// (program.rc.in): LoadIconA finds it without help.
#include <velkaro/seam.h>

namespace velkaro::seam {

void registerProgramIcon() {}

} // namespace velkaro::seam
