// The grass: a square grid of lines on the plane y = 0, rebuilt into a new vertex
// buffer every frame and placed around the origin through the matrix stack.
#pragma once

#include "graphics/platform.h"

// Leaves grassBuffer holding count x 4 vertices: count lines parallel to Z and count
// parallel to X, `size` long, spaced size / count apart from 0; empty when the buffer
// or the temporary array cannot be had.
void build_grass(float size, int count, D3DCOLOR color);

// Draws the 20 x 20 grid of 40 lines each way, centred on the origin, in kGrassColor
// (geometry/colours.h).
void draw_grass();
