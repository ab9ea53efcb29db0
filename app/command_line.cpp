/*
 * Reads the arguments into ProgramOptions in order and stops at the first error. --headless,
 * --gallery and --help stand alone. Five options take the next argument, which must be present and
 * not empty. Any of those five marks the run as one only a batch run does. After the loop,
 * --gallery combined with a batch option is an error. The run is made headless when there is no
 * display, or when a batch option is given without --gallery.
 */
#include "app/command_line.h"

#include <velkaro/assets.h>

#include <charconv>

namespace velkaro::app {

namespace {

// The whole text must be a number. "3" passes; "3x" stops early, "+3" does not parse, and "-1" or
// values at or above kOverlayCount are out of range.
bool parseStyle(const std::string& text, int& style)
{
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, style);
    return error == std::errc() && stop == end && style >= 0 && style < assets::kOverlayCount;
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args, bool haveDisplay)
{
    CommandLine result;
    ProgramOptions& o = result.options;
    bool batchOnly = false;
    for (size_t i = 0; i < args.size() && result.error.empty(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--headless") {
            o.headless = true;
            continue;
        }
        if (arg == "--gallery") {
            o.gallery = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            result.help = true;
            continue;
        }
        bool takesValue = arg == "--photo" || arg == "--style" || arg == "--out" || arg == "--screenshots" ||
                          arg == "--screenshot";
        if (!takesValue) {
            result.error = "unknown argument: " + arg;
            break;
        }
        // Both a missing value and an empty one are rejected.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            result.error = arg + " needs a value";
            break;
        }
        // ++i consumes the value so the loop skips it. When an option is repeated, the last value
        // wins.
        const std::string& value = args[++i];
        batchOnly = true;
        if (arg == "--photo") {
            o.photoPath = value;
        } else if (arg == "--style") {
            if (!parseStyle(value, o.style))
                result.error = "--style takes a number from 0 to 5, not \"" + value + "\"";
        } else if (arg == "--out") {
            o.outPath = value;
            o.outPathGiven = true;
        } else if (arg == "--screenshots") {
            o.screenshotsDir = value;
        } else {
            o.screenshotPath = value;
        }
    }
    // Only a nonzero style counts here, so "--gallery --style 0" is accepted.
    if (o.gallery && result.error.empty() &&
        (o.photoPath || o.outPathGiven || !o.screenshotsDir.empty() || o.style != 0))
        result.error = "--gallery takes only --headless and --screenshot";
    // "--gallery --screenshot x.png" keeps the display when there is one, because the gallery
    // exempts it.
    if (!haveDisplay || (batchOnly && !o.gallery))
        o.headless = true;
    return result;
}

} // namespace velkaro::app
