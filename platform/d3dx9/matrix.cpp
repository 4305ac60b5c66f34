// The matrix type's members and the basic builders: identity, translation, the two
// rotations and the product. Row vectors throughout: a point is [x y z 1] * M.

#include "d3dx9/d3dx9.h"

#include <cmath>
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

// Every builder below returns null and writes nothing when handed a null pointer
// (the platform would crash; the stand-in refuses instead).

D3DXMATRIX* WINAPI D3DXMatrixIdentity(D3DXMATRIX* out)
{
    if (out == nullptr) {
        return nullptr;
    }
    *out = D3DXMATRIX(1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f,
                      0.0f, 0.0f, 1.0f);
    return out;
}

// Identity with row 4 = (x, y, z, 1).
D3DXMATRIX* WINAPI D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    if (D3DXMatrixIdentity(out) == nullptr) {
        return nullptr;
    }
    out->m[3][0] = x;
    out->m[3][1] = y;
    out->m[3][2] = z;
    return out;
}

// Rows (1,0,0,0) (0,c,s,0) (0,-s,c,0) (0,0,0,1): a quarter turn takes +Y to +Z.
D3DXMATRIX* WINAPI D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    if (D3DXMatrixIdentity(out) == nullptr) {
        return nullptr;
    }
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    out->m[1][1] = c;
    out->m[1][2] = s;
    out->m[2][1] = -s;
    out->m[2][2] = c;
    return out;
}

// Rows (c,0,-s,0) (0,1,0,0) (s,0,c,0) (0,0,0,1): a quarter turn takes +X to -Z.
D3DXMATRIX* WINAPI D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    if (D3DXMatrixIdentity(out) == nullptr) {
        return nullptr;
    }
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    out->m[0][0] = c;
    out->m[0][2] = -s;
    out->m[2][0] = s;
    out->m[2][2] = c;
    return out;
}

// out = m1 * m2, m1 acting first. Built in a local so out may alias either factor;
// each element is summed in float, k = 1..4 in order.
D3DXMATRIX* WINAPI D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2)
{
    if (out == nullptr || m1 == nullptr || m2 == nullptr) {
        return nullptr;
    }
    D3DXMATRIX product;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += m1->m[row][k] * m2->m[k][column];
            }
            product.m[row][column] = sum;
        }
    }
    *out = product;
    return out;
}
