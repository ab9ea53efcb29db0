// The track-bar skin: attach, procedure and painter.
#pragma once

#include "skin/core/control_entries.h"
#include "skin/core/types.h"

#include <windows.h>

namespace velkaro::skin {

// Skins every track bar among the parent's direct children; one already in
// the trackBars list is left alone.
void attachTrackBars(int slot, HWND parent);

// The subclass procedure: the control keeps its position, range and mouse
// handling; the skin paints it and draws the large thumb while hovered.
LRESULT CALLBACK trackBarProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);

// Paints the whole track bar of the slot's list position; nothing happens
// when the slot or position leads to no entry.
void paintTrackBar(int slot, int position);

// What a track bar paints, in its window coordinates, as its current
// position, range and channel give it. Rectangles are x, y, width, height.
struct TrackBarLayout {
    FloatRect channel;
    float channelGradient[4] = {};  // from x, y to x, y
    bool hasSelectionMark = false;  // only with TBS_ENABLESELRANGE and a non-zero maximum
    FloatRect selectionMark;
    FloatRect positionLine;
    FloatRect thumb;                // the ellipse's bounds; 11 across while hovered, else 6
};
TrackBarLayout trackBarLayout(const TrackBarEntry& entry);

} // namespace velkaro::skin
