// Random pointer and key use on the skinned gallery and on the editor: what
// the screen shows must always be what a full repaint of the same windows
// draws, and never the cut-out colour. The headless runs use the virtual
// clock; the desktop run (VELKARO_BACKEND=x11, under
// tests/desktop/on_desktop.sh) drives real windows through the X server and
// reads back what the server shows.
#include "tests/app/soak/soak_scenes.h"

namespace soak {
namespace {

TEST_F(SoakTest, GalleryShowsWhatAFullRepaintDraws)
{
    if (onX11())
        GTEST_SKIP() << "the headless soak";
    soakSeeds(galleryScene(), seedsOr({1, 2, 3, 4}), eventsOr(1500), 250);
}

TEST_F(SoakTest, EditorShowsWhatAFullRepaintDraws)
{
    if (onX11())
        GTEST_SKIP() << "the headless soak";
    soakSeeds(editorScene(), seedsOr({11, 12}), eventsOr(1000), 250);
}

// Fewer events: time passes for real, each event through xdotool.
TEST_F(SoakTest, DesktopShowsWhatAFullRepaintDraws)
{
    if (!onX11())
        GTEST_SKIP() << "needs real windows: VELKARO_BACKEND=x11 under tests/desktop/on_desktop.sh";
    soakSeeds(galleryScene(), seedsOr({21}), eventsOr(200), 100);
    soakSeeds(editorScene(), seedsOr({22}), eventsOr(80), 80);
}

} // namespace
} // namespace soak
