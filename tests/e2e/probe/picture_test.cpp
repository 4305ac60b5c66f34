// The end-to-end tests' picture checks: colour areas, the grid comparison that sets the
// turning letter aside, and the nearest stretch of a back buffer into a client area.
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

TEST(PictureStats, CountsEachColourExactlyWithItsBoundingBox)
{
    Image image = blank(20, 10);
    set(image, 3, 4, kGridGreen);
    set(image, 17, 8, kGridGreen);
    set(image, 5, 1, kBoxYellow);
    set(image, 6, 2, kBoxRed);
    set(image, 7, 2, 0x00FE00); // nearly green is not the grid's colour
    const PictureStats s = picture_stats(image);
    EXPECT_EQ(s.green.count, 2);
    EXPECT_EQ(s.green.left, 3);
    EXPECT_EQ(s.green.top, 4);
    EXPECT_EQ(s.green.right, 17);
    EXPECT_EQ(s.green.bottom, 8);
    EXPECT_EQ(s.yellow.count, 1);
    EXPECT_EQ(s.red.count, 1);
    EXPECT_EQ(s.red.left, 6);
    EXPECT_EQ(s.other, 1);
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

// Destination x takes source floor((x + 1/2) * sw / dw): 3 -> 5 columns give 0 0 1 2 2,
// 4 -> 2 give 1 3; rows the same way.
TEST(StretchNearest, SamplesAtPixelCentres)
{
    Image source = blank(4, 3);
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 3; ++y) {
            set(source, x, y, static_cast<std::uint32_t>(y * 16 + x));
        }
    }
    const Image narrow = stretch_nearest(source, 2, 5);
    const std::vector<std::uint32_t> expected = {1, 3, 1, 3, 17, 19, 33, 35, 33, 35};
    EXPECT_EQ(narrow.pixels, expected);

    Image columns = blank(3, 1);
    for (int x = 0; x < 3; ++x) {
        set(columns, x, 0, static_cast<std::uint32_t>(x));
    }
    EXPECT_EQ(stretch_nearest(columns, 5, 1).pixels, (std::vector<std::uint32_t>{0, 0, 1, 2, 2}));
}

} // namespace
