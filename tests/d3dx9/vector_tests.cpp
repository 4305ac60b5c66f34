// The vector helpers: dot, cross, normalize and the transform with its divide by w.

#include "reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Vec3, DotAndCross)
{
    const D3DXVECTOR3 a(1.5f, -2, 3), b(-4, 0.5f, 2);
    EXPECT_FLOAT_EQ(D3DXVec3Dot(&a, &b), 1.5f * -4 + -2 * 0.5f + 3 * 2);

    D3DXVECTOR3 c;
    EXPECT_EQ(D3DXVec3Cross(&c, &a, &b), &c);
    EXPECT_TRUE(
        reference::vector_near(c, {-2.0 * 2 - 3 * 0.5, 3 * -4 - 1.5 * 2, 1.5 * 0.5 - -2.0 * -4}));

    // Left-handed or not, the cross product is x * y = z.
    const D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0);
    D3DXVec3Cross(&c, &x, &y);
    EXPECT_TRUE(c == D3DXVECTOR3(0, 0, 1));
}

// Vectors, unlike matrices, compare element by element as floats: a zero equals a
// negative zero, and a NaN equals nothing.
TEST(Vec3, EqualityComparesFloats)
{
    const D3DXVECTOR3 v(1, 2, 3);
    EXPECT_TRUE(v == D3DXVECTOR3(1, 2, 3));
    EXPECT_FALSE(v == D3DXVECTOR3(0, 2, 3));
    EXPECT_FALSE(v == D3DXVECTOR3(1, 0, 3));
    EXPECT_FALSE(v == D3DXVECTOR3(1, 2, 0));
    EXPECT_TRUE(D3DXVECTOR3(0, 1, 0) == D3DXVECTOR3(-0.0f, 1, -0.0f));
    const D3DXVECTOR3 with_nan(1, std::numeric_limits<float>::quiet_NaN(), 3);
    EXPECT_FALSE(with_nan == with_nan);
}

TEST(Vec3, CrossMayOverwriteItsInputs)
{
    const D3DXVECTOR3 a(1.5f, -2, 3), b(-4, 0.5f, 2);
    D3DXVECTOR3 expected;
    D3DXVec3Cross(&expected, &a, &b);
    D3DXVECTOR3 first = a;
    D3DXVec3Cross(&first, &first, &b);
    EXPECT_TRUE(first == expected);
    D3DXVECTOR3 second = b;
    D3DXVec3Cross(&second, &a, &second);
    EXPECT_TRUE(second == expected);
}

TEST(Vec3, NormalizeKeepsTheDirection)
{
    const D3DXVECTOR3 cases[] = {{3, 4, 0}, {-1e-3f, 2e-3f, 5e-4f}, {1e5f, -2e5f, 3e5f}};
    for (const D3DXVECTOR3& v : cases) {
        const double length = std::sqrt(double{v.x} * v.x + double{v.y} * v.y + double{v.z} * v.z);
        D3DXVECTOR3 n = v;
        EXPECT_EQ(D3DXVec3Normalize(&n, &n), &n);
        EXPECT_TRUE(reference::vector_near(n, {v.x / length, v.y / length, v.z / length}));
    }
}

// A zero vector has no direction; the stand-in returns zero rather than NaNs.
TEST(Vec3, NormalizeOfZeroIsZero)
{
    const D3DXVECTOR3 zero(0, 0, 0);
    D3DXVECTOR3 n(7, 7, 7);
    EXPECT_EQ(D3DXVec3Normalize(&n, &zero), &n);
    EXPECT_TRUE(n == zero);
}

TEST(Vec3, TransformCoordDividesByW)
{
    // Doubles every coordinate, adds an offset, and makes w = 2 + x.
    const D3DXMATRIX m(2, 0, 0, 1, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 2);
    const D3DXVECTOR3 cases[] = {{0, 0, 0}, {1, 2, 3}, {-1.5f, 4, -2}};
    for (const D3DXVECTOR3& v : cases) {
        const reference::Vec expected = reference::transform({v.x, v.y, v.z}, reference::of(m));
        D3DXVECTOR3 out = v;
        EXPECT_EQ(D3DXVec3TransformCoord(&out, &out, &m), &out);
        EXPECT_TRUE(reference::vector_near(out, expected));
    }
    const D3DXVECTOR3 v(1, 2, 3);
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &v, &m);
    EXPECT_TRUE(reference::vector_near(out, {3.0 / 3, 6.0 / 3, 9.0 / 3}));
}

TEST(Vec3, NullArgumentsWriteNothing)
{
    STANDIN_RULE("the platform dereferences null arguments");
    const D3DXVECTOR3 v(1, 2, 3);
    const D3DXMATRIX m(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    D3DXVECTOR3 out(9, 9, 9);
    EXPECT_EQ(D3DXVec3Dot(nullptr, &v), 0.0f);
    EXPECT_EQ(D3DXVec3Cross(nullptr, &v, &v), nullptr);
    EXPECT_EQ(D3DXVec3Cross(&out, nullptr, &v), nullptr);
    EXPECT_EQ(D3DXVec3Normalize(&out, nullptr), nullptr);
    EXPECT_EQ(D3DXVec3TransformCoord(&out, &v, nullptr), nullptr);
    EXPECT_EQ(D3DXVec3TransformCoord(nullptr, &v, &m), nullptr);
    EXPECT_TRUE(out == D3DXVECTOR3(9, 9, 9));
}

} // namespace
