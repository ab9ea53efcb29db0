// A batch run on the headless screen: the program's real windows, used by
// scripted clicks the way a user would, from the start window to a saved
// picture.
#pragma once

#include "app/program.h"

#include <windows.h>

namespace velkaro::app {

// Drives the program from its shown start window: the load button, the style,
// the change button (when a photo is given) and the save button, with the
// file dialogs answered from the options. Closes the program's windows and
// returns 0 when the picture was saved, else 1 after saying why on stderr.
int runBatch(HWND startWindow, const ProgramOptions& options);

} // namespace velkaro::app
