#include "picture.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>

void add_pixel(ColourArea& area, int x, int y)
{
    // The first pixel sets the box outright: widening the default box, whose left and top are 0,
    // would leave it stuck to the picture's corner.
    if (area.count == 0) {
        area.left = area.right = x;
        area.top = area.bottom = y;
    } else {
        area.left = std::min(area.left, x);
        area.right = std::max(area.right, x);
        area.top = std::min(area.top, y);
        area.bottom = std::max(area.bottom, y);
    }
    ++area.count;
}

void print_area(const char* name, const ColourArea& area)
{
    // The edges are inclusive, and an area without pixels prints as `NAME 0 0 0 -1 -1`.
    std::printf("%s %ld %d %d %d %d\n", name, area.count, area.left, area.top, area.right,
                area.bottom);
}

namespace {

// Below this brightness a pixel is background: the faint edge of a filtered line.
constexpr int kDark = 0x40;

// A pixel's red, green and blue.
using Channels = std::array<int, 3>;

constexpr Channels channels(std::uint32_t pixel)
{
    return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
            static_cast<int>(pixel & 0xFF)};
}

// Bit i set: channel i is at least half the brightest channel.
constexpr unsigned lit_channels(std::uint32_t pixel)
{
    const Channels c = channels(pixel);
    const int brightest = std::max({c[0], c[1], c[2]});
    unsigned lit = 0;
    for (int i = 0; i < 3; ++i) {
        lit |= 2 * c[i] >= brightest && c[i] > 0 ? 1u << i : 0u;
    }
    return lit;
}

// The demo's colours, the letter's first: a blend of the letter and the grid counts as
// the letter, which may hide the grid there.
constexpr std::array<std::pair<std::uint32_t, Hue>, 3> kHues = {
    {{kBoxYellow, Hue::yellow}, {kBoxRed, Hue::red}, {kGridGreen, Hue::grid}}};

using Vector = std::array<double, 3>;

double dot(const Vector& a, const Vector& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// How far the pixel lies from every blend of the demo's colours and black (the sums of
// them with weights of zero or more): the least distance over the blends of each subset
// of the colours, each solved by least squares, kept when no weight is negative.
double distance_from_blends(const Channels& pixel)
{
    const Vector p = {static_cast<double>(pixel[0]), static_cast<double>(pixel[1]),
                      static_cast<double>(pixel[2])};
    double least = std::sqrt(dot(p, p)); // black alone
    for (unsigned subset = 1; subset < 8; ++subset) {
        std::array<Vector, 3> g{};
        int n = 0;
        for (unsigned i = 0; i < 3; ++i) {
            if ((subset & (1u << i)) != 0) {
                const Channels c = channels(kHues[i].first);
                g[n++] = {static_cast<double>(c[0]), static_cast<double>(c[1]),
                          static_cast<double>(c[2])};
            }
        }
        // The normal equations (G^T G) w = G^T p, by Cramer's rule.
        double m[3][3] = {};
        double r[3] = {};
        for (int i = 0; i < n; ++i) {
            r[i] = dot(g[i], p);
            for (int j = 0; j < n; ++j) {
                m[i][j] = dot(g[i], g[j]);
            }
        }
        for (int i = n; i < 3; ++i) {
            m[i][i] = 1.0;
        }
        const auto det = [](const double(&a)[3][3]) {
            return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                   a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                   a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
        };
        const double d = det(m);
        if (std::fabs(d) < 1e-6) {
            continue; // dependent colours: a smaller subset spans the same blends
        }
        Vector blend = {0.0, 0.0, 0.0};
        bool negative = false;
        for (int k = 0; k < n; ++k) {
            double mk[3][3];
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) {
                    mk[i][j] = j == k ? (i < n ? r[i] : 0.0) : m[i][j];
                }
            }
            const double w = det(mk) / d;
            negative = negative || w < 0.0;
            for (int c = 0; c < 3; ++c) {
                blend[c] += w * g[k][c];
            }
        }
        if (!negative) {
            const Vector off = {p[0] - blend[0], p[1] - blend[1], p[2] - blend[2]};
            least = std::min(least, std::sqrt(dot(off, off)));
        }
    }
    return least;
}

bool is_letter(Hue hue)
{
    return hue == Hue::yellow || hue == Hue::red;
}

enum class GridPixel { none, both, only_a, only_b, hidden };

GridPixel classify(std::uint32_t a, std::uint32_t b)
{
    const Hue hue_a = hue_of(a);
    const Hue hue_b = hue_of(b);
    const bool grid_a = hue_a == Hue::grid;
    const bool grid_b = hue_b == Hue::grid;
    // Past this test exactly one of the two pixels is grid, so each choice below on `grid_a` picks
    // out the other one.
    if (grid_a == grid_b) {
        return grid_a ? GridPixel::both : GridPixel::none;
    }
    if (is_letter(grid_a ? hue_b : hue_a)) {
        return GridPixel::hidden;
    }
    if (grid_a) {
        // Grid against Hue::other is none: it adds to neither hidden nor differing, though
        // compare_grid still counts the green pixel.
        return hue_b == Hue::background ? GridPixel::only_a : GridPixel::none;
    }
    return hue_a == Hue::background ? GridPixel::only_b : GridPixel::none;
}

bool exact_colour(std::uint32_t pixel)
{
    // Compares whole values, so the caller must first mask off the top byte, as picture_stats
    // does.
    return pixel == kGridGreen || pixel == kBoxYellow || pixel == kBoxRed || pixel == kBackground;
}

// Where destination pixel `i` of `to` samples a source of `from` pixels: the source
// pixel at or left of its centre, and the weight of the one after it.
struct Sample {
    int first;
    double weight;
};

Sample sample_at(int i, int from, int to)
{
    // Stretching 2 pixels to 4, i = 1 gives 1.5 * 2 / 4 - 0.5 = 0.25: first 0, weight 0.25. The
    // ends fall outside the source, -0.25 and 1.25, and are clamped to 0 and 1 with weight 0.
    // `from` must be at least 1.
    const double centre = (i + 0.5) * from / to - 0.5;
    const double clamped = std::clamp(centre, 0.0, static_cast<double>(from - 1));
    const int first = std::min(static_cast<int>(clamped), from - 1);
    return {first, clamped - first};
}

std::uint32_t mix(std::uint32_t a, std::uint32_t b, double weight)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double ca = (a >> shift) & 0xFF;
        const double cb = (b >> shift) & 0xFF;
        // The 0.5 rounds to nearest: 0 and 255 at weight 0.25 give 63.75, stored as 64. A weight
        // within 0 to 1 keeps each channel from spilling into the next. The top byte comes out 0.
        out |= static_cast<std::uint32_t>(ca + (cb - ca) * weight + 0.5) << shift;
    }
    return out;
}

} // namespace

// A pixel further than a third of its brightest channel from every blend of the demo's
// colours and black is another colour. Otherwise its hue is the demo's colour whose lit
// channels (each at least half the brightest) are the most of the pixel's own: green
// alone is the grid, red and green the letter's boxes, red alone its spinning box; a
// blend of colours takes the letter's hue before the grid's.
Hue hue_of(std::uint32_t pixel)
{
    const Channels c = channels(pixel);
    const int brightest = std::max({c[0], c[1], c[2]});
    if (brightest < kDark) {
        return Hue::background;
    }
    if (3.0 * distance_from_blends(c) > brightest + 1e-6) {
        return Hue::other;
    }
    const unsigned lit = lit_channels(pixel);
    Hue hue = Hue::other;
    int most = 0;
    for (const auto& [colour, colour_hue] : kHues) {
        const unsigned own = lit_channels(colour);
        const int count = std::popcount(own);
        if ((own & ~lit) == 0 && count > most) {
            hue = colour_hue;
            most = count;
        }
    }
    return hue;
}

PictureStats picture_stats(const Image& image)
{
    PictureStats stats;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t pixel = image.at(x, y) & 0xFFFFFF;
            const Hue hue = hue_of(pixel);
            stats.blended += hue != Hue::other && !exact_colour(pixel) ? 1 : 0;
            switch (hue) {
            case Hue::grid:
                add_pixel(stats.green, x, y);
                break;
            case Hue::yellow:
                add_pixel(stats.yellow, x, y);
                break;
            case Hue::red:
                add_pixel(stats.red, x, y);
                break;
            case Hue::other:
                ++stats.other;
                break;
            case Hue::background:
                break;
            }
        }
    }
    return stats;
}

GridComparison compare_grid(const Image& a, const Image& b)
{
    GridComparison result;
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        const std::uint32_t pa = a.pixels[i] & 0xFFFFFF;
        const std::uint32_t pb = b.pixels[i] & 0xFFFFFF;
        result.green_a += hue_of(pa) == Hue::grid ? 1 : 0;
        result.green_b += hue_of(pb) == Hue::grid ? 1 : 0;
        const GridPixel kind = classify(pa, pb);
        result.hidden += kind == GridPixel::hidden ? 1 : 0;
        if (kind == GridPixel::only_a || kind == GridPixel::only_b) {
            ++result.differing;
            add_pixel(result.where, static_cast<int>(i % a.width), static_cast<int>(i / a.width));
        }
    }
    return result;
}

GridVerdict grid_verdict(long green_a, long green_b, long differing, long least_green,
                         double tolerance)
{
    // Must come before the tolerance: two blank pictures have 0 differing out of 0, which would
    // pass as a match.
    if (green_a < least_green || green_b < least_green) {
        return GridVerdict::cannot_compare;
    }
    const long larger = std::max(green_a, green_b);
    return static_cast<double>(differing) <= tolerance * static_cast<double>(larger)
               ? GridVerdict::match
               : GridVerdict::differ;
}

bool grids_match(const GridComparison& comparison, long least_green, double tolerance)
{
    // False covers both a different grid and one that cannot be compared.
    return grid_verdict(comparison.green_a, comparison.green_b, comparison.differing, least_green,
                        tolerance) == GridVerdict::match;
}

Image stretch_linear(const Image& image, int width, int height)
{
    Image out{width, height, {}};
    out.pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const Sample sy = sample_at(y, image.height, height);
        // In the last row there is no next one; its weight is 0 there, so the clamp only keeps the
        // read inside the picture.
        const int y2 = std::min(sy.first + 1, image.height - 1);
        for (int x = 0; x < width; ++x) {
            const Sample sx = sample_at(x, image.width, width);
            const int x2 = std::min(sx.first + 1, image.width - 1);
            const std::uint32_t top =
                mix(image.at(sx.first, sy.first), image.at(x2, sy.first), sx.weight);
            const std::uint32_t bottom = mix(image.at(sx.first, y2), image.at(x2, y2), sx.weight);
            // Pixels are appended, so rows must stay the outer loop.
            out.pixels.push_back(mix(top, bottom, sy.weight));
        }
    }
    return out;
}

Image grid_difference(const Image& a, const Image& b)
{
    // Starts black, which is what pixels classified as none keep.
    Image picture{a.width, a.height, std::vector<std::uint32_t>(a.pixels.size(), 0)};
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        switch (classify(a.pixels[i] & 0xFFFFFF, b.pixels[i] & 0xFFFFFF)) {
        case GridPixel::both:
            picture.pixels[i] = 0x606060;
            break;
        case GridPixel::only_a:
            picture.pixels[i] = 0xFF0000;
            break;
        case GridPixel::only_b:
            picture.pixels[i] = 0x4080FF;
            break;
        case GridPixel::hidden:
            picture.pixels[i] = 0x808000;
            break;
        case GridPixel::none:
            break;
        }
    }
    return picture;
}
