// The wire box: a cube drawn as its twelve edges in one colour, centred on the origin
// of the current world transform, rebuilt into a new vertex buffer at every draw.
#pragma once

#include "graphics/platform.h"

// Leaves boxBuffer holding the 18 vertices of a box of edge `size` in `color`; empty
// when the buffer cannot be had.
void build_box(float size, D3DCOLOR color);

// Builds and draws one box of edge boxSize under the current world transform.
void draw_box(D3DCOLOR color);
