// Batch runs on our layer: the in-memory screen with its virtual clock,
// scripted mouse input and the layer's dialog answers and records.
#include <velkaro/seam.h>
#include <velkaro/testing.h>

#include <commdlg.h>

namespace velkaro::seam {

namespace {
int g_fileDialogsAsked = 0;
}

bool startBatchScreen(int width, int height) { return testing::startHeadless(width, height); }

void pumpUntilIdle() { testing::pumpUntilIdle(); }

bool clickAt(HWND window, POINT client)
{
    if (!ClientToScreen(window, &client))
        return false;
    testing::click(client.x, client.y);
    testing::pumpUntilIdle();
    // The clock moves past the double-click time, so the next click is a
    // click of its own (an owner-drawn button would report the pair as
    // BN_DOUBLECLICKED), and the fades it started have ended.
    testing::advanceClock(GetDoubleClickTime() + 1);
    return true;
}

void answerNextFileDialog(const std::string& path) { testing::answerNextFileDialog(path.c_str()); }

BOOL runFileDialog(OPENFILENAMEA& dialog, bool save)
{
    ++g_fileDialogsAsked;
    return save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
}

int fileDialogsAsked() { return g_fileDialogsAsked; }

std::vector<std::string> messageBoxTexts()
{
    std::vector<std::string> texts;
    for (const testing::ShownMessageBox& box : testing::messageBoxesShown())
        texts.push_back(box.text);
    return texts;
}

void clearRecords()
{
    testing::clearRecords();
    g_fileDialogsAsked = 0;
}

bool saveWindowPicture(HWND window, const std::string& path)
{
    return testing::saveWindowScreenshot(window, path.c_str());
}

bool saveScreenPicture(const std::string& path) { return testing::saveScreenshot(path.c_str()); }

} // namespace velkaro::seam
