// What the end-to-end tests read from a picture of the demo: how many pixels of each of
// its colours there are and where, and whether the grid of two pictures is the same
// once the pixels the turning letter covers in either are set aside. A picture presented
// into a client area of another size than the back buffer is filtered, so a pixel is read
// by its hue: blends of the demo's colours with each other and with black count as the
// colour they lean to, and are counted apart as blended.
#pragma once

#include "capture/png_io.h"
#include "scene.h"

#include <cstdint>

// The demo's colours (tests/support/scene.h); the names say the colours they have today.
inline constexpr std::uint32_t kGridGreen = scene::kGrid;
inline constexpr std::uint32_t kBoxYellow = scene::kBox;
inline constexpr std::uint32_t kBoxRed = scene::kSpinningBox;
inline constexpr std::uint32_t kBackground = scene::kBackground;

// The pixels of one colour: their count and bounding box (empty when count is 0).
struct ColourArea {
    long count = 0;
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
};

// Counts the pixel at (x, y) in the area and widens its box to it.
void add_pixel(ColourArea& area, int x, int y);

// Prints the area as `NAME count left top right bottom`, the line the tests' shell reads.
void print_area(const char* name, const ColourArea& area);

// What a pixel shows: the background (dark), the grid, the letter's boxes (`yellow`) or
// its spinning box (`red`), or none of the demo's colours (a grey, ...).
enum class Hue { background, grid, yellow, red, other };

Hue hue_of(std::uint32_t pixel);

struct PictureStats {
    ColourArea green;
    ColourArea yellow;
    ColourArea red;
    long other = 0;   // pixels of none of the demo's hues nor the background
    long blended = 0; // pixels of the demo's hues, or dark, that are not its exact colours
};

PictureStats picture_stats(const Image& image);

// Grid pixels of two pictures of the same size, by hue. A pixel of the grid in one picture
// only counts as differing when the other shows the background there; where the other
// shows the letter, the grid may just be hidden behind it.
struct GridComparison {
    long green_a = 0;
    long green_b = 0;
    long hidden = 0;    // green in one, letter in the other
    long differing = 0; // green in one, background in the other
    ColourArea where;   // the box around the differing pixels
};

GridComparison compare_grid(const Image& a, const Image& b);

// What a comparison of two grids tells: the same grid, or another one, or nothing at all
// when either picture shows too little grid to tell (a blank or broken picture is not a
// different view). The tools exit with these values.
enum class GridVerdict { match = 0, differ = 1, cannot_compare = 2 };

// Both show a grid of at least `least_green` pixels, or they cannot be compared; then
// they match when at most `tolerance` (a fraction of the larger grid) of its pixels differ.
GridVerdict grid_verdict(long green_a, long green_b, long differing, long least_green,
                         double tolerance);

// Whether the grids agree: grid_verdict finds them the same.
bool grids_match(const GridComparison& comparison, long least_green, double tolerance);

// The picture stretched over width x height with linear filtering, pixel centres matched
// (each destination pixel mixes the two by two source pixels around where its centre
// falls): what a back buffer looks like presented into a client area of that size, within
// the rounding of the filter's weights.
Image stretch_linear(const Image& image, int width, int height);

// A picture of the comparison: grey where both show the grid, red where only `a` does,
// blue where only `b` does, dark yellow where one hides it behind the letter.
Image grid_difference(const Image& a, const Image& b);
