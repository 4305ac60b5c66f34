// The matrix type and the basic builders: identity, translation, the rotations about
// X and Y, and the product with its order and aliasing.

#include "reference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using reference::Mat;
using reference::matrix_near;

// Tests the matrix type, its builders and D3DXMatrixMultiply in two ways. Results are held against
// double-precision matrices within the tolerance of matrix_near, or against another result of the
// same functions with the bitwise operator==. Points are row vectors multiplied from the left, so
// a translation sits in the fourth row and the left factor of a product acts first. The dense
// inputs make a skipped, swapped or overwritten element show up.
Mat identity()
{
    return {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
}

// The second row is where +Y ends up: at a quarter turn it is (0, 0, 1), so +Y goes to +Z.
Mat rotation_x(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return {{{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}}};
}

// The sine signs are the reverse of those about X: at a quarter turn the first row is (0, 0, -1),
// so +X goes to -Z.
Mat rotation_y(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return {{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}}};
}

// Two dense, non-commuting matrices with no zero element.
D3DXMATRIX dense_a()
{
    // These elements are multiples of 1/8 and those of dense_b multiples of 1/4, all small, so
    // float holds their products and sums exactly. The first element of a * b is -0.75 - 6 +
    // 0.3125 - 6 = -12.4375.
    return D3DXMATRIX(1.5f, -2.0f, 0.25f, 3.0f, 0.5f, 4.0f, -1.0f, 2.5f, -3.5f, 1.0f, 2.0f, -0.75f,
                      2.0f, -1.5f, 0.125f, 1.0f);
}
D3DXMATRIX dense_b()
{
    return D3DXMATRIX(-0.5f, 1.0f, 2.0f, -1.0f, 3.0f, 0.75f, -2.5f, 1.5f, 1.25f, -3.0f, 0.5f, 2.0f,
                      -2.0f, 0.5f, 1.0f, 4.0f);
}

TEST(MatrixType, ConstructorFillsRowsInOrder)
{
    const D3DXMATRIX m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    for (UINT row = 0; row < 4; ++row) {
        for (UINT column = 0; column < 4; ++column) {
            EXPECT_EQ(m(row, column), static_cast<float>(row * 4 + column + 1));
        }
    }
    // Member names count from one and indices from zero: _23 is row 1, column 2, so 1 * 4 + 2 + 1
    // = 7, while m[2][3] is 2 * 4 + 3 + 1 = 12.
    EXPECT_EQ(m._23, 7.0f);
    EXPECT_EQ(m._41, 13.0f);
    EXPECT_EQ(m.m[2][3], 12.0f);
}

// Matrices compare as their bytes, as the platform's operator does: a zero differs from a
// negative zero, and a NaN equals the same NaN.
TEST(MatrixType, EqualityLooksAtEveryElementsBits)
{
    const D3DXMATRIX base = dense_a();
    EXPECT_TRUE(base == dense_a());
    for (int i = 0; i < 16; ++i) {
        D3DXMATRIX changed = base;
        // Changes one element per pass, for example i = 6 is m[1][2], so a comparison that skipped
        // any element would fail here.
        changed.m[i / 4][i % 4] += 1.0f;
        EXPECT_FALSE(changed == base) << "element " << i;
    }
    D3DXMATRIX with_nan = base;
    with_nan._44 = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(with_nan == with_nan);
    D3DXMATRIX zero = base;
    zero._23 = 0.0f;
    D3DXMATRIX negative_zero = base;
    negative_zero._23 = -0.0f;
    EXPECT_FALSE(zero == negative_zero);
}

TEST(MatrixType, ProductOperatorsMatchMultiply)
{
    const D3DXMATRIX a = dense_a();
    const D3DXMATRIX b = dense_b();
    D3DXMATRIX expected;
    D3DXMatrixMultiply(&expected, &a, &b);
    EXPECT_TRUE(a * b == expected);
    D3DXMATRIX c = a;
    c *= b;
    EXPECT_TRUE(c == expected);
    // The scale of 10 sets the tolerance to at least 4e-5; larger elements get 4e-6 of their own
    // size.
    EXPECT_TRUE(
        matrix_near(expected, reference::product(reference::of(a), reference::of(b)), 10.0));
}

TEST(MatrixBuilders, IdentityAndTranslation)
{
    // Starting from a dense matrix shows that the zeros are really written, as a skipped one would
    // keep its old value.
    D3DXMATRIX m = dense_a();
    EXPECT_EQ(D3DXMatrixIdentity(&m), &m);
    EXPECT_TRUE(matrix_near(m, identity()));

    // The tolerance follows each element: -1e6 may be off by 4, but 2.5e-4 only by the floor of
    // 4e-6.
    const float cases[][3] = {{0, 0, 0}, {1.5f, -2, 3}, {-1e6f, 2.5e-4f, 7}};
    for (const auto& t : cases) {
        EXPECT_EQ(D3DXMatrixTranslation(&m, t[0], t[1], t[2]), &m);
        Mat expected = identity();
        expected[3] = {t[0], t[1], t[2], 1};
        EXPECT_TRUE(matrix_near(m, expected));
    }
}

TEST(MatrixBuilders, RotationsFollowTheDocumentedRows)
{
    // Covers zero, both signs and more than a full turn (-7.5 is below -2 pi). The reference gets
    // the same float angle, so rounding of the angle itself adds no difference.
    const float angles[] = {0.0f, 0.3f, D3DX_PI / 2, -1.2f, D3DX_PI, 5.0f, -7.5f};
    for (const float angle : angles) {
        D3DXMATRIX m;
        EXPECT_EQ(D3DXMatrixRotationX(&m, angle), &m);
        EXPECT_TRUE(matrix_near(m, rotation_x(angle))) << "RotationX " << angle;
        EXPECT_EQ(D3DXMatrixRotationY(&m, angle), &m);
        EXPECT_TRUE(matrix_near(m, rotation_y(angle))) << "RotationY " << angle;
    }
}

TEST(MatrixBuilders, QuarterTurnsMoveTheAxesAsDocumented)
{
    D3DXMATRIX m;
    D3DXVECTOR3 p;
    const D3DXVECTOR3 x_axis(1, 0, 0), y_axis(0, 1, 0);

    D3DXMatrixRotationY(&m, D3DX_PI / 2);
    D3DXVec3TransformCoord(&p, &x_axis, &m);
    EXPECT_TRUE(reference::vector_near(p, {0, 0, -1})); // +X to -Z

    D3DXMatrixRotationX(&m, D3DX_PI / 2);
    D3DXVec3TransformCoord(&p, &y_axis, &m);
    EXPECT_TRUE(reference::vector_near(p, {0, 0, 1})); // +Y to +Z
}

TEST(MatrixProduct, MatchesTheDoubleProduct)
{
    const D3DXMATRIX pairs[][2] = {
        {dense_a(), dense_b()}, {dense_b(), dense_a()}, {dense_a(), dense_a()}};
    for (const auto& pair : pairs) {
        D3DXMATRIX out;
        EXPECT_EQ(D3DXMatrixMultiply(&out, &pair[0], &pair[1]), &out);
        EXPECT_TRUE(matrix_near(
            out, reference::product(reference::of(pair[0]), reference::of(pair[1])), 10.0));
    }
}

// A point through Translation * RotationY is moved first, then turned.
TEST(MatrixProduct, FirstFactorActsFirst)
{
    // The origin moves to (2, 0, 0) and the quarter turn carries that to (0, 0, -2). In the other
    // order the turn leaves the origin in place and only the move shows.
    D3DXMATRIX move, turn, both;
    D3DXMatrixTranslation(&move, 2, 0, 0);
    D3DXMatrixRotationY(&turn, D3DX_PI / 2);
    D3DXMatrixMultiply(&both, &move, &turn);
    const D3DXVECTOR3 origin(0, 0, 0);
    D3DXVECTOR3 p;
    D3DXVec3TransformCoord(&p, &origin, &both);
    EXPECT_TRUE(reference::vector_near(p, {0, 0, -2}));

    D3DXMatrixMultiply(&both, &turn, &move);
    D3DXVec3TransformCoord(&p, &origin, &both);
    EXPECT_TRUE(reference::vector_near(p, {2, 0, 0}));
}

TEST(MatrixProduct, OutputMayAliasEitherFactor)
{
    const D3DXMATRIX a = dense_a();
    const D3DXMATRIX b = dense_b();
    D3DXMATRIX separate;
    D3DXMatrixMultiply(&separate, &a, &b);

    D3DXMATRIX first = a;
    // Writing the output while still reading the factors would spoil later elements; both
    // positions, and then both at once, are tried.
    EXPECT_EQ(D3DXMatrixMultiply(&first, &first, &b), &first);
    EXPECT_TRUE(first == separate);

    D3DXMATRIX second = b;
    D3DXMatrixMultiply(&second, &a, &second);
    EXPECT_TRUE(second == separate);

    D3DXMATRIX square;
    D3DXMatrixMultiply(&square, &a, &a);
    D3DXMATRIX both = a;
    D3DXMatrixMultiply(&both, &both, &both);
    EXPECT_TRUE(both == square);
}

TEST(MatrixBuilders, NullArgumentsWriteNothing)
{
    STANDIN_RULE("the platform dereferences null arguments");
    const D3DXMATRIX a = dense_a();
    // Filled with known values so that a partial write by a refused call would be seen at the end.
    D3DXMATRIX out = dense_b();
    EXPECT_EQ(D3DXMatrixIdentity(nullptr), nullptr);
    EXPECT_EQ(D3DXMatrixTranslation(nullptr, 1, 2, 3), nullptr);
    EXPECT_EQ(D3DXMatrixRotationX(nullptr, 1), nullptr);
    EXPECT_EQ(D3DXMatrixRotationY(nullptr, 1), nullptr);
    EXPECT_EQ(D3DXMatrixMultiply(nullptr, &a, &a), nullptr);
    EXPECT_EQ(D3DXMatrixMultiply(&out, nullptr, &a), nullptr);
    EXPECT_EQ(D3DXMatrixMultiply(&out, &a, nullptr), nullptr);
    EXPECT_TRUE(out == dense_b());
}

} // namespace
