// velkaro-controls: the controls gallery. On a display it runs until closed;
// with --headless (or without a display) it saves a screenshot and says where.
#include "app/dialog_keyboard.h"
#include "app/gallery/controls_gallery.h"

#include <velkaro/seam.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    velkaro::seam::connectConsoleOutput();
    // Headless is the default wherever there is no desktop; --headless forces it even on a
    // display.
    bool headless = !velkaro::seam::haveDesktop();
    std::string shot = "velkaro-controls.png";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--headless")) {
            headless = true;
        } else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) {
            // --screenshot needs a name after it. Given last on the line, it falls to the usage
            // message, which exits with 2, while the failures below exit with 1.
            shot = argv[++i];
        } else {
            std::fprintf(stderr, "usage: velkaro-controls [--headless] [--screenshot FILE.png]\n");
            return 2;
        }
    }
    if (headless && !velkaro::seam::startBatchScreen(800, 560)) {
        std::fprintf(stderr, "velkaro-controls: no screen to draw on\n");
        return 1;
    }
    HWND gallery = velkaro::gallery::createControlsGallery();
    if (!gallery) {
        std::fprintf(stderr, "velkaro-controls: the window could not be created\n");
        return 1;
    }
    ShowWindow(gallery, SW_SHOW);
    UpdateWindow(gallery);
    if (headless) {
        // Pumping until the queue is idle lets the controls paint before the window's picture is
        // saved.
        velkaro::seam::pumpUntilIdle();
        if (!velkaro::seam::saveWindowPicture(gallery, shot)) {
            std::fprintf(stderr, "velkaro-controls: could not write %s\n", shot.c_str());
            return 1;
        }
        std::printf("velkaro-controls: saved the gallery to %s\n", shot.c_str());
        DestroyWindow(gallery);
        return 0;
    }
    MSG msg;
    // GetMessageA returns 0 on WM_QUIT, which the gallery posts when destroyed, and -1 on error;
    // both end the loop.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        velkaro::app::dispatchWithDialogKeys(msg);
    return 0;
}
