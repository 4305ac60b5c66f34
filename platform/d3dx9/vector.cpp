// The three-component vector helpers: dot and cross products, normalization, and the
// transform of a point by a matrix with the divide by w (the formulas: math_core.h).

#include "d3dx9/d3dx9.h"
#include "d3dx9/math_core.h"

float WINAPI D3DXVec3Dot(const D3DXVECTOR3* v1, const D3DXVECTOR3* v2)
{
    return d3dx9_math::dot(v1, v2);
}

D3DXVECTOR3* WINAPI D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2)
{
    return d3dx9_math::cross(out, v1, v2);
}

D3DXVECTOR3* WINAPI D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    return d3dx9_math::normalize(out, v);
}

D3DXVECTOR3* WINAPI D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v,
                                           const D3DXMATRIX* m)
{
    return d3dx9_math::transform_coord(out, v, m);
}
