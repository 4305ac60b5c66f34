// The matrix type's members and the basic builders: identity, translation, the two
// rotations and the product. Row vectors throughout: a point is [x y z 1] * M.

#include "d3dx9/d3dx9.h"
#include "d3dx9/math_core.h"

#include <cstring>

D3DXMATRIX::D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23,
                       float f24, float f31, float f32, float f33, float f34, float f41, float f42,
                       float f43, float f44)
    : D3DMATRIX{}
{
    const float values[16] = {f11, f12, f13, f14, f21, f22, f23, f24,
                              f31, f32, f33, f34, f41, f42, f43, f44};
    for (int i = 0; i < 16; ++i) {
        m[i / 4][i % 4] = values[i];
    }
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const
{
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, this, &other);
    return product;
}

D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& other)
{
    D3DXMatrixMultiply(this, this, &other);
    return *this;
}

// Byte by byte, as the platform's operator compares: a zero differs from a negative zero,
// and a NaN equals the same NaN. (D3DXVECTOR3's compares its elements as floats.)
bool D3DXMATRIX::operator==(const D3DXMATRIX& other) const
{
    return std::memcmp(m, other.m, sizeof m) == 0;
}

// The builders: the formulas are the project's D3DX 9 math (math_core.h), shared with the
// Windows program's fallback.

D3DXMATRIX* WINAPI D3DXMatrixIdentity(D3DXMATRIX* out)
{
    return d3dx9_math::identity(out);
}

D3DXMATRIX* WINAPI D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    return d3dx9_math::translation(out, x, y, z);
}

D3DXMATRIX* WINAPI D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    return d3dx9_math::rotation_x(out, angle);
}

D3DXMATRIX* WINAPI D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    return d3dx9_math::rotation_y(out, angle);
}

D3DXMATRIX* WINAPI D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2)
{
    return d3dx9_math::multiply(out, m1, m2);
}
