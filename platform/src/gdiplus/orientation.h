// Turning and mirroring pictures: the eight RotateFlipType values as one
// group, so that turns compose, and what Exif orientation asks for.
#pragma once

#include "gdiplus/objects.h"

namespace vk::gdiplus {

// A RotateFlipType in 0..7: quarter turns clockwise in its low two bits,
// then a horizontal mirror when bit 2 is set.
using Turn = int;

// first, then second, as one turn.
Turn composeTurns(Turn first, Turn second);
// Whether the turn exchanges width and height.
inline bool swapsAxes(Turn t)
{
    return (t & 1) != 0;
}

// The turn that shows a picture upright from its Exif orientation (1 to 8);
// no turn for any other value.
Turn turnForExifOrientation(int orientation);

// The bitmap's pixels turned into a new bitmap of the same format; null with
// status set when there is no memory for it.
std::unique_ptr<Bitmap> turnedCopy(const Bitmap& src, Turn turn, gp::Status& status);

} // namespace vk::gdiplus
