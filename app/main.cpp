// velkaro: the picture tool. On a display it opens the start window; with
// --headless (or without a display) it runs a batch job on the in-memory
// screen: see kUsage.
#include "app/command_line.h"
#include "app/program.h"
#include "app/skinned_gallery.h"

#include <velkaro/seam.h>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    velkaro::seam::connectConsoleOutput();
    std::vector<std::string> args(argv + 1, argv + argc);
    velkaro::app::CommandLine line = velkaro::app::parseCommandLine(args, velkaro::seam::haveDesktop());
    if (line.help) {
        std::fputs(velkaro::app::kUsage, stdout);
        return 0;
    }
    if (!line.error.empty()) {
        std::fprintf(stderr, "velkaro: %s\n%s", line.error.c_str(), velkaro::app::kUsage);
        return 2;
    }
    if (line.options.gallery)
        return velkaro::app::runSkinnedGallery(line.options.headless, line.options.screenshotPath);
    return velkaro::app::runProgram(line.options);
}
