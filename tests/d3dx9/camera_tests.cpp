// The camera builders: LookAtLH and PerspectiveFovLH against the documented formulas
// worked in double, and the geometric facts the program relies on.

#include "reference.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using reference::Mat;
using reference::Vec;

Vec sub(const Vec& a, const Vec& b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double dot(const Vec& a, const Vec& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Vec unit(const Vec& v)
{
    const double length = std::sqrt(dot(v, v));
    return {v[0] / length, v[1] / length, v[2] / length};
}
Vec of(const D3DXVECTOR3& v)
{
    return {v.x, v.y, v.z};
}

Mat look_at(const Vec& eye, const Vec& at, const Vec& up)
{
    const Vec z = unit(sub(at, eye));
    const Vec x = unit(cross(up, z));
    const Vec y = cross(z, x);
    return {{{x[0], y[0], z[0], 0},
             {x[1], y[1], z[1], 0},
             {x[2], y[2], z[2], 0},
             {-dot(x, eye), -dot(y, eye), -dot(z, eye), 1}}};
}

Mat perspective(double fovy, double aspect, double zn, double zf)
{
    const double ys = 1.0 / std::tan(fovy / 2);
    const double xs = ys / aspect;
    return {
        {{xs, 0, 0, 0}, {0, ys, 0, 0}, {0, 0, zf / (zf - zn), 1}, {0, 0, -zn * zf / (zf - zn), 0}}};
}

struct LookAtCase {
    D3DXVECTOR3 eye, at, up;
    double distance; // from the eye to the target, worked by hand
};

const LookAtCase look_at_cases[] = {
    {{3, 3, -20}, {0, 0, 0}, {0, 1, 0}, std::sqrt(418.0)},         // the program's camera
    {{0, 0, -5}, {0, 0, 0}, {0, 1, 0}, 5.0},                       // already looking down +Z
    {{-4, 7, 2}, {1, -2, 0.5f}, {0, 1, 0}, std::sqrt(108.25)},     // looking down and across
    {{10, 0, 0}, {0, 0, 0}, {0, 0, 1}, 10.0},                      // up along +Z
    {{1, 2, 3}, {4, -5, 6}, {0.3f, 0.9f, -0.2f}, std::sqrt(67.0)}, // an up vector not of length 1
};

TEST(LookAtLH, MatchesTheFormulas)
{
    for (const LookAtCase& c : look_at_cases) {
        D3DXMATRIX m;
        EXPECT_EQ(D3DXMatrixLookAtLH(&m, &c.eye, &c.at, &c.up), &m);
        const double scale = std::sqrt(dot(of(c.eye), of(c.eye))) + 1.0;
        EXPECT_TRUE(reference::matrix_near(m, look_at(of(c.eye), of(c.at), of(c.up)), scale))
            << "eye (" << c.eye.x << ", " << c.eye.y << ", " << c.eye.z << ")";
    }
}

// The eye goes to the origin, the target onto +Z at its distance, and the up vector
// into the upper half of the YZ plane.
TEST(LookAtLH, PutsTheEyeAtTheOriginFacingTheTarget)
{
    for (const LookAtCase& c : look_at_cases) {
        SCOPED_TRACE(testing::Message()
                     << "eye (" << c.eye.x << ", " << c.eye.y << ", " << c.eye.z << ")");
        D3DXMATRIX m;
        D3DXMatrixLookAtLH(&m, &c.eye, &c.at, &c.up);
        const double scale = c.distance + std::sqrt(dot(of(c.eye), of(c.eye)));
        D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &c.eye, &m);
        EXPECT_TRUE(reference::vector_near(p, {0, 0, 0}, scale));
        D3DXVec3TransformCoord(&p, &c.at, &m);
        EXPECT_TRUE(reference::vector_near(p, {0, 0, c.distance}, c.distance));
        const D3DXVECTOR3 above = c.eye + c.up;
        D3DXVec3TransformCoord(&p, &above, &m);
        EXPECT_TRUE(reference::close(p.x, 0.0, scale));
        EXPECT_GT(p.y, 0.0f);
    }
}

// Degenerate cameras stay finite: a zero-length axis normalizes to zero.
TEST(LookAtLH, DegenerateCamerasGiveZeroAxes)
{
    const D3DXVECTOR3 eye(1, 2, 3), up(0, 1, 0);
    D3DXMATRIX m;
    EXPECT_EQ(D3DXMatrixLookAtLH(&m, &eye, &eye, &up), &m);
    EXPECT_TRUE(
        reference::matrix_near(m, {{{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}}));

    const D3DXVECTOR3 below(1, -8, 3); // looking straight down, along -up
    EXPECT_EQ(D3DXMatrixLookAtLH(&m, &eye, &below, &up), &m);
    EXPECT_TRUE(
        reference::matrix_near(m, {{{0, 0, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 0}, {0, 0, 2, 1}}}));
}

TEST(LookAtLH, NullArgumentsWriteNothing)
{
    STANDIN_RULE("the platform dereferences null arguments");
    const D3DXVECTOR3 v(1, 2, 3);
    D3DXMATRIX m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const D3DXMATRIX before = m;
    EXPECT_EQ(D3DXMatrixLookAtLH(nullptr, &v, &v, &v), nullptr);
    EXPECT_EQ(D3DXMatrixLookAtLH(&m, nullptr, &v, &v), nullptr);
    EXPECT_EQ(D3DXMatrixLookAtLH(&m, &v, nullptr, &v), nullptr);
    EXPECT_EQ(D3DXMatrixLookAtLH(&m, &v, &v, nullptr), nullptr);
    EXPECT_EQ(D3DXMatrixPerspectiveFovLH(nullptr, 1, 1, 1, 2), nullptr);
    EXPECT_TRUE(m == before);
}

struct PerspectiveCase {
    float fovy, aspect, zn, zf;
};

const PerspectiveCase perspective_cases[] = {
    {D3DX_PI / 4, 800.0f / 600.0f, 1, 100}, // the program's projection
    {D3DX_PI / 2, 1, 0.1f, 1000},
    {1.0f, 0.5f, 2, 3},
    {2.5f, 16.0f / 9.0f, 0.01f, 50},
};

TEST(PerspectiveFovLH, MatchesTheFormulas)
{
    for (const PerspectiveCase& c : perspective_cases) {
        D3DXMATRIX m;
        EXPECT_EQ(D3DXMatrixPerspectiveFovLH(&m, c.fovy, c.aspect, c.zn, c.zf), &m);
        EXPECT_TRUE(reference::matrix_near(m, perspective(c.fovy, c.aspect, c.zn, c.zf)))
            << "fovy " << c.fovy;
        EXPECT_TRUE(reference::close(m._11 * c.aspect, m._22)); // xs = ys / aspect
    }
}

// After the divide: the near plane at depth 0, the far plane at 1, and the frustum's
// corner direction on the clip square's corner.
TEST(PerspectiveFovLH, MapsTheFrustumOntoTheClipVolume)
{
    for (const PerspectiveCase& c : perspective_cases) {
        D3DXMATRIX m;
        D3DXMatrixPerspectiveFovLH(&m, c.fovy, c.aspect, c.zn, c.zf);
        D3DXVECTOR3 p;
        const D3DXVECTOR3 near_point(0, 0, c.zn), far_point(0, 0, c.zf);
        D3DXVec3TransformCoord(&p, &near_point, &m);
        EXPECT_TRUE(reference::close(p.z, 0.0)) << "fovy " << c.fovy;
        D3DXVec3TransformCoord(&p, &far_point, &m);
        EXPECT_TRUE(reference::close(p.z, 1.0)) << "fovy " << c.fovy;

        const double z = (c.zn + c.zf) / 2.0;
        const double half_height = std::tan(c.fovy / 2.0) * z;
        const D3DXVECTOR3 corner(static_cast<float>(half_height * c.aspect),
                                 static_cast<float>(half_height), static_cast<float>(z));
        D3DXVec3TransformCoord(&p, &corner, &m);
        EXPECT_TRUE(reference::close(p.x, 1.0)) << "fovy " << c.fovy;
        EXPECT_TRUE(reference::close(p.y, 1.0)) << "fovy " << c.fovy;
    }
}

// Equal near and far planes divide by zero: IEEE infinities, no trap.
TEST(PerspectiveFovLH, EqualPlanesGiveInfiniteDepthTerms)
{
    D3DXMATRIX m;
    EXPECT_EQ(D3DXMatrixPerspectiveFovLH(&m, 1, 1, 5, 5), &m);
    EXPECT_TRUE(std::isinf(m._33));
    EXPECT_TRUE(std::isinf(m._43));
    EXPECT_EQ(m._34, 1.0f);
}

} // namespace
