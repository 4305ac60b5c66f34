// The camera builders: the left-handed look-at view matrix and the left-handed
// perspective projection, in single precision as the platform computes them (the
// formulas: math_core.h).

#include "d3dx9/d3dx9.h"
#include "d3dx9/math_core.h"

D3DXMATRIX* WINAPI D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye,
                                      const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    return d3dx9_math::look_at_lh(out, eye, at, up);
}

D3DXMATRIX* WINAPI D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn,
                                              float zf)
{
    return d3dx9_math::perspective_fov_lh(out, fovy, aspect, zn, zf);
}
