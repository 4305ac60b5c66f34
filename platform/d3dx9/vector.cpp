// The three-component vector helpers: dot and cross products, normalization, and the
// transform of a point by a matrix with the divide by w.

#include "d3dx9/d3dx9.h"

#include <cmath>

// Null arguments: the dot product is 0, the others return null and write nothing.

float WINAPI D3DXVec3Dot(const D3DXVECTOR3* v1, const D3DXVECTOR3* v2)
{
    if (v1 == nullptr || v2 == nullptr) {
        return 0.0f;
    }
    return v1->x * v2->x + v1->y * v2->y + v1->z * v2->z;
}

// Computed in locals so out may alias either input.
D3DXVECTOR3* WINAPI D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2)
{
    if (out == nullptr || v1 == nullptr || v2 == nullptr) {
        return nullptr;
    }
    const D3DXVECTOR3 cross(v1->y * v2->z - v1->z * v2->y, v1->z * v2->x - v1->x * v2->z,
                            v1->x * v2->y - v1->y * v2->x);
    *out = cross;
    return out;
}

// v / |v|. A vector whose length is zero in float normalizes to the zero vector
// rather than to NaNs, so a degenerate camera stays finite.
D3DXVECTOR3* WINAPI D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    if (out == nullptr || v == nullptr) {
        return nullptr;
    }
    const float length = std::sqrt(D3DXVec3Dot(v, v));
    if (length == 0.0f) {
        *out = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        return out;
    }
    const D3DXVECTOR3 unit(v->x / length, v->y / length, v->z / length);
    *out = unit;
    return out;
}

// [x y z 1] * m, then each of x, y, z divided by the resulting w (w = 0 gives the
// IEEE infinities or NaNs). out may alias v.
D3DXVECTOR3* WINAPI D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v,
                                           const D3DXMATRIX* m)
{
    if (out == nullptr || v == nullptr || m == nullptr) {
        return nullptr;
    }
    float row[4];
    for (int column = 0; column < 4; ++column) {
        row[column] = v->x * m->m[0][column] + v->y * m->m[1][column] + v->z * m->m[2][column] +
                      m->m[3][column];
    }
    const D3DXVECTOR3 point(row[0] / row[3], row[1] / row[3], row[2] / row[3]);
    *out = point;
    return out;
}
