// Path-gradient brushes drawn from pixels: the brush's colours worked out
// once for the device pixels a drawing covers and kept, so that the same
// brush at the same place (a check box, a radio button, a toolbar button
// painted again on every hover) is a copy of pixels, not a mesh rasterised
// again.
#pragma once

#include "gdiplus/objects.h"

namespace vk::gdiplus {

// A source for cr, with cr's current transform, that paints as the brush's
// mesh pattern does; null when the brush covers too many pixels to keep (the
// mesh is then used as it is).
PatternPtr pathGradientSource(cairo_t* cr, const PathGradientBrush& brush);

// Forgets every kept raster.
void dropPathGradientRasters();

} // namespace vk::gdiplus
