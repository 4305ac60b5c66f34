// The drawn frame: the grid, the letter's eight boxes and its spinning one, each in its
// colour (geometry/colours.h), where the camera puts them.
#include "program_fixture.h"

#include "scene.h"
#include "scene/frame.h"
#include "scene/scene_state.h"

#include <algorithm>

namespace {

constexpr int kWidth = scene::kBackBufferWidth;
constexpr int kHeight = scene::kBackBufferHeight;

struct Box2 {
    LONG left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// The screen rectangle that the eight corners of a unit box at `centre` project into.
Box2 screen_box(const D3DXVECTOR3& centre)
{
    Box2 box{kWidth, kHeight, -1, -1};
    for (int corner = 0; corner < 8; ++corner) {
        const D3DXVECTOR3 p(centre.x + ((corner & 1) ? 0.5f : -0.5f),
                            centre.y + ((corner & 2) ? 0.5f : -0.5f),
                            centre.z + ((corner & 4) ? 0.5f : -0.5f));
        const POINT s = project_to_screen(p);
        box = {std::min(box.left, s.x - 1), std::min(box.top, s.y - 1),
               std::max(box.right, s.x + 1), std::max(box.bottom, s.y + 1)};
    }
    return box;
}

int count_in(const Image& image, std::uint32_t colour, const Box2& box)
{
    int count = 0;
    for (int y = std::max(0, static_cast<int>(box.top));
         y <= std::min(kHeight - 1, static_cast<int>(box.bottom)); ++y) {
        for (int x = std::max(0, static_cast<int>(box.left));
             x <= std::min(kWidth - 1, static_cast<int>(box.right)); ++x) {
            count += image.at(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

bool green_near(const Image& image, POINT p)
{
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = p.x + dx;
            const int y = p.y + dy;
            if (x >= 0 && x < kWidth && y >= 0 && y < kHeight && image.at(x, y) == scene::kGrid) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

TEST_F(ProgramTest, FrameShowsTheGridAndTheLetterWhereTheCameraPutsThem)
{
    draw_frame();
    const Image image = back_buffer();

    const D3DXVECTOR3 centres[9] = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0},
                                    {1, 2, 0}, {2, 2, 0}, {1, 4, 0}, {2, 4, 0}};
    Box2 boxes[9];
    for (int box = 0; box < 9; ++box) {
        boxes[box] = screen_box(centres[box]);
        const std::uint32_t colour = box == 3 ? scene::kSpinningBox : scene::kBox;
        EXPECT_GT(count_in(image, colour, boxes[box]), 40) << "box " << box + 1;
    }

    // Every coloured pixel belongs to the grid or to the box it should: red only inside the
    // red box, yellow only inside a yellow one, and nothing but the four colours.
    int green = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t pixel = image.at(x, y);
            const bool inYellow =
                std::any_of(std::begin(boxes), std::end(boxes),
                            [&](const Box2& b) { return &b != &boxes[3] && b.contains(x, y); });
            if (pixel == scene::kSpinningBox) {
                ASSERT_TRUE(boxes[3].contains(x, y)) << x << ", " << y;
            } else if (pixel == scene::kBox) {
                ASSERT_TRUE(inYellow) << x << ", " << y;
            } else if (pixel == scene::kGrid) {
                ++green;
            } else {
                ASSERT_EQ(pixel, scene::kBackground) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(green, 5000); // 80 lines across most of the lower half of the frame
}

TEST_F(ProgramTest, CameraKeysMoveTheGridInTheImage)
{
    // A point on the grid's line at x = -10, before and after the eye moves two units left.
    const D3DXVECTOR3 onGrid(-10.0f, 0.0f, 0.0f);
    draw_frame();
    const POINT before = project_to_screen(onGrid);
    EXPECT_TRUE(green_near(back_buffer(), before));

    SendMessageW(window, WM_KEYDOWN, VK_LEFT, 1);
    SendMessageW(window, WM_KEYDOWN, VK_LEFT, 1);
    draw_frame();
    const POINT after = project_to_screen(onGrid);
    EXPECT_TRUE(green_near(back_buffer(), after));
    EXPECT_GT(std::abs(after.x - before.x), 5);
}
