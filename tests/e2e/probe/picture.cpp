#include "picture.h"

#include <algorithm>
#include <cstdio>

void add_pixel(ColourArea& area, int x, int y)
{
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
    std::printf("%s %ld %d %d %d %d\n", name, area.count, area.left, area.top, area.right,
                area.bottom);
}

namespace {

bool is_letter(std::uint32_t pixel)
{
    return pixel == kBoxYellow || pixel == kBoxRed;
}

enum class GridPixel { none, both, only_a, only_b, hidden };

GridPixel classify(std::uint32_t a, std::uint32_t b)
{
    const bool green_a = a == kGridGreen;
    const bool green_b = b == kGridGreen;
    if (green_a == green_b) {
        return green_a ? GridPixel::both : GridPixel::none;
    }
    if (is_letter(green_a ? b : a)) {
        return GridPixel::hidden;
    }
    if (green_a) {
        return b == kBackground ? GridPixel::only_a : GridPixel::none;
    }
    return a == kBackground ? GridPixel::only_b : GridPixel::none;
}

} // namespace

PictureStats picture_stats(const Image& image)
{
    PictureStats stats;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t pixel = image.at(x, y) & 0xFFFFFF;
            if (pixel == kGridGreen) {
                add_pixel(stats.green, x, y);
            } else if (pixel == kBoxYellow) {
                add_pixel(stats.yellow, x, y);
            } else if (pixel == kBoxRed) {
                add_pixel(stats.red, x, y);
            } else if (pixel != kBackground) {
                ++stats.other;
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
        result.green_a += pa == kGridGreen ? 1 : 0;
        result.green_b += pb == kGridGreen ? 1 : 0;
        const GridPixel kind = classify(pa, pb);
        result.hidden += kind == GridPixel::hidden ? 1 : 0;
        result.differing += kind == GridPixel::only_a || kind == GridPixel::only_b ? 1 : 0;
    }
    return result;
}

GridVerdict grid_verdict(long green_a, long green_b, long differing, long least_green,
                         double tolerance)
{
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
    return grid_verdict(comparison.green_a, comparison.green_b, comparison.differing, least_green,
                        tolerance) == GridVerdict::match;
}

Image stretch_nearest(const Image& image, int width, int height)
{
    // Destination x samples source floor((x + 1/2) * sw / dw), in integers.
    Image out{width, height, {}};
    out.pixels.reserve(static_cast<std::size_t>(width) * height);
    const long sw = image.width;
    const long sh = image.height;
    for (long y = 0; y < height; ++y) {
        const auto sy = static_cast<int>((2 * y + 1) * sh / (2L * height));
        for (long x = 0; x < width; ++x) {
            out.pixels.push_back(image.at(static_cast<int>((2 * x + 1) * sw / (2L * width)), sy));
        }
    }
    return out;
}

Image grid_difference(const Image& a, const Image& b)
{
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
