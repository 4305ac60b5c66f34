// Inside the device stand-in: the clipping stage of DrawPrimitive. Cuts a segment to the
// clip volume -w <= x <= w, -w <= y <= w, 0 <= z <= w in homogeneous space, before the
// perspective divide, so nothing behind the eye or outside the viewport survives.
#pragma once

#include "d3d9/stages/transform.h"

namespace standin::d3d9 {

// Clips the segment a-b in place, interpolating position and colour; end_cut says whether
// b was moved to a cut. Returns false when nothing of it lies inside, when a coordinate is
// not finite, or when an end that is left has w <= 0 (a point that the divide cannot place).
bool clip_segment(ClipVertex& a, ClipVertex& b, bool& end_cut);

} // namespace standin::d3d9
