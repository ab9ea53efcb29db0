// The program's start-up sequence and message loop.
#pragma once

#include <optional>
#include <string>

namespace velkaro::app {

inline constexpr const char* kDefaultOutFile = "out/velkaro.png";

struct ProgramOptions {
    bool headless = false;                 // run on the in-memory screen, as a batch run
    std::string screenshotPath;            // headless: the screen with the start window, as PNG
    std::optional<std::string> photoPath;  // headless: the picture to put behind the overlay
    int style = 0;                         // headless: the style list's item to choose
    std::string outPath = kDefaultOutFile; // headless: where the picture is saved
    bool outPathGiven = false;
    std::string screenshotsDir;            // headless: PNGs of the start window and the editor
    bool gallery = false;                  // the skinned gallery instead of the picture tool
};

// Steps of the run time's start that the engine relies on: the program's
// icon resource and window classes.
void initRuntime();

// Runs the program; returns its exit code: 0 when the message loop ends
// normally; for a batch run, 1 when it could not do what it was asked.
int runProgram(const ProgramOptions& options);

} // namespace velkaro::app
