// The camera builders: the left-handed look-at view matrix and the left-handed
// perspective projection, in single precision as the platform computes them.

#include "d3dx9/d3dx9.h"

#include <cmath>

// z = normalize(at - eye), x = normalize(up x z), y = z x x; the rows hold the axes as
// columns and row 4 moves the eye to the origin. A degenerate camera (eye == at, or up
// along the view direction) yields zero axes, since a zero vector normalizes to zero.
D3DXMATRIX* WINAPI D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye,
                                      const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    if (out == nullptr || eye == nullptr || at == nullptr || up == nullptr) {
        return nullptr;
    }
    D3DXVECTOR3 zaxis = *at - *eye;
    D3DXVec3Normalize(&zaxis, &zaxis);
    D3DXVECTOR3 xaxis;
    D3DXVec3Cross(&xaxis, up, &zaxis);
    D3DXVec3Normalize(&xaxis, &xaxis);
    D3DXVECTOR3 yaxis;
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);

    *out = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0.0f, //
                      xaxis.y, yaxis.y, zaxis.y, 0.0f, //
                      xaxis.z, yaxis.z, zaxis.z, 0.0f, //
                      -D3DXVec3Dot(&xaxis, eye), -D3DXVec3Dot(&yaxis, eye),
                      -D3DXVec3Dot(&zaxis, eye), 1.0f);
    return out;
}

// ys = cot(fovy / 2), xs = ys / aspect; z maps zn..zf to 0..1 after the divide by w = z.
// Degenerate arguments (fovy 0, aspect 0, zn == zf) give the IEEE infinities or NaNs the
// formulas produce.
D3DXMATRIX* WINAPI D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn,
                                              float zf)
{
    if (out == nullptr) {
        return nullptr;
    }
    const float ys = 1.0f / std::tan(fovy / 2.0f);
    const float xs = ys / aspect;
    const float depth = zf / (zf - zn);
    *out = D3DXMATRIX(xs, 0.0f, 0.0f, 0.0f,    //
                      0.0f, ys, 0.0f, 0.0f,    //
                      0.0f, 0.0f, depth, 1.0f, //
                      0.0f, 0.0f, -zn * depth, 0.0f);
    return out;
}
