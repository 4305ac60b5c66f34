// Inside the device stand-in: the scaling of IDirect3DDevice9::Present, the back buffer
// stretched over a client area of any size with bilinear filtering (standin.h's stretch),
// whole or one box of the source at a time. The rule: destination column x samples the
// source at u = (x + 0.5)·sw/dw - 0.5, kept to [0, sw - 1] (the edges clamped) and rounded
// to 1/256, halves up, as U = 256·i + f; it mixes columns i and i + 1 as
// (a·(256 - f) + b·f + 128) / 256 per byte, rounded down. Rows are filtered first, then
// the two rows of y mixed alike. The same size is a plain copy.
#pragma once

#include "d3d9/box.h"
#include "d3d9/standin.h"

namespace standin::d3d9 {

// The destination pixels whose filter reads a pixel of the source box (with a weight
// above zero), when a source of sw x sh pixels is stretched over a destination of dw x dh:
// a box again, since the sampling position grows with the destination index in each axis.
// Empty when the box is empty or too thin to be read at all.
PixelBox stretched_box(const PixelBox& box, int sw, int sh, int dw, int dh);

// Rewrites the destination pixels of stretched_box(box, ...) from the source; nothing
// else of the destination is touched.
void stretch_box(const PixelRect& source, const PixelRect& destination, const PixelBox& box);

} // namespace standin::d3d9
