// Stands in for the D3DX 9 math library (d3dx9math.h): single-precision matrix
// builders, the matrix product, vector helpers and the matrix stack.
// Implements: D3DXMatrixIdentity, D3DXMatrixTranslation, D3DXMatrixRotationX,
// D3DXMatrixRotationY, D3DXMatrixLookAtLH, D3DXMatrixPerspectiveFovLH,
// D3DXMatrixMultiply, D3DXVec3Dot, D3DXVec3Cross, D3DXVec3Normalize,
// D3DXVec3TransformCoord, D3DXCreateMatrixStack with ID3DXMatrixStack.
#pragma once

#include "d3d9/d3d9.h"

inline constexpr float D3DX_PI = 3.141592654f;

struct D3DXVECTOR3 : D3DVECTOR {
    D3DXVECTOR3() = default;
    constexpr D3DXVECTOR3(float vx, float vy, float vz) : D3DVECTOR{vx, vy, vz} {}

    D3DXVECTOR3 operator+(const D3DXVECTOR3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    D3DXVECTOR3 operator-(const D3DXVECTOR3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    D3DXVECTOR3 operator*(float f) const { return {x * f, y * f, z * f}; }
    bool operator==(const D3DXVECTOR3& v) const { return x == v.x && y == v.y && z == v.z; }
};

struct D3DXMATRIX : D3DMATRIX {
    D3DXMATRIX() = default;
    D3DXMATRIX(const D3DMATRIX& matrix) : D3DMATRIX(matrix) {}
    D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23,
               float f24, float f31, float f32, float f33, float f34, float f41, float f42,
               float f43, float f44);

    float& operator()(UINT row, UINT column) { return m[row][column]; }
    float operator()(UINT row, UINT column) const { return m[row][column]; }

    // The product A * B is D3DXMatrixMultiply(A, B): A acts on a row vector first.
    D3DXMATRIX operator*(const D3DXMATRIX& other) const;
    D3DXMATRIX& operator*=(const D3DXMATRIX& other);
    // Byte by byte, as the platform compares: 0 differs from -0, a NaN equals the same NaN.
    bool operator==(const D3DXMATRIX& other) const;
};

D3DXMATRIX* WINAPI D3DXMatrixIdentity(D3DXMATRIX* out);
D3DXMATRIX* WINAPI D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);
D3DXMATRIX* WINAPI D3DXMatrixRotationX(D3DXMATRIX* out, float angle);
D3DXMATRIX* WINAPI D3DXMatrixRotationY(D3DXMATRIX* out, float angle);
D3DXMATRIX* WINAPI D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye,
                                      const D3DXVECTOR3* at, const D3DXVECTOR3* up);
D3DXMATRIX* WINAPI D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn,
                                              float zf);
D3DXMATRIX* WINAPI D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2);

float WINAPI D3DXVec3Dot(const D3DXVECTOR3* v1, const D3DXVECTOR3* v2);
D3DXVECTOR3* WINAPI D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* v1, const D3DXVECTOR3* v2);
D3DXVECTOR3* WINAPI D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v);
// [x y z 1] * m, divided by the resulting w.
D3DXVECTOR3* WINAPI D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v,
                                           const D3DXMATRIX* m);

// A stack of matrices; starts holding one identity matrix.
struct ID3DXMatrixStack : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Pop() = 0;
    virtual HRESULT STDMETHODCALLTYPE Push() = 0;
    virtual HRESULT STDMETHODCALLTYPE LoadIdentity() = 0;
    virtual HRESULT STDMETHODCALLTYPE LoadMatrix(const D3DXMATRIX* matrix) = 0;
    // top = top * M
    virtual HRESULT STDMETHODCALLTYPE MultMatrix(const D3DXMATRIX* matrix) = 0;
    // top = M * top
    virtual HRESULT STDMETHODCALLTYPE MultMatrixLocal(const D3DXMATRIX* matrix) = 0;
    // Points at the top; valid until the next call on the stack.
    virtual D3DXMATRIX* STDMETHODCALLTYPE GetTop() = 0;

protected:
    ~ID3DXMatrixStack() = default;
};

using LPD3DXMATRIXSTACK = ID3DXMatrixStack*;

HRESULT WINAPI D3DXCreateMatrixStack(DWORD flags, ID3DXMatrixStack** stack);
