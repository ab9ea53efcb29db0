// The program's start-up sequence and message loop.
#pragma once

#include <optional>
#include <string>

namespace velkaro::app {

inline constexpr const char* kDefaultOutFile = "out/velkaro.png";
// The screen a batch run shows its windows on.
inline constexpr int kBatchScreenWidth = 1024;
inline constexpr int kBatchScreenHeight = 768;

struct ProgramOptions {
    bool headless = false;                 // a batch run, on a screen no one sees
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
