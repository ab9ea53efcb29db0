#include "app/program.h"

#include "app/batch_run.h"
#include "app/dialog_keyboard.h"
#include "app/editor_window.h"
#include "app/start_window.h"
#include "skin/core/engine.h"

#include <velkaro/seam.h>

#include <commctrl.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace velkaro::app {

namespace {

int messageLoop()
{
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        // Shortcuts first, as Win32 loops call TranslateAccelerator before
        // IsDialogMessage.
        if (translateEditorShortcut(msg))
            continue;
        dispatchWithDialogKeys(msg);
    }
    return int(msg.wParam);
}

} // namespace

void initRuntime()
{
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    seam::registerProgramIcon();
    registerStartWindowClass();
    registerEditorWindowClass();
}

int runProgram(const ProgramOptions& options)
{
    if (options.headless && !seam::startBatchScreen(kBatchScreenWidth, kBatchScreenHeight)) {
        std::fprintf(stderr, "velkaro: no screen for a batch run\n");
        return 1;
    }
    initRuntime();
    skin::createGlobalLists();
    std::atexit(skin::releaseSkinEngine);
    skin::initSkinEngine();

    HWND start = createStartWindow();
    if (!start) {
        std::fprintf(stderr, "velkaro: the start window could not be created\n");
        return 1;
    }
    ShowWindow(start, SW_SHOW);
    UpdateWindow(start);

    if (options.headless) {
        // No one to click on the batch screen: the batch run does it, then
        // closes the windows, which ends the loop below.
        int status = runBatch(start, options);
        int loopStatus = messageLoop();
        return status ? status : loopStatus;
    }
    return messageLoop();
}

} // namespace velkaro::app
