// A reference for the software device's tests, written apart from it and sharing none of
// its code (only d3d9.h's types): plain per-pixel code that draws what the documented
// rules say a frame holds, and what Present then shows in a window of any size. No tiles,
// no memory of calls, no runs along rows, no fast paths.
//
// The arithmetic is the platform's where the comparison is exact: World x View x
// Projection composed once per draw and each vertex transformed in single precision, the
// viewport mapping in double, endpoints snapped to 1/256 pixel. Where the rules leave a
// rounding free, the reference says what either way gives rather than guessing one:
// - depth: the device steps it in fixed point, within 2^-20 of a D16 step of the exact
//   value; where the exact value lies within kDepthSlack of a rounding boundary, both
//   neighbouring D16 values are allowed, and a depth test that then could go either way
//   allows the colours of both outcomes;
// - colour: the device interpolates in single precision, within 2^-14 of a level; within
//   kColourSlack of a rounding boundary a channel may be either neighbouring level;
// - clipping's interpolation: frames are to be chosen so that it is exact (a cut segment
//   varies only in the coordinate of the plane it crosses); cuts of any other segment are
//   counted (inexact_cuts), for the tests to assert that there were none.
#pragma once

#include "d3d9/d3d9.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace reference {

// What one pixel may hold: every byte within [lo, hi] of the same byte of these two.
struct Expected {
    std::uint32_t lo = 0;
    std::uint32_t hi = 0;
    bool operator==(const Expected&) const = default;
};

// Whether every byte of the pixel (those of `mask`) lies within the expected bytes.
bool allows(const Expected& expected, std::uint32_t pixel, std::uint32_t mask = 0xFFFFFFFFu);

// The indices of the pixels that the expectations do not allow (the bytes of `mask`).
std::vector<std::size_t> disallowed(const std::vector<Expected>& expected,
                                    const std::vector<std::uint32_t>& pixels, std::uint32_t mask);

// How many pixels are allowed more than one value.
long loose(const std::vector<Expected>& expected);

// The program's vertex: D3DFVF_XYZ | D3DFVF_DIFFUSE.
struct Vertex {
    float x, y, z;
    D3DCOLOR colour;
};

inline constexpr double kDepthSlack = 1.0 / 65536.0; // of a D16 step
inline constexpr double kColourSlack = 1.0 / 4096.0; // of a colour level

// A device with an X8R8G8B8 back buffer of width x height and a D16 depth buffer, its
// states and transforms at their defaults. Its calls are the device's own with valid
// arguments (the tests check the device's answers to those apart).
class Device {
public:
    Device(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<Expected>& pixels() const { return colour_; }
    long inexact_cuts() const { return inexact_cuts_; }
    // Depth tests that the allowed depths left undecided, each allowing either outcome's
    // colour (the byte-wise range around both) since the reference was made.
    long undecided_tests() const { return undecided_tests_; }

    void clear(const std::vector<D3DRECT>& rects, DWORD flags, D3DCOLOR colour, float z);
    void set_render_state(D3DRENDERSTATETYPE state, DWORD value);
    void set_transform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix);
    // DrawPrimitive of `count` lines of a LINELIST or LINESTRIP from the vertices.
    void draw(D3DPRIMITIVETYPE type, const std::vector<Vertex>& vertices, UINT count);
    // A pixel written through LockRect.
    void write(int x, int y, std::uint32_t pixel);

    // A line end on the render target: the snapped position in 1/256 pixel, the depth
    // and the colour's channels.
    struct End {
        long long x, y;
        double z;
        double rgb[3];
    };

private:
    struct Clipped; // a vertex in clip space with its colour

    void segment(Clipped a, Clipped b);
    End to_screen(const Clipped& v) const;
    void line(const End& a, const End& b, bool last_pixel);
    void plot(int x, int y, double t, const End& a, const End& b);
    DWORD state(D3DRENDERSTATETYPE s) const { return states_[s]; }

    int width_;
    int height_;
    std::vector<Expected> colour_;
    std::vector<std::uint16_t> depth_lo_; // the D16 values the buffer may hold, per pixel
    std::vector<std::uint16_t> depth_hi_;
    DWORD states_[256] = {};
    D3DMATRIX world_;
    D3DMATRIX view_;
    D3DMATRIX projection_;
    long inexact_cuts_ = 0;
    long undecided_tests_ = 0;
};

// The pixels as Present shows them in a client area of dw x dh, bilinear with pixel
// centres: destination x samples source u = (x + 1/2)·sw/dw - 1/2, clamped to [0, sw - 1]
// and rounded to 1/256, halves up, mixing the two pixels around it per byte, rounded to
// nearest, rows first. Each bound of the expected bytes is stretched on its own (the
// filter is monotonic in every source byte).
std::vector<Expected> presented(const std::vector<Expected>& pixels, int sw, int sh, int dw,
                                int dh);

} // namespace reference
