// A window holding every look of the check-box, radio, track-bar and
// progress-bar skins, saved as a screenshot for a person to look at.
#include "../support/control_fixture.h"

#include "skin/controls/check_boxes.h"
#include "skin/controls/push_buttons.h"
#include "skin/controls/progress_bars.h"
#include "skin/controls/track_bars.h"

namespace control_test {
namespace {

using GalleryScreenshotTest = ControlTest;

TEST_F(GalleryScreenshotTest, SavesEveryLook)
{
    HWND boxes[4], radios[4], tracks[5], bars[5];
    HWND hwnd = open(
        [&](HWND w) {
            const char* names[4] = {"未选", "已选", "悬停", "禁用"};
            for (int i = 0; i < 4; ++i) {
                boxes[i] = child(w, "BUTTON", names[i], BS_AUTOCHECKBOX, 20, 40 + i * 24, 110, 16);
                radios[i] = child(w, "BUTTON", names[i], BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0), 150,
                                  40 + i * 24, 110, 16);
            }
            tracks[0] = child(w, TRACKBAR_CLASSA, "", 0, 20, 150, 200, 30);
            tracks[1] = child(w, TRACKBAR_CLASSA, "", 0, 20, 185, 200, 30);
            tracks[2] = child(w, TRACKBAR_CLASSA, "", TBS_ENABLESELRANGE, 20, 220, 200, 30);
            tracks[3] = child(w, TRACKBAR_CLASSA, "", 0, 20, 255, 200, 30);
            tracks[4] = child(w, TRACKBAR_CLASSA, "", TBS_VERT, 240, 150, 30, 140);
            bars[0] = child(w, PROGRESS_CLASSA, "", 0, 290, 40, 180, 18);
            bars[1] = child(w, PROGRESS_CLASSA, "", 0, 290, 66, 180, 18);
            bars[2] = child(w, PROGRESS_CLASSA, "", 0, 290, 92, 180, 18);
            bars[3] = child(w, PROGRESS_CLASSA, "", PBS_VERTICAL, 290, 130, 20, 150);
            bars[4] = child(w, PROGRESS_CLASSA, "", PBS_VERTICAL, 320, 130, 20, 150);
        },
        500, 320);
    SendMessageA(tracks[1], TBM_SETPOS, TRUE, 40);
    SendMessageA(tracks[2], TBM_SETSEL, TRUE, MAKELPARAM(20, 60));
    SendMessageA(tracks[2], TBM_SETPOS, TRUE, 50);
    SendMessageA(tracks[3], TBM_SETPOS, TRUE, 100);
    SendMessageA(tracks[4], TBM_SETPOS, TRUE, 30);
    SendMessageA(bars[1], PBM_SETPOS, 50, 0);
    SendMessageA(bars[2], PBM_SETPOS, 100, 0);
    SendMessageA(bars[3], PBM_SETPOS, 60, 0);
    SendMessageA(bars[4], PBM_SETPOS, 100, 0);
    for (HWND b : {boxes[1], radios[1], boxes[3], radios[3]})
        SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0);
    EnableWindow(boxes[3], FALSE);
    EnableWindow(radios[3], FALSE);
    vt::pumpUntilIdle();
    for (int i = 0; i < 4; ++i) {
        vs::paintCheckBox(boxes[i], i == 2 ? vs::kStateHot : 0);
        vs::paintRadioButton(radios[i], i == 2 ? vs::kStateHot : 0);
    }
    vs::WindowSkin& skin = skinOf(hwnd);
    skin.trackBars.at(2).hovered = 1;
    int slot = vs::findSkinSlot(hwnd);
    for (int i = 1; i <= 5; ++i)
        vs::paintTrackBar(slot, i);
    EXPECT_TRUE(vt::saveWindowScreenshot(hwnd, outputPath("checks_and_bars.png").c_str()));
}

} // namespace
} // namespace control_test
