// Inside the device stand-in: the scaling of IDirect3DDevice9::Present, the back buffer
// stretched over a client area of any size with nearest sampling (standin.h's stretch),
// whole or one box of the source at a time.
#pragma once

#include "d3d9/box.h"
#include "d3d9/standin.h"

namespace standin::d3d9 {

// The destination pixels that sample the source box, when a source of sw x sh pixels is
// stretched over a destination of dw x dh: a box again, since the sampling is monotonic
// in each axis. Empty when the box is too thin to be sampled at all.
PixelBox stretched_box(const PixelBox& box, int sw, int sh, int dw, int dh);

// Rewrites the destination pixels of stretched_box(box, ...) from the source; nothing
// else of the destination is touched.
void stretch_box(const PixelRect& source, const PixelRect& destination, const PixelBox& box);

} // namespace standin::d3d9
