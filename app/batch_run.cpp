#include "app/batch_run.h"

#include "app/editor_window.h"
#include "app/headless_driver.h"
#include "app/start_window.h"

#include <velkaro/seam.h>
#include <velkaro/skin.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velkaro::app {

namespace {

namespace fs = std::filesystem;

// Each step answers why it could not be done, or nothing when it was.
using Failure = std::optional<std::string>;

Failure saveWindowPicture(HWND window, const std::string& path, const char* what)
{
    if (!seam::saveWindowPicture(window, path))
        return "could not write " + path;
    std::printf("velkaro: saved %s to %s\n", what, path.c_str());
    return std::nullopt;
}

// A message box's lines joined with single spaces, for one printed line.
std::string oneLine(const std::string& text)
{
    std::string line;
    bool gap = false;
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            gap = !line.empty();
            continue;
        }
        if (gap)
            line += ' ';
        gap = false;
        line += c;
    }
    return line;
}

// Clicks a button of the editor whose handler asks for a file, with the file
// dialog answered by path. What the program reports in a message box is the
// step's failure.
Failure useFileButton(HWND editor, int buttonId, const std::string& path, const char* step)
{
    seam::clearRecords();
    seam::answerNextFileDialog(path);
    bool clicked = clickControl(GetDlgItem(editor, buttonId));
    bool asked = seam::fileDialogsAsked() > 0;
    std::vector<std::string> boxes = seam::messageBoxTexts();
    // An answer no dialog took must not answer a later one.
    seam::clearRecords();
    if (!clicked || !asked)
        return std::string("the ") + step + " button did not respond to a click";
    if (!boxes.empty())
        return std::string("the ") + step + " step failed: " + oneLine(boxes.front());
    return std::nullopt;
}

Failure savePicture(HWND editor, const ProgramOptions& options)
{
    // Only the default place is made on the way; a folder the user named
    // must exist, as in the save dialog.
    if (!options.outPathGiven) {
        std::error_code ignored;
        fs::create_directories(fs::path(options.outPath).parent_path(), ignored);
    }
    if (Failure failure = useFileButton(editor, kSaveButtonId, options.outPath, "save picture"))
        return failure;
    std::error_code error;
    if (!fs::is_regular_file(options.outPath, error) || fs::file_size(options.outPath, error) == 0)
        return "the picture was not written to " + options.outPath;
    std::printf("velkaro: saved the picture to %s\n", options.outPath.c_str());
    return std::nullopt;
}

Failure saveStartPictures(HWND start, const ProgramOptions& options)
{
    if (!options.screenshotPath.empty()) {
        if (!seam::saveScreenPicture(options.screenshotPath))
            return "could not write " + options.screenshotPath;
        std::printf("velkaro: saved the start window to %s\n", options.screenshotPath.c_str());
    }
    if (options.screenshotsDir.empty())
        return std::nullopt;
    std::error_code ignored;
    fs::create_directories(options.screenshotsDir, ignored);
    return saveWindowPicture(start, (fs::path(options.screenshotsDir) / "start-window.png").string(),
                             "the start window");
}

Failure drive(HWND start, const ProgramOptions& options)
{
    seam::pumpUntilIdle();
    if (Failure failure = saveStartPictures(start, options))
        return failure;

    if (!clickControl(GetDlgItem(start, kLoadButtonId)))
        return "the load button did not respond to a click";
    HWND editor = FindWindowA(kEditorWindowClass, nullptr);
    if (!editor || !IsWindowVisible(editor))
        return "the editor window did not open";
    if (!chooseListItem(GetDlgItem(editor, kStyleListId), options.style))
        return "style " + std::to_string(options.style) + " could not be chosen in the style list";
    if (options.photoPath)
        if (Failure failure = useFileButton(editor, kChangeButtonId, *options.photoPath, "change picture"))
            return failure;
    if (!options.screenshotsDir.empty())
        if (Failure failure =
                saveWindowPicture(editor, (fs::path(options.screenshotsDir) / "editor.png").string(), "the editor"))
            return failure;
    return savePicture(editor, options);
}

// Closes whichever program window is open; the message loop then ends. The
// skin lets go of each window first: closing the active window deactivates
// the program, and the skin answers a deactivation by emptying the working
// set, which for a run about to end only pages out the libraries the next
// run has to read again (a third of a batch run's time).
void closeProgramWindows()
{
    for (const char* windowClass : {kEditorWindowClass, kStartWindowClass})
        if (HWND window = FindWindowA(windowClass, nullptr)) {
            skin::detachWindow(window);
            PostMessageA(window, WM_CLOSE, 0, 0);
        }
}

} // namespace

int runBatch(HWND startWindow, const ProgramOptions& options)
{
    int status = 0;
    if (Failure failure = drive(startWindow, options)) {
        std::fprintf(stderr, "velkaro: %s\n", failure->c_str());
        status = 1;
    }
    std::fflush(stdout);
    closeProgramWindows();
    return status;
}

} // namespace velkaro::app
