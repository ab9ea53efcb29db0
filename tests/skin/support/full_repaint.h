// What the screen shows against what a full repaint of the same windows
// draws. A paint that leaves the screen unlike a repaint from scratch (a
// look a later paint covers, a cache gone stale, a cut-out left showing)
// is found by comparing the two, pixel for pixel, with the mouse and every
// state where they are.
#pragma once

#include "skin/core/child_windows.h"
#include "skin/core/registry.h"

#include <gtest/gtest.h>
#include <velkaro/testing.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ostream>
#include <vector>

namespace full_repaint {

// The colour the skins cut out with TransparentBlt; never on the screen.
inline constexpr uint32_t kCutOutRgb = 0xFF00FF;

// What the screen showed, as 0xAARRGGBB words.
struct Shot {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    uint32_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; }
};

inline Shot takeShot()
{
    Shot s;
    s.pixels = velkaro::testing::screenPixels(&s.width, &s.height);
    return s;
}

// The program's shown top-level windows, front to back.
inline std::vector<HWND> shownTopLevels()
{
    std::vector<HWND> out;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM lp) -> BOOL {
            if (IsWindowVisible(w) && !IsIconic(w))
                reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
}

// Repaints every shown window of the program from scratch: an attached
// window renders its frame again (not a copy of its back buffer) and its
// toolbars draw their buttons again instead of copying their stored
// pictures; then the whole tree, frames included, is invalidated and
// painted at once.
inline void repaintEverything()
{
    for (HWND w : shownTopLevels()) {
        if (int slot = velkaro::skin::findSkinSlot(w)) {
            velkaro::skin::skinAt(slot).needsFullRepaint = 1;
            velkaro::skin::markControlsStale(w);
        }
        RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
}

inline void grow(RECT& r, int x, int y)
{
    r.left = std::min<LONG>(r.left, x);
    r.top = std::min<LONG>(r.top, y);
    r.right = std::max<LONG>(r.right, x + 1);
    r.bottom = std::max<LONG>(r.bottom, y + 1);
}

struct Difference {
    int pixels = 0;        // differ between the screen and its full repaint
    int cutOutShown = 0;   // of the cut-out colour on the screen
    int cutOutRepainted = 0;
    RECT box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};  // around the differing pixels
    RECT cutOutBox{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    // Differ between an ordinary repaint (the skins copy their back buffers
    // and stored pictures) and the full repaint: a cache gone stale.
    int cachedPixels = 0;
    RECT cachedBox{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    bool none() const { return pixels == 0 && cutOutShown == 0 && cutOutRepainted == 0 && cachedPixels == 0; }
};

inline std::ostream& operator<<(std::ostream& out, const RECT& r)
{
    return out << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

inline std::ostream& operator<<(std::ostream& out, const Difference& d)
{
    out << d.pixels << " pixels differ";
    if (d.pixels)
        out << " in " << d.box;
    out << ", " << d.cutOutShown << " magenta shown, " << d.cutOutRepainted << " magenta repainted, "
        << d.cachedPixels << " differ after an ordinary repaint";
    if (d.cachedPixels)
        out << " in " << d.cachedBox;
    return out;
}

inline Difference compare(const Shot& shown, const Shot& repainted)
{
    Difference d;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            uint32_t a = shown.at(x, y), b = repainted.at(x, y);
            if (a != b) {
                ++d.pixels;
                grow(d.box, x, y);
            }
            if (a == kCutOutRgb || b == kCutOutRgb) {
                d.cutOutShown += a == kCutOutRgb;
                d.cutOutRepainted += b == kCutOutRgb;
                grow(d.cutOutBox, x, y);
            }
        }
    return d;
}

// Every shown window and its children repainted the ordinary way: from the
// back buffers and stored pictures the skins keep.
inline void repaintFromCaches()
{
    for (HWND w : shownTopLevels())
        RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// Takes the screen, repaints everything the ordinary way and takes it again,
// then from scratch and takes it a third time, and compares the first two
// with the last. The caret blinks on a timer of its own, so it is hidden for
// the pictures: hiding takes its inverted pixels away, and any it left
// behind would show. The screen and the full repaint are handed back when
// asked for.
inline Difference compareWithFullRepaint(Shot* shownOut = nullptr, Shot* repaintedOut = nullptr)
{
    bool caretHidden = HideCaret(nullptr);
    Shot shown = takeShot();
    repaintFromCaches();
    velkaro::testing::pumpUntilIdle();
    Shot cached = takeShot();
    repaintEverything();
    velkaro::testing::pumpUntilIdle();
    Shot repainted = takeShot();
    if (caretHidden)
        ShowCaret(nullptr);
    Difference d = compare(shown, repainted);
    Difference fromCaches = compare(cached, repainted);
    d.cachedPixels = fromCaches.pixels;
    d.cachedBox = fromCaches.box;
    if (shownOut)
        *shownOut = std::move(shown);
    if (repaintedOut)
        *repaintedOut = std::move(repainted);
    return d;
}

// For EXPECT_TRUE: the screen is what a full repaint draws, with no
// magenta on it; otherwise what differs and where.
inline ::testing::AssertionResult screenIsFullRepaint()
{
    Difference d = compareWithFullRepaint();
    if (d.none())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the screen is not its full repaint: " << d;
}

} // namespace full_repaint
