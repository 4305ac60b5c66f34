// The Windows tests' reading of the runtime's pictures: hues of filtered pixels, and
// grids that agree within one pixel but not within two.
#include "runtime_picture.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

Image blank(int width, int height)
{
    return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
}

void set(Image& image, int x, int y, std::uint32_t colour)
{
    image.pixels[static_cast<std::size_t>(y) * image.width + x] = colour;
}

// A 100 x 60 picture with grid rows every tenth row from `first`: 600 grid pixels.
Image grid(int first = 5, std::uint32_t colour = kGridGreen)
{
    Image image = blank(100, 60);
    for (int y = first; y < 60; y += 10) {
        for (int x = 0; x < 100; ++x) {
            set(image, x, y, colour);
        }
    }
    return image;
}

TEST(HueOf, ReadsFilteredPixelsByHue)
{
    const std::pair<std::uint32_t, Hue> cases[] = {
        {0x000000, Hue::background}, {0x3F3F00, Hue::background}, // too dark to count
        {0x00FF00, Hue::grid},       {0x004000, Hue::grid},       // green, half filtered away
        {0x70FF10, Hue::grid},       {0xFFFF00, Hue::yellow},     {0x808000, Hue::yellow},
        {0x80FF00, Hue::yellow},     {0xFF8000, Hue::yellow}, // yellow blended with green, red
        {0xFF0000, Hue::red},        {0x500000, Hue::red},        {0xFF7000, Hue::red},
        {0xFFFFFF, Hue::other},      {0x808080, Hue::other},      {0x0000FF, Hue::other},
        {0x00FFFF, Hue::other},      {0xFF00FF, Hue::other},
    };
    for (const auto& [pixel, hue] : cases) {
        EXPECT_EQ(hue_of(pixel), hue) << std::hex << pixel;
    }
}

// Destination pixels sample at their centres, clamped at the edges: 2 -> 4 columns mix
// 0, 1/4, 3/4 and all of the second pixel; 4 -> 2 average each pair; rows the same way.
TEST(StretchLinear, MixesTheTwoSourcePixelsAroundEachCentre)
{
    Image pair = blank(2, 1);
    set(pair, 1, 0, 0x00FF00);
    EXPECT_EQ(stretch_linear(pair, 4, 1).pixels,
              (std::vector<std::uint32_t>{0x000000, 0x004000, 0x00BF00, 0x00FF00}));

    Image four = blank(4, 1);
    set(four, 1, 0, 0xFF0000);
    set(four, 2, 0, 0x0000FF);
    set(four, 3, 0, 0x0000FF);
    EXPECT_EQ(stretch_linear(four, 2, 1).pixels, (std::vector<std::uint32_t>{0x800000, 0x0000FF}));

    Image column = blank(1, 2);
    set(column, 0, 1, 0x00FF00);
    EXPECT_EQ(stretch_linear(column, 1, 4).pixels,
              (std::vector<std::uint32_t>{0x000000, 0x004000, 0x00BF00, 0x00FF00}));
    EXPECT_EQ(stretch_linear(column, 3, 2).pixels,
              (std::vector<std::uint32_t>{0, 0, 0, 0x00FF00, 0x00FF00, 0x00FF00}));
}

TEST(HueStats, CountsEachHueWithItsBoundingBox)
{
    Image image = blank(20, 10);
    set(image, 3, 4, kGridGreen);
    set(image, 17, 8, scene::dimmed(kGridGreen, 0x70));
    set(image, 5, 1, scene::dimmed(kBoxYellow, 0xC0));
    set(image, 6, 2, kBoxRed);
    set(image, 7, 2, 0xFFFFFF);
    set(image, 8, 2, 0x101010);
    const HueStats s = hue_stats(image);
    EXPECT_EQ(s.grid.count, 2);
    EXPECT_EQ(s.grid.left, 3);
    EXPECT_EQ(s.grid.top, 4);
    EXPECT_EQ(s.grid.right, 17);
    EXPECT_EQ(s.grid.bottom, 8);
    EXPECT_EQ(s.yellow.count, 1);
    EXPECT_EQ(s.red.count, 1);
    EXPECT_EQ(s.red.left, 6);
    EXPECT_EQ(s.other, 1);
}

// Rows moved by one pixel, or dimmed and spread over two rows by a filtered stretch,
// are the same grid; moved by two they are not.
TEST(CompareGridNear, AcceptsOnePixelAndNoMore)
{
    Image spread = grid(5, scene::dimmed(kGridGreen, 0x80));
    for (int y = 6; y < 60; y += 10) {
        for (int x = 0; x < 100; ++x) {
            set(spread, x, y, scene::dimmed(kGridGreen, 0x60));
        }
    }
    const std::pair<Image, long> cases[] = {
        {grid(), 0}, {grid(4), 0}, {grid(6), 0}, {spread, 0}, {grid(7), 1200}, {grid(3), 1200},
    };
    for (const auto& [other, differing] : cases) {
        const NearComparison c = compare_grid_near(grid(), other);
        EXPECT_EQ(c.grid_a, 600);
        EXPECT_EQ(c.differing, differing);
        EXPECT_EQ(near_grids_match(c, 500, 0.02), differing == 0);
    }
}

TEST(CompareGridNear, GridNearTheLetterInEitherPictureIsHiddenNotDiffering)
{
    Image a = grid();
    Image b = grid();
    for (int x = 0; x < 100; ++x) {
        set(a, x, 15, 0x000000);
        set(a, x, 16, kBoxYellow); // the letter beside where b's grid row is
        set(b, x, 25, kBoxRed);    // the letter over a's grid row
    }
    const NearComparison c = compare_grid_near(a, b);
    EXPECT_EQ(c.grid_a, 500);
    EXPECT_EQ(c.grid_b, 500);
    EXPECT_EQ(c.hidden, 200);
    EXPECT_EQ(c.differing, 0);
    EXPECT_TRUE(near_grids_match(c, 500, 0.02));
}

TEST(CompareGridNear, PicturesWithoutAGridOrOfOtherSizesNeverMatch)
{
    EXPECT_FALSE(near_grids_match(compare_grid_near(blank(100, 60), blank(100, 60)), 500, 0.02));
    const NearComparison c = compare_grid_near(grid(), blank(60, 100));
    EXPECT_EQ(c.grid_a, 0);
    EXPECT_FALSE(near_grids_match(c, 500, 0.02));
    // Neither is a different grid: runtime_picture exits 2 for them, not 1.
    for (const NearComparison& none : {compare_grid_near(blank(100, 60), blank(100, 60)), c}) {
        EXPECT_EQ(grid_verdict(none.grid_a, none.grid_b, none.differing, 500, 0.02),
                  GridVerdict::cannot_compare);
    }
}

// 600 grid pixels and a tolerance of 2%: twelve differing pass, fifteen do not. A gap of
// five pixels in a row leaves its middle three more than a pixel from the grid.
TEST(CompareGridNear, ToleranceIsAFractionOfTheLargerGrid)
{
    for (const auto& [gaps, match] : {std::pair{4, true}, std::pair{5, false}}) {
        Image b = grid();
        for (int gap = 0; gap < gaps; ++gap) {
            for (int x = gap * 10 + 1; x <= gap * 10 + 5; ++x) {
                set(b, x, 5, 0x000000);
            }
        }
        const NearComparison c = compare_grid_near(grid(), b);
        EXPECT_EQ(c.differing, 3 * gaps);
        EXPECT_EQ(near_grids_match(c, 500, 0.02), match) << gaps << " gaps";
    }
}

TEST(NearGridDifference, MarksWhereOnlyOnePictureShowsTheGrid)
{
    Image a = blank(7, 1);
    Image b = blank(7, 1);
    set(a, 0, 0, kGridGreen); // only in a
    set(b, 3, 0, kGridGreen); // only in b
    set(a, 5, 0, kGridGreen); // in both, a pixel apart
    set(b, 6, 0, kGridGreen);
    const Image d = near_grid_difference(a, b);
    EXPECT_EQ(d.at(0, 0), 0xFF0000u);
    EXPECT_EQ(d.at(3, 0), 0x4080FFu);
    EXPECT_EQ(d.at(5, 0), 0x606060u);
    EXPECT_EQ(d.at(6, 0), 0x606060u);
    EXPECT_EQ(d.at(1, 0), 0u);
}

// Two presentations of one view whose letters stand apart: nothing differs outside the
// letters' margins; a grid pixel moved away from them, or a letter pixel beyond the
// margin of both letters, does.
TEST(DifferingOutsideLetter, SeesEveryPixelButTheLettersAndTheirMargins)
{
    Image a = grid();
    Image b = grid();
    set(a, 20, 20, kBoxYellow);
    set(b, 40, 20, kBoxRed);
    // A filtered edge of the letter, within the margin.
    set(a, 22, 20, scene::dimmed(kBoxYellow, 0x80));
    EXPECT_EQ(differing_outside_letter(a, b, 2), 0);

    set(b, 60, 18, kGridGreen); // a grid pixel where the other has none
    EXPECT_EQ(differing_outside_letter(a, b, 2), 1);
    // Dark red: still the letter, so the margin goes with it.
    set(a, 80, 18, scene::dimmed(kBoxRed, 0x50));
    set(b, 83, 18, kGridGreen); // three pixels beyond it
    EXPECT_EQ(differing_outside_letter(a, b, 2), 2);
    EXPECT_EQ(differing_outside_letter(a, b, 3), 1);
}

} // namespace
