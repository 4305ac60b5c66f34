// Double-precision reference model for the D3DX 9 math tests: matrices written out
// from the documented row layouts, the row-vector product, and tolerant comparisons
// of the stand-in's single-precision results against them.
#pragma once

#include "math_under_test.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace reference {

using Mat = std::array<std::array<double, 4>, 4>;
using Vec = std::array<double, 3>;

inline constexpr double pi = 3.14159265358979323846;

inline Mat product(const Mat& a, const Mat& b)
{
    Mat out{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            for (int k = 0; k < 4; ++k) {
                out[i][j] += a[i][k] * b[k][j];
            }
        }
    }
    return out;
}

// [x y z 1] * m, divided by w.
inline Vec transform(const Vec& p, const Mat& m)
{
    std::array<double, 4> r{};
    for (int j = 0; j < 4; ++j) {
        r[j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + m[3][j];
    }
    return {r[0] / r[3], r[1] / r[3], r[2] / r[3]};
}

inline Mat of(const D3DXMATRIX& m)
{
    Mat out{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            out[i][j] = m.m[i][j];
        }
    }
    return out;
}

inline D3DXMATRIX to_float(const Mat& m)
{
    D3DXMATRIX out;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            out.m[i][j] = static_cast<float>(m[i][j]);
        }
    }
    return out;
}

// Single precision against double: a few float ulps of the element's magnitude,
// with an absolute floor for elements that should be zero.
inline ::testing::AssertionResult close(double actual, double expected, double scale = 1.0)
{
    const double tolerance = 4e-6 * std::fmax(scale, std::fabs(expected));
    if (std::fabs(actual - expected) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " vs expected " << expected;
}

inline ::testing::AssertionResult matrix_near(const D3DXMATRIX& actual, const Mat& expected,
                                              double scale = 1.0)
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (!close(actual.m[i][j], expected[i][j], scale)) {
                return ::testing::AssertionFailure()
                       << "_" << i + 1 << j + 1 << " is " << actual.m[i][j] << ", expected "
                       << expected[i][j];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult vector_near(const D3DXVECTOR3& actual, const Vec& expected,
                                              double scale = 1.0)
{
    const double values[3] = {actual.x, actual.y, actual.z};
    for (int i = 0; i < 3; ++i) {
        if (!close(values[i], expected[i], scale)) {
            return ::testing::AssertionFailure()
                   << "component " << i << " is " << values[i] << ", expected " << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace reference
