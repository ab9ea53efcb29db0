// The program's command line.
#pragma once

#include "app/program.h"

#include <string>
#include <vector>

namespace velkaro::app {

inline constexpr const char* kUsage =
    "usage: velkaro [--headless] [--photo FILE] [--style 0-5] [--out FILE] [--screenshots DIR]\n"
    "               [--screenshot FILE.png]\n"
    "       velkaro --gallery [--headless] [--screenshot FILE.png]\n"
    "With --headless (the default without a display) the program runs its windows out of sight\n"
    "(on Linux on an in-memory screen): it opens the editor, chooses the style, puts the photo\n"
    "behind it (when given), saves the picture to the --out file (default out/velkaro.png;\n"
    ".jpg/.jpeg JPEG, .png PNG, otherwise BMP) and prints where. --screenshots saves PNGs of the\n"
    "start window and the editor.\n"
    "--gallery opens a skinned window holding every kind of control the engine skins; headless,\n"
    "it saves a picture of it (default velkaro-gallery.png) and prints where.\n";

struct CommandLine {
    ProgramOptions options;
    bool help = false;
    std::string error;  // not empty: the arguments cannot be used
};

// args are the arguments after the program name. Without a display the run
// is headless; asking for anything only a batch run does makes it headless too.
CommandLine parseCommandLine(const std::vector<std::string>& args, bool haveDisplay);

} // namespace velkaro::app
