// The project's own D3DX 9 math, written once over any matrix and vector types laid out
// as the platform's (a matrix with m[4][4], a vector with x, y, z): the builders, the
// product, the vector helpers and the matrix stack's rules. The Linux stand-in
// instantiates them with its own declarations; the Windows program, where d3dx9_43.dll is
// missing, with the platform headers' (windows_d3dx9.cpp). Include it after the
// declarations of HRESULT, ULONG, D3D_OK, D3DERR_INVALIDCALL and E_OUTOFMEMORY.
// Row vectors throughout: a point is [x y z 1] * M. Every builder returns null and writes
// nothing when handed a null pointer (the platform would crash; ours refuses instead).
#pragma once

#include <atomic>
#include <cmath>
#include <new>
#include <vector>

namespace d3dx9_math {

template <class Matrix> Matrix* set_rows(Matrix* out, const float (&values)[16])
{
    for (int i = 0; i < 16; ++i) {
        out->m[i / 4][i % 4] = values[i];
    }
    return out;
}

template <class Matrix> Matrix* identity(Matrix* out)
{
    if (out == nullptr) {
        return nullptr;
    }
    return set_rows(out, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

// Identity with row 4 = (x, y, z, 1).
template <class Matrix> Matrix* translation(Matrix* out, float x, float y, float z)
{
    if (identity(out) == nullptr) {
        return nullptr;
    }
    out->m[3][0] = x;
    out->m[3][1] = y;
    out->m[3][2] = z;
    return out;
}

// Rows (1,0,0,0) (0,c,s,0) (0,-s,c,0) (0,0,0,1): a quarter turn takes +Y to +Z.
template <class Matrix> Matrix* rotation_x(Matrix* out, float angle)
{
    if (identity(out) == nullptr) {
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
template <class Matrix> Matrix* rotation_y(Matrix* out, float angle)
{
    if (identity(out) == nullptr) {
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

// out = m1 * m2, m1 acting first. Built in a local so out may alias either factor; each
// element is summed in float, k = 1..4 in order.
template <class Matrix> Matrix* multiply(Matrix* out, const Matrix* m1, const Matrix* m2)
{
    if (out == nullptr || m1 == nullptr || m2 == nullptr) {
        return nullptr;
    }
    float product[4][4];
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += m1->m[row][k] * m2->m[k][column];
            }
            product[row][column] = sum;
        }
    }
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            out->m[row][column] = product[row][column];
        }
    }
    return out;
}

// Null arguments: the dot product is 0, the other vector helpers return null.
template <class Vector> float dot(const Vector* v1, const Vector* v2)
{
    if (v1 == nullptr || v2 == nullptr) {
        return 0.0f;
    }
    return v1->x * v2->x + v1->y * v2->y + v1->z * v2->z;
}

template <class Vector> Vector* set_xyz(Vector* out, float x, float y, float z)
{
    out->x = x;
    out->y = y;
    out->z = z;
    return out;
}

// Computed in locals so out may alias either input.
template <class Vector> Vector* cross(Vector* out, const Vector* v1, const Vector* v2)
{
    if (out == nullptr || v1 == nullptr || v2 == nullptr) {
        return nullptr;
    }
    const float x = v1->y * v2->z - v1->z * v2->y;
    const float y = v1->z * v2->x - v1->x * v2->z;
    const float z = v1->x * v2->y - v1->y * v2->x;
    return set_xyz(out, x, y, z);
}

// v / |v|. A vector whose length is zero in float normalizes to the zero vector rather
// than to NaNs, so a degenerate camera stays finite.
template <class Vector> Vector* normalize(Vector* out, const Vector* v)
{
    if (out == nullptr || v == nullptr) {
        return nullptr;
    }
    const float length = std::sqrt(dot(v, v));
    if (length == 0.0f) {
        return set_xyz(out, 0.0f, 0.0f, 0.0f);
    }
    return set_xyz(out, v->x / length, v->y / length, v->z / length);
}

// [x y z 1] * m, then each of x, y, z divided by the resulting w (w = 0 gives the IEEE
// infinities or NaNs). out may alias v.
template <class Vector, class Matrix>
Vector* transform_coord(Vector* out, const Vector* v, const Matrix* m)
{
    if (out == nullptr || v == nullptr || m == nullptr) {
        return nullptr;
    }
    float row[4];
    for (int column = 0; column < 4; ++column) {
        row[column] = v->x * m->m[0][column] + v->y * m->m[1][column] + v->z * m->m[2][column] +
                      m->m[3][column];
    }
    return set_xyz(out, row[0] / row[3], row[1] / row[3], row[2] / row[3]);
}

// z = normalize(at - eye), x = normalize(up x z), y = z x x; the rows hold the axes as
// columns and row 4 moves the eye to the origin. A degenerate camera (eye == at, or up
// along the view direction) yields zero axes, since a zero vector normalizes to zero.
template <class Matrix, class Vector>
Matrix* look_at_lh(Matrix* out, const Vector* eye, const Vector* at, const Vector* up)
{
    if (out == nullptr || eye == nullptr || at == nullptr || up == nullptr) {
        return nullptr;
    }
    Vector z;
    set_xyz(&z, at->x - eye->x, at->y - eye->y, at->z - eye->z);
    normalize(&z, &z);
    Vector x;
    cross(&x, up, &z);
    normalize(&x, &x);
    Vector y;
    cross(&y, &z, &x);
    return set_rows(out, {x.x, y.x, z.x, 0.0f, //
                          x.y, y.y, z.y, 0.0f, //
                          x.z, y.z, z.z, 0.0f, //
                          -dot(&x, eye), -dot(&y, eye), -dot(&z, eye), 1.0f});
}

// ys = cot(fovy / 2), xs = ys / aspect; z maps zn..zf to 0..1 after the divide by w = z.
// Degenerate arguments (fovy 0, aspect 0, zn == zf) give the IEEE infinities or NaNs the
// formulas produce.
template <class Matrix>
Matrix* perspective_fov_lh(Matrix* out, float fovy, float aspect, float zn, float zf)
{
    if (out == nullptr) {
        return nullptr;
    }
    const float ys = 1.0f / std::tan(fovy / 2.0f);
    const float xs = ys / aspect;
    const float depth = zf / (zf - zn);
    return set_rows(out, {xs, 0.0f, 0.0f, 0.0f,    //
                          0.0f, ys, 0.0f, 0.0f,    //
                          0.0f, 0.0f, depth, 1.0f, //
                          0.0f, 0.0f, -zn * depth, 0.0f});
}

// The reference-counted matrix stack, for an interface that declares the platform's
// ID3DXMatrixStack calls with Matrix as its matrix type. The top is the back of a
// std::vector that never empties, so GetTop always points at a matrix. Derived is the
// final class, which Release destroys.
template <class Derived, class Interface, class Matrix> class MatrixStackOf : public Interface {
public:
    MatrixStackOf() : entries_(1) { identity(&entries_.back()); }

    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }

    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG remaining = --references_;
        if (remaining == 0) {
            delete static_cast<Derived*>(this);
        }
        return remaining;
    }

    // Popping the last entry leaves one identity (ours: the platform does not say).
    HRESULT STDMETHODCALLTYPE Pop() override
    {
        if (entries_.size() > 1) {
            entries_.pop_back();
        } else {
            identity(&entries_.back());
        }
        return D3D_OK;
    }

    HRESULT STDMETHODCALLTYPE Push() override
    {
        const Matrix top = entries_.back();
        try {
            entries_.push_back(top);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return D3D_OK;
    }

    HRESULT STDMETHODCALLTYPE LoadIdentity() override
    {
        identity(&entries_.back());
        return D3D_OK;
    }

    HRESULT STDMETHODCALLTYPE LoadMatrix(const Matrix* matrix) override
    {
        if (matrix == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        entries_.back() = *matrix;
        return D3D_OK;
    }

    // The product tolerates aliasing, so matrix may be GetTop() itself.
    HRESULT STDMETHODCALLTYPE MultMatrix(const Matrix* matrix) override
    {
        return multiply(&entries_.back(), &entries_.back(), matrix) ? D3D_OK : D3DERR_INVALIDCALL;
    }

    HRESULT STDMETHODCALLTYPE MultMatrixLocal(const Matrix* matrix) override
    {
        return multiply(&entries_.back(), matrix, &entries_.back()) ? D3D_OK : D3DERR_INVALIDCALL;
    }

    Matrix* STDMETHODCALLTYPE GetTop() override { return &entries_.back(); }

protected:
    ~MatrixStackOf() = default;

private:
    std::atomic<ULONG> references_{1};
    std::vector<Matrix> entries_;
};

// D3DXCreateMatrixStack's checks and its refusal when memory runs out, for a Stack made
// with new.
template <class Stack, class Interface> HRESULT create_stack(Interface** stack)
{
    if (stack == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    try {
        *stack = new Stack();
    } catch (const std::bad_alloc&) {
        *stack = nullptr;
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

} // namespace d3dx9_math
