// The end-to-end tests' picture checks: colour areas by hue, the blends of a filtered
// picture counted apart, and the grid comparison that sets the turning letter aside. (The
// linear stretch and the hues themselves are tested with the Windows tests' reading,
// tests/windows/probe, which shares them.)
#include "picture.h"

#include <gtest/gtest.h>

namespace {

Image blank(int width, int height)
{
    return {width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
}

void set(Image& image, int x, int y, std::uint32_t colour)
{
    image.pixels[static_cast<std::size_t>(y) * image.width + x] = colour;
}

void row(Image& image, int y, std::uint32_t colour)
{
    for (int x = 0; x < image.width; ++x) {
        set(image, x, y, colour);
    }
}

// A 100 x 60 picture with grid rows every tenth row: 600 green pixels.
Image grid()
{
    Image image = blank(100, 60);
    for (int y = 5; y < 60; y += 10) {
        row(image, y, kGridGreen);
    }
    return image;
}

TEST(PictureStats, CountsEachHueWithItsBoundingBoxAndTheBlendsApart)
{
    Image image = blank(20, 10);
    set(image, 3, 4, kGridGreen);
    set(image, 17, 8, kGridGreen);
    set(image, 5, 1, kBoxYellow);
    set(image, 6, 2, kBoxRed);
    set(image, 7, 2, scene::one_step_darker(kGridGreen)); // the grid's hue, not its colour
    set(image, 8, 2, 0x0000FF);                           // blue is none of the demo's hues
    set(image, 9, 2, 0x808080);                           // nor grey
    set(image, 9, 3, 0x202000);                           // too dark to count: a blend all the same
    const PictureStats s = picture_stats(image);
    EXPECT_EQ(s.green.count, 3);
    EXPECT_EQ(s.green.left, 3);
    EXPECT_EQ(s.green.top, 2);
    EXPECT_EQ(s.green.right, 17);
    EXPECT_EQ(s.green.bottom, 8);
    EXPECT_EQ(s.yellow.count, 1);
    EXPECT_EQ(s.red.count, 1);
    EXPECT_EQ(s.red.left, 6);
    EXPECT_EQ(s.other, 2);
    EXPECT_EQ(s.blended, 2);
}

// A grid filtered into two dimmer rows is the same grid, seen by hue.
TEST(CompareGrid, ReadsAFilteredGridByHue)
{
    Image filtered = blank(100, 60);
    for (int y = 5; y < 60; y += 10) {
        row(filtered, y, scene::dimmed(kGridGreen, 0xC0));
        row(filtered, y + 1, scene::dimmed(kGridGreen, 0x40));
    }
    const GridComparison c = compare_grid(grid(), filtered);
    EXPECT_EQ(c.green_a, 600);
    EXPECT_EQ(c.green_b, 1200);
    EXPECT_EQ(c.differing, 600); // the second rows, where the first picture is background
    Image dark = blank(100, 60);
    for (int y = 5; y < 60; y += 10) {
        row(dark, y, scene::dimmed(kGridGreen, 0x3F)); // too faint to be the grid
    }
    EXPECT_EQ(compare_grid(grid(), dark).green_b, 0);
}

TEST(CompareGrid, SameGridMatches)
{
    const GridComparison c = compare_grid(grid(), grid());
    EXPECT_EQ(c.green_a, 600);
    EXPECT_EQ(c.green_b, 600);
    EXPECT_EQ(c.differing, 0);
    EXPECT_TRUE(grids_match(c, 500, 0.01));
}

TEST(CompareGrid, GridBehindTheLetterInEitherPictureIsHiddenNotDiffering)
{
    Image a = grid();
    Image b = grid();
    for (int x = 40; x < 60; ++x) {
        set(a, x, 15, kBoxYellow);
        set(b, x, 25, kBoxRed);
    }
    const GridComparison c = compare_grid(a, b);
    EXPECT_EQ(c.hidden, 40);
    EXPECT_EQ(c.differing, 0);
    EXPECT_TRUE(grids_match(c, 500, 0.01));
}

TEST(CompareGrid, GridMovedByOneRowDiffers)
{
    Image moved = blank(100, 60);
    for (int y = 6; y < 60; y += 10) {
        row(moved, y, kGridGreen);
    }
    const GridComparison c = compare_grid(grid(), moved);
    EXPECT_EQ(c.differing, 1200);
    EXPECT_FALSE(grids_match(c, 500, 0.01));
}

TEST(CompareGrid, PicturesWithoutAGridNeverMatch)
{
    const GridComparison c = compare_grid(blank(100, 60), blank(100, 60));
    EXPECT_EQ(c.differing, 0);
    EXPECT_FALSE(grids_match(c, 500, 0.01));
}

// 600 grid pixels and a tolerance of 1%: six differing pixels pass, seven do not.
TEST(CompareGrid, ToleranceIsAFractionOfTheLargerGrid)
{
    for (const auto& [missing, match] : {std::pair{6, true}, std::pair{7, false}}) {
        Image b = grid();
        for (int x = 0; x < missing; ++x) {
            set(b, x, 5, kBackground);
        }
        EXPECT_EQ(grids_match(compare_grid(grid(), b), 500, 0.01), match) << missing;
    }
}

// The verdict the tools exit with: a picture with too little grid is never "another
// view", however much it differs; with enough grid in both, the tolerance decides.
TEST(GridVerdict, TooLittleGridCannotBeComparedElseTheToleranceDecides)
{
    struct Case {
        long green_a;
        long green_b;
        long differing;
        GridVerdict expected;
    };
    const Case cases[] = {
        {600, 600, 0, GridVerdict::match},
        {600, 600, 6, GridVerdict::match},
        {600, 600, 7, GridVerdict::differ},
        {500, 600, 600, GridVerdict::differ},
        {499, 600, 0, GridVerdict::cannot_compare},
        {600, 499, 0, GridVerdict::cannot_compare},
        {499, 600, 600, GridVerdict::cannot_compare},
        {0, 0, 0, GridVerdict::cannot_compare},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(grid_verdict(c.green_a, c.green_b, c.differing, 500, 0.01), c.expected)
            << c.green_a << " and " << c.green_b << " green, " << c.differing << " differing";
    }
    EXPECT_EQ(static_cast<int>(GridVerdict::match), 0);
    EXPECT_EQ(static_cast<int>(GridVerdict::differ), 1);
    EXPECT_EQ(static_cast<int>(GridVerdict::cannot_compare), 2);
}

TEST(GridDifference, MarksWhereOnlyOnePictureShowsTheGrid)
{
    Image a = blank(3, 1);
    Image b = blank(3, 1);
    set(a, 0, 0, kGridGreen);
    set(b, 1, 0, kGridGreen);
    set(a, 2, 0, kGridGreen);
    set(b, 2, 0, kGridGreen);
    const Image d = grid_difference(a, b);
    EXPECT_EQ(d.at(0, 0), 0xFF0000u);
    EXPECT_EQ(d.at(1, 0), 0x4080FFu);
    EXPECT_EQ(d.at(2, 0), 0x606060u);
}

} // namespace
