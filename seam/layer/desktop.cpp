// Our layer's desktop: the X display named by $DISPLAY, when there is one.
#include <velkaro/seam.h>

#include <cstdlib>

namespace velkaro::seam {

bool haveDesktop()
{
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// A Linux program prints to the terminal it was started from already.
void connectConsoleOutput() {}

} // namespace velkaro::seam
