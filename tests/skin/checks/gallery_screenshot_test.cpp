// A window holding every look of the check-box, radio, track-bar and
// progress-bar skins, saved as a screenshot for a person to look at.
#include "../support/control_fixture.h"

#include "skin/controls/check_boxes.h"
#include "skin/controls/progress_bars.h"
#include "skin/controls/push_buttons.h"
#include "skin/controls/track_bars.h"

namespace control_test {
namespace {

using GalleryScreenshotTest = ControlTest;

TEST_F(GalleryScreenshotTest, SavesEveryLook)
{
    HWND boxes[4], radios[4], tracks[6], bars[6];
    HWND hwnd = open(
        [&](HWND w) {
            const char* names[4] = {"未选", "已选", "悬停", "禁用"};
            for (int i = 0; i < 4; ++i) {
                boxes[i] = child(w, "BUTTON", names[i], BS_AUTOCHECKBOX, 20, 40 + i * 24, 110, 16);
                // Each radio in a group of its own, so several can be checked.
                radios[i] = child(w, "BUTTON", names[i], BS_AUTORADIOBUTTON | WS_GROUP, 150, 40 + i * 24, 110, 16);
            }
            tracks[0] = child(w, TRACKBAR_CLASSA, "", 0, 20, 150, 200, 30);
            tracks[1] = child(w, TRACKBAR_CLASSA, "", 0, 20, 185, 200, 30);
            tracks[2] = child(w, TRACKBAR_CLASSA, "", TBS_ENABLESELRANGE, 20, 220, 200, 30);
            tracks[3] = child(w, TRACKBAR_CLASSA, "", 0, 20, 255, 200, 30);
            tracks[4] = child(w, TRACKBAR_CLASSA, "", TBS_VERT, 230, 150, 30, 140);
            tracks[5] = child(w, TRACKBAR_CLASSA, "", TBS_VERT | TBS_ENABLESELRANGE, 265, 150, 30, 140);
            bars[0] = child(w, PROGRESS_CLASSA, "", 0, 290, 36, 190, 18);
            bars[1] = child(w, PROGRESS_CLASSA, "", 0, 290, 60, 190, 18);
            bars[2] = child(w, PROGRESS_CLASSA, "", 0, 290, 84, 190, 18);
            bars[3] = child(w, PROGRESS_CLASSA, "", 0, 290, 108, 190, 18);
            bars[4] = child(w, PROGRESS_CLASSA, "", PBS_VERTICAL, 320, 140, 20, 150);
            bars[5] = child(w, PROGRESS_CLASSA, "", PBS_VERTICAL, 350, 140, 20, 150);
        },
        500, 320);
    SendMessageA(tracks[1], TBM_SETPOS, TRUE, 40);
    SendMessageA(tracks[2], TBM_SETSEL, TRUE, MAKELPARAM(20, 60));
    SendMessageA(tracks[2], TBM_SETPOS, TRUE, 10);
    SendMessageA(tracks[3], TBM_SETPOS, TRUE, 100);
    SendMessageA(tracks[4], TBM_SETPOS, TRUE, 30);
    SendMessageA(tracks[5], TBM_SETSEL, TRUE, MAKELPARAM(20, 60));
    SendMessageA(tracks[5], TBM_SETPOS, TRUE, 70);
    SendMessageA(bars[1], PBM_SETPOS, 50, 0);
    SendMessageA(bars[2], PBM_SETPOS, 100, 0);
    SendMessageA(bars[3], PBM_SETRANGE32, 50, 150);  // the low limit is not subtracted:
    SendMessageA(bars[3], PBM_SETPOS, 75, 0);        // 75 of 50..150 fills three quarters
    SendMessageA(bars[4], PBM_SETPOS, 60, 0);
    SendMessageA(bars[5], PBM_SETPOS, 100, 0);
    for (HWND b : {boxes[1], radios[1], boxes[3], radios[3]})
        SendMessageA(b, BM_SETCHECK, BST_CHECKED, 0);
    EnableWindow(boxes[3], FALSE);
    EnableWindow(radios[3], FALSE);
    vt::pumpUntilIdle();

    // The hover looks, as a mouse over each control would have them drawn.
    vs::paintButtonEntry(boxes[2], 0, true);
    vs::paintButtonEntry(radios[2], 0, true);
    skinOf(hwnd).trackBars.at(vs::propInt(tracks[1], vs::kPropListId)).hovered = 1;
    vs::paintTrackBar(vs::findSkinSlot(hwnd), vs::propInt(tracks[1], vs::kPropListId));

    EXPECT_TRUE(vt::saveWindowScreenshot(hwnd, outputPath("checks_and_bars.png").c_str()));
}

} // namespace
} // namespace control_test
