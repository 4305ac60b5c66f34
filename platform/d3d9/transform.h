// Inside the device stand-in: the vertex stage of a draw (the fixed-function transform
// of IDirect3DDevice9::DrawPrimitive): matrix product, position to clip space, colour.
#pragma once

#include "d3d9/d3d9.h"

namespace standin::d3d9 {

// A vertex in homogeneous clip space with its colour, channels 0..255.
struct ClipVertex {
    float x, y, z, w;
    float r, g, b;
};

// The row-vector product a·b: a point times the result is the point times a, then b.
D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b);

// The identity matrix, every transform's default.
D3DMATRIX identity_matrix();

// [x y z 1]·m with the diffuse colour. With lighting on, no lights and the default
// (zero) material, every vertex comes out black whatever its diffuse colour.
ClipVertex transform_vertex(const D3DMATRIX& m, const float position[3], D3DCOLOR diffuse,
                            bool lighting);

} // namespace standin::d3d9
