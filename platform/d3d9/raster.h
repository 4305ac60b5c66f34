// Inside the device stand-in: the line rasterizer of DrawPrimitive (LINELIST, LINESTRIP)
// with the depth test (ZENABLE, ZFUNC, ZWRITEENABLE), LASTPIXEL and SHADEMODE.
#pragma once

#include "d3d9/spans.h"
#include "d3d9/viewport.h"

#include <cstdint>

namespace standin::d3d9 {

// Where lines are drawn: X8R8G8B8 pixels and, when depth is non-null, D16 depth values,
// both row-major with width elements per row. Colours are written with top as their top
// byte. When depth_dirty is non-null, every depth a line may write is added to it (what
// the next Clear has to fill).
struct Canvas {
    std::uint32_t* colour;
    std::uint16_t* depth;
    int width;
    int height;
    std::uint32_t top = 0xFF000000u;
    RowSpans* depth_dirty = nullptr;
};

// The render states that act on a line.
struct LineState {
    bool last_pixel = true;  // D3DRS_LASTPIXEL
    bool depth_test = false; // D3DRS_ZENABLE, and a depth buffer exists
    bool depth_write = true; // D3DRS_ZWRITEENABLE
    D3DCMPFUNC compare = D3DCMP_LESSEQUAL;
    bool flat = false; // D3DSHADE_FLAT: the first vertex's colour throughout
};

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

// Draws the segment from a to b (a is the first endpoint) into the canvas.
void draw_line(const Canvas& canvas, const ScreenVertex& a, const ScreenVertex& b,
               const LineState& state);

} // namespace standin::d3d9
