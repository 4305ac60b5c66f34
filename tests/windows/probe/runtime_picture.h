// What the Windows tests read from a picture that the Windows runtime presented. Unlike
// the stand-in, the runtime stretches the back buffer with linear filtering and draws its
// lines by its own rule, so a pixel is read by its hue rather than its exact colour, and
// two grids agree when each one's pixels lie within one pixel of the other's.
#pragma once

#include "capture/png_io.h"
#include "picture.h"

#include <cstdint>

// The picture stretched over width x height with linear filtering, pixel centres matched
// (each destination pixel mixes the two by two source pixels around where its centre
// falls): what the runtime presents a back buffer as in a client area of another size.
Image stretch_linear(const Image& image, int width, int height);

// What a pixel shows: the background (dark), the grid (green), the letter's yellow or
// red, or none of the demo's colours (a grey, a blue, ...).
enum class Hue { background, grid, yellow, red, other };

Hue hue_of(std::uint32_t pixel);

// The pixels of each hue: their count and bounding box (empty when count is 0).
struct HueStats {
    ColourArea grid;
    ColourArea yellow;
    ColourArea red;
    long other = 0;
};

HueStats hue_stats(const Image& image);

// Grid pixels of two pictures of the same size, each one looked for in the other within
// one pixel (its own and the eight around it). Found there: matched; not found, but the
// letter is there: hidden behind it; neither: differing.
struct NearComparison {
    long grid_a = 0;
    long grid_b = 0;
    long hidden = 0;
    long differing = 0;
};

NearComparison compare_grid_near(const Image& a, const Image& b);

// Whether both show a grid of at least `least_grid` pixels and at most `tolerance` (a
// fraction of the larger grid) of their grid pixels differ.
bool near_grids_match(const NearComparison& comparison, long least_grid, double tolerance);

// A picture of the comparison: grey where a grid pixel is matched, red where only `a`
// has it, blue where only `b` has it, dark yellow where the letter hides it.
Image near_grid_difference(const Image& a, const Image& b);

// Pixels that differ between two pictures of the same size outside the letter: its
// yellow and red in either picture, with a margin of `margin` pixels around each. Two
// presentations of the same view, one letter turned further than the other, give 0.
long differing_outside_letter(const Image& a, const Image& b, int margin);
