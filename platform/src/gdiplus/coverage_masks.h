// Fills and strokes drawn from kept coverage: the pixels a path covers,
// worked out once for its place on the device and kept, so that the same
// small shape drawn again (a radio button's circle, a check box's frame, a
// button's outline painted on every hover) is a mask composited with its
// brush, not a path flattened and scan-converted again.
#pragma once

#include "gdiplus/objects.h"

namespace vk::gdiplus {

// A mask for `path` (cr's current path, or none yet: it is given to cr when
// the mask must be made) as cairo_stroke (stroke) or cairo_fill would cover
// it with cr's current transform and settings, placed for cr; null when it
// is not worth keeping (edges along the axes, which Cairo draws as boxes, or
// too many pixels): the path is then drawn as it is.
PatternPtr coverageMask(cairo_t* cr, const PathData& path, bool stroke);

// Forgets every kept mask.
void dropCoverageMasks();

} // namespace vk::gdiplus
