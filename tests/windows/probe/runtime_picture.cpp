#include "runtime_picture.h"

#include <algorithm>

namespace {

// Below this brightness a pixel is background: the faint edge of a filtered line.
constexpr int kDark = 0x40;

int red_of(std::uint32_t pixel)
{
    return static_cast<int>((pixel >> 16) & 0xFF);
}
int green_of(std::uint32_t pixel)
{
    return static_cast<int>((pixel >> 8) & 0xFF);
}
int blue_of(std::uint32_t pixel)
{
    return static_cast<int>(pixel & 0xFF);
}

bool hides_grid(Hue hue)
{
    return hue == Hue::yellow || hue == Hue::red || hue == Hue::other;
}

enum class Found { nothing, grid, letter };

// What `image` shows within one pixel of (x, y): the grid before the letter.
Found found_near(const Image& image, int x, int y)
{
    Found found = Found::nothing;
    for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, image.height - 1); ++ny) {
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, image.width - 1); ++nx) {
            const Hue hue = hue_of(image.at(nx, ny));
            if (hue == Hue::grid) {
                return Found::grid;
            }
            if (hides_grid(hue)) {
                found = Found::letter;
            }
        }
    }
    return found;
}

// Marks each grid pixel of `from` by what `to` shows near it.
template <typename Mark> void look_for_grid(const Image& from, const Image& to, Mark mark)
{
    for (int y = 0; y < from.height; ++y) {
        for (int x = 0; x < from.width; ++x) {
            if (hue_of(from.at(x, y)) == Hue::grid) {
                mark(x, y, found_near(to, x, y));
            }
        }
    }
}

// Where destination pixel `i` of `to` samples a source of `from` pixels: the source
// pixel at or left of its centre, and the weight of the one after it.
struct Sample {
    int first;
    double weight;
};

Sample sample_at(int i, int from, int to)
{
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
        out |= static_cast<std::uint32_t>(ca + (cb - ca) * weight + 0.5) << shift;
    }
    return out;
}

} // namespace

Image stretch_linear(const Image& image, int width, int height)
{
    Image out{width, height, {}};
    out.pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const Sample sy = sample_at(y, image.height, height);
        const int y2 = std::min(sy.first + 1, image.height - 1);
        for (int x = 0; x < width; ++x) {
            const Sample sx = sample_at(x, image.width, width);
            const int x2 = std::min(sx.first + 1, image.width - 1);
            const std::uint32_t top =
                mix(image.at(sx.first, sy.first), image.at(x2, sy.first), sx.weight);
            const std::uint32_t bottom = mix(image.at(sx.first, y2), image.at(x2, y2), sx.weight);
            out.pixels.push_back(mix(top, bottom, sy.weight));
        }
    }
    return out;
}

// The hue by the two brightest of red and green against the brightest channel: green
// alone is the grid, red and green together the yellow boxes, red alone the red one.
// Blends of the demo's colours with black keep their hue; any blue marks another colour.
Hue hue_of(std::uint32_t pixel)
{
    const int r = red_of(pixel);
    const int g = green_of(pixel);
    const int b = blue_of(pixel);
    const int brightest = std::max({r, g, b});
    if (brightest < kDark) {
        return Hue::background;
    }
    if (3 * b > brightest) {
        return Hue::other;
    }
    const bool much_red = 2 * r >= brightest;
    const bool much_green = 2 * g >= brightest;
    if (much_red && much_green) {
        return Hue::yellow;
    }
    return much_green ? Hue::grid : Hue::red;
}

HueStats hue_stats(const Image& image)
{
    HueStats stats;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            switch (hue_of(image.at(x, y))) {
            case Hue::grid:
                add_pixel(stats.grid, x, y);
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

NearComparison compare_grid_near(const Image& a, const Image& b)
{
    NearComparison result;
    if (a.width != b.width || a.height != b.height) {
        return result;
    }
    const auto count = [&result](long& grid) {
        return [&result, &grid](int, int, Found found) {
            ++grid;
            result.hidden += found == Found::letter ? 1 : 0;
            result.differing += found == Found::nothing ? 1 : 0;
        };
    };
    look_for_grid(a, b, count(result.grid_a));
    look_for_grid(b, a, count(result.grid_b));
    return result;
}

bool near_grids_match(const NearComparison& comparison, long least_grid, double tolerance)
{
    return grid_verdict(comparison.grid_a, comparison.grid_b, comparison.differing, least_grid,
                        tolerance) == GridVerdict::match;
}

Image near_grid_difference(const Image& a, const Image& b)
{
    Image picture{a.width, a.height, std::vector<std::uint32_t>(a.pixels.size(), 0)};
    if (a.width != b.width || a.height != b.height) {
        return picture;
    }
    const auto paint = [&picture](std::uint32_t missing) {
        return [&picture, missing](int x, int y, Found found) {
            std::uint32_t& pixel = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
            if (found == Found::nothing) {
                pixel = missing;
            } else if (pixel == 0) {
                pixel = found == Found::grid ? 0x606060 : 0x808000;
            }
        };
    };
    look_for_grid(a, b, paint(0xFF0000));
    look_for_grid(b, a, paint(0x4080FF));
    return picture;
}

namespace {

// Marks, in `mask` (one flag a pixel of `image`'s size), the letter's pixels of `image`
// and those within `margin` of them.
void mark_letter(const Image& image, int margin, std::vector<bool>& mask)
{
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Hue hue = hue_of(image.at(x, y));
            if (hue != Hue::yellow && hue != Hue::red) {
                continue;
            }
            for (int ny = std::max(y - margin, 0); ny <= std::min(y + margin, image.height - 1);
                 ++ny) {
                const int first = std::max(x - margin, 0);
                const int last = std::min(x + margin, image.width - 1);
                const auto row = mask.begin() + static_cast<std::ptrdiff_t>(ny) * image.width;
                std::fill(row + first, row + last + 1, true);
            }
        }
    }
}

} // namespace

long differing_outside_letter(const Image& a, const Image& b, int margin)
{
    std::vector<bool> letter(a.pixels.size(), false);
    mark_letter(a, margin, letter);
    mark_letter(b, margin, letter);
    long differing = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        differing += !letter[i] && a.pixels[i] != b.pixels[i] ? 1 : 0;
    }
    return differing;
}
