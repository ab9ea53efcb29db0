// Linear-gradient brushes drawn from pixels: the gradient worked out once
// for the device pixels a fill covers and kept, so that the same fill at the
// same place (a button's sheen, a caption button's gloss, painted again on
// every render and hover) composites kept pixels instead of evaluating the
// gradient at every pixel again.
#pragma once

#include "gdiplus/objects.h"

namespace vk::gdiplus {

// A source for cr, with cr's current transform, that paints as the brush's
// own pattern does over the device pixels x0..x1 × y0..y1 (whole pixels;
// nothing outside them is painted); null when they are too many to keep.
PatternPtr linearGradientSource(cairo_t* cr, const LineBrush& brush, int x0, int y0, int x1, int y1);

// Forgets every kept raster.
void dropLinearGradientRasters();

} // namespace vk::gdiplus
