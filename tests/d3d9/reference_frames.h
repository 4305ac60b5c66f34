// Frames for the comparison of the software device with the reference (reference/): a
// frame as a list of the calls it makes, played the same on both, and the table of frame
// scripts, each a scene drawn over several frames in a row with one kind of change.
#pragma once

#include "reference/reference.h"

#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace d3d9_test {

struct ClearCall {
    std::vector<D3DRECT> rects; // none: the whole viewport
    DWORD flags;
    D3DCOLOR colour;
    float z;
};
struct StateCall {
    D3DRENDERSTATETYPE state;
    DWORD value;
};
struct TransformCall {
    D3DTRANSFORMSTATETYPE state;
    D3DMATRIX matrix;
};
struct DrawCall { // DrawPrimitive, inside a scene of its own
    D3DPRIMITIVETYPE type;
    std::vector<reference::Vertex> vertices;
    UINT count;
};
struct WriteCall { // pixels written through LockRect of the area, row by row
    RECT area;
    std::vector<std::uint32_t> pixels;
};
using Call = std::variant<ClearCall, StateCall, TransformCall, DrawCall, WriteCall>;
using Frame = std::vector<Call>;

// What changes from frame to frame.
enum class Change {
    line_colour,  // the probe lines' colour
    depth_func,   // the probe lines' ZFUNC
    depth_enable, // their ZENABLE
    depth_write,  // their ZWRITEENABLE, which the lines drawn after them see
    last_pixel,   // their LASTPIXEL: their last pixels, and the point among them
    shade_mode,   // the strip's SHADEMODE, FLAT or GOURAUD
    lighting,     // LIGHTING of the lines drawn with it on, which it turns black
    vertex_ulp,   // one vertex by one float step, where that moves a pixel
    transform,    // the World transform of the perspective lines
    clear_colour, // the whole Clear's colour
    rect_clears,  // rectangle Clears of colour and depth at tile edges, or none
    lock_writes,  // pixels written through LockRect and shown with nothing drawn, then drawn over
    window_size,  // the window the device presents into
    full_record,  // nothing: every frame fills the record with rectangle Clears and draws
};

struct Script {
    const char* name;                // for the test's name
    int width, height;               // the back buffer
    int window_width, window_height; // the window's client area
    Change change;
};

// A script by its name in the tests' messages.
inline void PrintTo(const Script& s, std::ostream* os)
{
    *os << s.name;
}

// Frames 0..4 take the change's first value, then the second twice, then the first again:
// each kind of change comes after a frame like the one before, so the device's memory of
// the last frame acts on it.
inline constexpr int kFrames = 5;
inline constexpr int kVariant[kFrames] = {0, 0, 1, 1, 0};

// The geometry of a script's frames, made once from its size.
struct Scene {
    std::vector<reference::Vertex> grid;   // identity transforms; lines cut at the sides
    std::vector<reference::Vertex> random; // a perspective projection, Gouraud lines
    std::vector<reference::Vertex> strip;  // drawn FLAT (or GOURAUD) without LASTPIXEL
    std::vector<reference::Vertex> probe;  // the lines that the depth and colour changes act on
    std::vector<reference::Vertex> behind; // drawn after the probe, behind it
    std::vector<reference::Vertex> dark;   // drawn with LIGHTING on
    std::vector<reference::Vertex> ulp;    // a line whose last x is one of ulp_x
    float ulp_x[2] = {0.0f, 0.0f};
};

Scene make_scene(const Script& script);

// The calls of frame `index` (0..kFrames - 1) of the script.
Frame make_frame(const Script& script, const Scene& scene, int index);

// The reference draws the frame.
void play(reference::Device& device, const Frame& frame);

} // namespace d3d9_test
