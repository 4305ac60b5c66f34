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
// (zero) material, every vertex comes out black whatever its diffuse colour. Inline: it
// runs for every vertex of every draw.
inline ClipVertex transform_vertex(const D3DMATRIX& m, const float position[3], D3DCOLOR diffuse,
                                   bool lighting)
{
    const float x = position[0];
    const float y = position[1];
    const float z = position[2];
    ClipVertex v{};
    v.x = x * m._11 + y * m._21 + z * m._31 + m._41;
    v.y = x * m._12 + y * m._22 + z * m._32 + m._42;
    v.z = x * m._13 + y * m._23 + z * m._33 + m._43;
    v.w = x * m._14 + y * m._24 + z * m._34 + m._44;
    const D3DCOLOR colour = lighting ? 0u : diffuse;
    v.r = static_cast<float>((colour >> 16) & 0xFFu);
    v.g = static_cast<float>((colour >> 8) & 0xFFu);
    v.b = static_cast<float>(colour & 0xFFu);
    return v;
}

} // namespace standin::d3d9
