// The Windows desktop is always there; printed lines go to the console the
// program was started from.
#include <velkaro/seam.h>

#include <cstdio>

namespace velkaro::seam {

bool haveDesktop() { return true; }

void connectConsoleOutput()
{
    // Redirected output (a file, a pipe) came with the program: keep it.
    bool haveOut = GetStdHandle(STD_OUTPUT_HANDLE) != nullptr;
    bool haveErr = GetStdHandle(STD_ERROR_HANDLE) != nullptr;
    if (haveOut && haveErr)
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;  // started from the desktop: nothing to print to
    if (!haveOut)
        std::freopen("CONOUT$", "w", stdout);
    if (!haveErr)
        std::freopen("CONOUT$", "w", stderr);
    // The program's texts are UTF-8 (its manifest's code page).
    SetConsoleOutputCP(CP_UTF8);
}

} // namespace velkaro::seam
