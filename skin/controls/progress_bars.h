// The progress-bar skin: attach, procedure and painter.
#pragma once

#include "skin/core/control_entries.h"
#include "skin/core/types.h"

#include <windows.h>

namespace velkaro::skin {

// Skins every progress bar among the parent's direct children; one already
// in the progressBars list is left alone.
void attachProgressBars(int slot, HWND parent);

// The subclass procedure: the control keeps its range and position; the
// skin paints it.
LRESULT CALLBACK progressBarProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);

// Paints the whole progress bar of the slot's list position; nothing happens
// when the slot or position leads to no entry.
void paintProgressBar(int slot, int position);

// The filled part of a progress bar of the given window size, before the
// painter's insets: x, y, width, height. No bar at 0, below 0 or with an
// empty range.
struct ProgressBarLayout {
    bool hasBar = false;
    FloatRect bar;
    float barGradient[4] = {};  // from x, y to x, y
};
ProgressBarLayout progressBarLayout(const ProgressBarEntry& entry, int width, int height);

} // namespace velkaro::skin
