// A window with toolbars in both layouts and every button look, saved as a
// screenshot for a person to look at.
#include "toolbar_helpers.h"

namespace toolbar_test {
namespace {

class ToolbarScreenshot : public ControlTest {};

std::vector<ButtonSpec> everyLook()
{
    return {
        {kRedSquare, 1, TBSTATE_ENABLED, BTNS_BUTTON, "普通"},
        {kBlueSquare, 2, TBSTATE_ENABLED, BTNS_BUTTON, "热点"},
        {kRedSquare, 3, TBSTATE_ENABLED | TBSTATE_PRESSED, BTNS_BUTTON, "按下"},
        {0, 0, TBSTATE_ENABLED, BTNS_SEP, nullptr},
        {kBlueSquare, 4, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECK, "选中"},
        {kMixed, 5, 0, BTNS_BUTTON, "禁用"},
        {kMixed, 6, TBSTATE_ENABLED | TBSTATE_INDETERMINATE, BTNS_BUTTON, "不定"},
        {kMixed, 7, TBSTATE_ENABLED, BTNS_BUTTON, "彩色"},
        {kBlueSquare, 8, TBSTATE_ENABLED, BTNS_DROPDOWN, "下拉"},
        {kRedSquare, 9, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_WHOLEDROPDOWN, "整体"},
    };
}

TEST_F(ToolbarScreenshot, BothLayoutsAndEveryButtonLook)
{
    HIMAGELIST images = makeImageList();
    HWND list = nullptr, below = nullptr, host = nullptr;
    HWND w = open(
        [&](HWND p) {
            list = makeToolbar(p, kPlacedToolbar | TBSTYLE_LIST, 10, 40, 680, 30, images, everyLook());
            below = makeToolbar(p, kPlacedToolbar, 10, 85, 680, 50, images, everyLook());
            // A container toolbar with a push button on it.
            host = makeToolbar(p, kPlacedToolbar | TBSTYLE_LIST, 10, 150, 680, 34, images,
                               {{kBlueSquare, 20, TBSTATE_ENABLED, BTNS_BUTTON, "容器"},
                                {0, 0, TBSTATE_ENABLED, BTNS_SEP, nullptr},
                                {kRedSquare, 21, TBSTATE_ENABLED | TBSTATE_CHECKED, BTNS_CHECK, "选中"}});
            child(host, "BUTTON", "子按钮", BS_PUSHBUTTON, 300, 4, 80, 26, 70);
            for (HWND tb : {list, below})
                SendMessageA(tb, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
        },
        700, 200);
    // Hot by the mouse in one toolbar, by the program in the other.
    RECT hotList = itemRect(list, 1);
    moveTo(list, (hotList.left + hotList.right) / 2, (hotList.top + hotList.bottom) / 2);
    SendMessageA(below, TB_SETHOTITEM, 1, 0);
    vt::pumpUntilIdle();
    EXPECT_TRUE(vt::saveWindowScreenshot(w, outputPath("toolbars_every_look.png").c_str()));
    DestroyWindow(w);
    ImageList_Destroy(images);
}

} // namespace
} // namespace toolbar_test
