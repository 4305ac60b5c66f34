// Inside the device stand-in: the viewport stage of DrawPrimitive, the perspective divide
// and the mapping of clip space onto the render target (the D3DVIEWPORT9 transform).
#pragma once

#include "d3d9/stages/transform.h"

namespace standin::d3d9 {

// A vertex on the render target: pixel centres at integer x and y, depth 0..1.
struct ScreenVertex {
    double x, y, z;
    float r, g, b;
};

// sx = X + (1 + x/w)·W/2, sy = Y + (1 - y/w)·H/2, sz = MinZ + (z/w)·(MaxZ - MinZ).
// The vertex must have w > 0, as clip_segment leaves it.
inline ScreenVertex to_screen(const ClipVertex& v, const D3DVIEWPORT9& viewport)
{
    const double w = v.w;
    const double half_width = static_cast<double>(viewport.Width) / 2.0;
    const double half_height = static_cast<double>(viewport.Height) / 2.0;
    ScreenVertex s{};
    s.x = static_cast<double>(viewport.X) + (1.0 + v.x / w) * half_width;
    s.y = static_cast<double>(viewport.Y) + (1.0 - v.y / w) * half_height;
    s.z = static_cast<double>(viewport.MinZ) +
          (v.z / w) * (static_cast<double>(viewport.MaxZ) - viewport.MinZ);
    s.r = v.r;
    s.g = v.g;
    s.b = v.b;
    return s;
}

} // namespace standin::d3d9
