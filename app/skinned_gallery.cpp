/*
 * Builds and runs the skinned gallery: a popup window whose WM_CREATE fills it with the gallery's
 * controls and a nested toolbar container, then attaches the skin with caption buttons, a status
 * bar and a background picture. runSkinnedGallery follows the program's start-up order (batch
 * screen, runtime, skin lists, engine) before creating the window. Headless, it pumps messages
 * until idle, saves a picture of the window and destroys it; otherwise it runs a message loop with
 * dialog keys until WM_DESTROY posts the quit.
 */
#include "app/skinned_gallery.h"

#include "app/dialog_keyboard.h"
#include "app/gallery/controls_gallery.h"
#include "app/program.h"
#include "skin/core/attach.h"
#include "skin/core/background.h"
#include "skin/core/engine.h"
#include "skin/core/skin_images.h"

#include <velkaro/seam.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>

namespace velkaro::app {

namespace {

constexpr int kCaptionSpace = 30;  // the skinned caption above the controls
constexpr int kWidth = 740;
constexpr int kHeight = 560;
// The height handed to the skin's status bar.
constexpr int kStatusHeight = 22;

HWND addChild(HWND parent, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id = 0,
              DWORD exStyle = 0)
{
    // The control id goes in the HMENU argument, where a child window takes it.
    return CreateWindowExA(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                           reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleA(nullptr), nullptr);
}

// The toolbar hosts controls of its own: WS_EX_CONTROLPARENT lets Tab reach
// them as if they sat on the window.
HWND addToolbar(HWND parent, int x, int y, int w, int h, int id, const char* const* labels, int count)
{
    HWND tb = addChild(parent, TOOLBARCLASSNAMEA, "",
                       TBSTYLE_FLAT | TBSTYLE_LIST | CCS_NODIVIDER | CCS_NOPARENTALIGN | CCS_NORESIZE, x, y, w, h, id,
                       WS_EX_CONTROLPARENT);
    // Needed before any button is added, so the toolbar knows the TBBUTTON size it reads.
    SendMessageA(tb, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    for (int i = 0; i < count; ++i) {
        // TB_ADDSTRING takes a list of strings ended by an empty one.
        std::string list = std::string(labels[i]) + '\0';
        // The returned string index becomes the button's text index.
        auto string = INT_PTR(SendMessageA(tb, TB_ADDSTRINGA, 0, reinterpret_cast<LPARAM>(list.c_str())));
        // Buttons get command ids from id + 1, one per label, and no image.
        TBBUTTON button{I_IMAGENONE, id + 1 + i, TBSTATE_ENABLED, BTNS_BUTTON, {}, 0, string};
        SendMessageA(tb, TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&button));
    }
    return tb;
}

// A toolbar that hosts controls of its own, and inside it a second toolbar
// with a button: the engine registers both as containers.
void addContainerToolbar(HWND parent, int y)
{
    const char* outerLabels[] = {"工具"};
    HWND outer = addToolbar(parent, 10, y, 700, 40, kGalleryContainerId, outerLabels, 1);
    // Hosted controls use the container's id plus 20 and up, apart from its button ids starting at
    // id + 1, and sit in the toolbar's client coordinates.
    addChild(outer, "BUTTON", "容器按钮", BS_PUSHBUTTON | WS_TABSTOP, 70, 6, 80, 28, kGalleryContainerId + 20);
    HWND check = addChild(outer, "BUTTON", "容器复选", BS_AUTOCHECKBOX | WS_TABSTOP, 160, 10, 90, 18,
                          kGalleryContainerId + 21);
    SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
    HWND combo = addChild(outer, "ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 260, 8, 110, 200,
                          kGalleryContainerId + 22);
    for (const char* item : {"容器选项一", "容器选项二"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    addChild(outer, "Edit", "容器里的编辑框", ES_AUTOHSCROLL | WS_TABSTOP, 380, 9, 120, 22, kGalleryContainerId + 23,
             WS_EX_CLIENTEDGE);
    HWND progress = addChild(outer, PROGRESS_CLASSA, "", 0, 510, 12, 60, 16, kGalleryContainerId + 24);
    // 30 on the progress bar's default range of 0 to 100.
    SendMessageA(progress, PBM_SETPOS, 30, 0);

    const char* innerLabels[] = {"内层"};
    HWND inner = addToolbar(outer, 580, 3, 115, 34, kGalleryInnerToolbarId, innerLabels, 1);
    addChild(inner, "BUTTON", "深处", BS_PUSHBUTTON | WS_TABSTOP, 50, 4, 60, 26, kGalleryInnerToolbarId + 20);
}

void onCreate(HWND window)
{
    gallery::addGalleryControls(window, kCaptionSpace);
    // The container toolbar goes 430 pixels below the caption space.
    addContainerToolbar(window, kCaptionSpace + 430);
    gallery::giveGalleryFont(window);

    skin::AttachOptions options;
    options.helpButton = 1;
    options.menuButton = 1;
    options.resizable = 1;
    options.statusBarHeight = kStatusHeight;
    options.statusPanels = std::vector<skin::StatusPanel>{{200, "Velkaro 控件一览", {}, 0xFFFFFF},
                                                          {-1, "每一种控件都在这里", {}, 0xFFFFFF}};
    skin::attachWindow(window, options);
    skin::setBackgroundPicture(window, skin::skinImages().windowBackground);
    gallery::setGalleryPrompt(window);
}

LRESULT CALLBACK skinnedGalleryProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // The skin paints its own owner-drawn push buttons; the gallery's own
    // owner-drawn button is the program's to draw.
    LRESULT result = 0;
    // The gallery handler sees every message first; when it reports one handled, its result is
    // returned and the switch is skipped.
    if (gallery::handleGalleryMessage(hwnd, msg, wp, lp, result))
        return result;
    switch (msg) {
    case WM_CREATE:
        onCreate(hwnd);
        return 0;
    case WM_DESTROY:
        // Closing the window ends the message loop in runSkinnedGallery.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

} // namespace

HWND createSkinnedGallery()
{
    // The function-local static registers the class once per process; if that fails, every later
    // call returns null as well.
    static const bool registered = gallery::registerGalleryClass(kSkinnedGalleryClass, skinnedGalleryProc, CS_DBLCLKS);
    if (!registered)
        return nullptr;
    // Centred on the primary screen; a screen smaller than the window gives negative coordinates.
    int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
    return CreateWindowExA(0, kSkinnedGalleryClass, "Velkaro 控件一览", WS_POPUP | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, x,
                           y, kWidth, kHeight, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

int runSkinnedGallery(bool headless, const std::string& screenshotPath)
{
    if (headless && !seam::startBatchScreen(kBatchScreenWidth, kBatchScreenHeight)) {
        std::fprintf(stderr, "velkaro: no screen for the gallery\n");
        return 1;
    }
    initRuntime();
    skin::createGlobalLists();
    std::atexit(skin::releaseSkinEngine);
    skin::initSkinEngine();
    HWND window = createSkinnedGallery();
    if (!window) {
        std::fprintf(stderr, "velkaro: the gallery window could not be created\n");
        return 1;
    }
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    if (headless) {
        // Pending messages, paints among them, run before the picture is taken.
        seam::pumpUntilIdle();
        // An empty path falls back to a file name relative to the current directory.
        std::string path = screenshotPath.empty() ? "velkaro-gallery.png" : screenshotPath;
        bool saved = seam::saveWindowPicture(window, path);
        // The window is destroyed whether or not saving worked, and the pump that follows delivers
        // its destroy messages.
        DestroyWindow(window);
        seam::pumpUntilIdle();
        if (!saved) {
            std::fprintf(stderr, "velkaro: could not write %s\n", path.c_str());
            return 1;
        }
        std::printf("velkaro: saved the gallery to %s\n", path.c_str());
        return 0;
    }
    MSG msg;
    // GetMessageA gives 0 on WM_QUIT and -1 on error; both end the loop.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        dispatchWithDialogKeys(msg);
    return 0;
}

} // namespace velkaro::app
