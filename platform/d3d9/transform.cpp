/*
 * Does the vertex arithmetic with row vectors and no shared state; a matrix from multiply can go
 * straight into transform_vertex, which leaves x, y and z undivided by w.
 */
#include "d3d9/transform.h"

namespace standin::d3d9 {

D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX out{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Order matters: with a moving x by 2 and b scaling x by 3, m[3][0] is 2 * 3 = 6,
            // moved first, then scaled.
            out.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                          a.m[i][3] * b.m[3][j];
        }
    }
    return out;
}

D3DMATRIX identity_matrix()
{
    // The braces zero all sixteen elements, so the loop need only write the diagonal.
    D3DMATRIX out{};
    for (int i = 0; i < 4; ++i) {
        out.m[i][i] = 1.0f;
    }
    return out;
}

ClipVertex transform_vertex(const D3DMATRIX& m, const float position[3], D3DCOLOR diffuse,
                            bool lighting)
{
    const float x = position[0];
    const float y = position[1];
    const float z = position[2];
    ClipVertex v{};
    // The position's implied w is 1, so the fourth row is added unscaled.
    v.x = x * m._11 + y * m._21 + z * m._31 + m._41;
    v.y = x * m._12 + y * m._22 + z * m._32 + m._42;
    v.z = x * m._13 + y * m._23 + z * m._33 + m._43;
    v.w = x * m._14 + y * m._24 + z * m._34 + m._44;
    // Lit with no lights and a zero material: ambient and diffuse terms are both zero.
    const D3DCOLOR colour = lighting ? 0u : diffuse;
    // Alpha, the top byte, is dropped: 0x80FF4000 gives 255, 64, 0.
    v.r = static_cast<float>((colour >> 16) & 0xFFu);
    v.g = static_cast<float>((colour >> 8) & 0xFFu);
    v.b = static_cast<float>(colour & 0xFFu);
    return v;
}

} // namespace standin::d3d9
