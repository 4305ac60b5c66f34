// The workloads of the device benchmarks: sets of lines of one length in screen
// coordinates, and scenes of wire boxes seen through the program's camera, each with
// the number of pixels the line rules light for it, worked out from the endpoints.
#pragma once

#include "graphics/platform.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

// The floor of a frame: its colour and depth buffers (800 x 600) filled with
// memset-speed stores.
struct Floor {
    static constexpr std::size_t kPixels = 800 * 600;
    std::vector<std::uint32_t> colour = std::vector<std::uint32_t>(kPixels);
    std::vector<std::uint16_t> depth = std::vector<std::uint16_t>(kPixels);

    void fill();
};

// The program's vertex layout: D3DFVF_XYZ | D3DFVF_DIFFUSE.
struct Vertex {
    float x, y, z;
    D3DCOLOR colour;
};

struct LineSet {
    std::vector<Vertex> vertices; // a line list, in clip space for identity transforms
    std::int64_t pixels = 0;      // lit, LASTPIXEL TRUE
};

// `count` lines, each lighting exactly `length` + 1 pixels of the 800 x 600 target:
// integer endpoints inside it, `length` apart along the major axis (x or y alternately
// when both fit), at depth 0.5. Deterministic.
LineSet make_lines(int count, int length);

// The 18 vertices of the program's box of edge 1: two strips of 5 lines, a list of 4.
std::vector<Vertex> box_vertices(D3DCOLOR colour);

struct BoxScene {
    std::vector<D3DXMATRIX> worlds; // one per box
    D3DXMATRIX view;
    D3DXMATRIX projection;
    std::int64_t pixels = 0; // rasterized over all boxes, before the depth test
};

// `count` boxes, each placed and turned at random and wholly inside the view of the
// program's camera at rest, so no edge is clipped; the same `count` gives the same scene.
BoxScene make_box_scene(int count);

// Draws every box of the scene as the program draws one: world transform, then the
// three DrawPrimitive calls, from `buffer` (box_vertices) bound as stream 0.
void draw_boxes(IDirect3DDevice9* d3d, const BoxScene& scene);

} // namespace bench
