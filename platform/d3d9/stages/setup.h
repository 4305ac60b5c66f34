// Inside the device stand-in: the setup stage of DrawPrimitive (LINELIST, LINESTRIP). A line
// on the render target is planned once: its endpoints snapped, its walk over the buffer, its
// depth in the fixed point of the drawing loops, its colours, and the render states that act
// on it (ZENABLE, ZFUNC, ZWRITEENABLE, LASTPIXEL, SHADEMODE). The rasterize stage then draws
// it, whole or one box of the buffer at a time.
#pragma once

#include "d3d9/box.h"
#include "d3d9/stages/draw_state.h"
#include "d3d9/stages/viewport.h"
#include "d3d9/stages/walk.h"

#include <cstdint>

namespace standin::d3d9 {

// The D16 value of a depth: floor(clamp(z, 0, 1)·65535 + 0.5).
inline std::uint16_t quantise_depth(double z)
{
    const double clamped = z > 0.0 ? (z < 1.0 ? z : 1.0) : 0.0; // NaN goes to 0
    return static_cast<std::uint16_t>(clamped * 65535.0 + 0.5);
}

// The stored pixel of a colour: channels rounded to nearest, the unused top byte 0xFF.
inline std::uint32_t pack_colour(float r, float g, float b)
{
    const auto channel = [](float v) {
        const float clamped = v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f;
        return static_cast<std::uint32_t>(clamped + 0.5f);
    };
    return 0xFF000000u | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

// A line as it will be drawn: its walk over the whole buffer, its depth in the fixed
// point of the loops, its colours, and the states that act on it. What it draws is a
// function of these bytes alone, and it has no padding: two planned lines that compare
// equal byte for byte draw the same pixels.
struct PlannedLine {
    enum Flag : std::uint32_t {
        kXMajor = 1,
        kSmooth = 2,       // the colour varies along the line
        kDepthTest = 4,    // ZENABLE, and there is a depth buffer
        kDepthWrite = 8,   // ZWRITEENABLE
        kFixedDepth = 16,  // z, dz hold the depth; else it is worked out per pixel
        kDepthInside = 32, // every step's depth lies in [0, 65535]: no clamp
        kCompareShift = 8, // the D3DCMPFUNC, 1..8, in bits 8..11
    };
    // No default values: plan_line writes every field.
    Walk walk;
    std::int64_t z; // depth·65535 + 1/2 at step 0, 32 fraction bits
    std::int64_t dz;
    double z0; // depth at the first endpoint and its change to the last
    double z_delta;
    float r0, g0, b0, dr, dg, db;
    std::uint32_t solid; // the colour when it does not vary
    std::uint32_t flags;
};

// Plans the segment from a to b (a is the first endpoint) over a buffer of width x
// height pixels; false when it lights no pixel there.
bool plan_line(int width, int height, const ScreenVertex& a, const ScreenVertex& b,
               const LineState& state, PlannedLine& line);

// A box around every pixel the line lights in a buffer of width x height pixels.
PixelBox line_bounds(const PlannedLine& line, int width, int height);

} // namespace standin::d3d9
