// The program's shell: the projection against the window's shape, the camera keys
// through the real message layer, the angle across frames and the camera's eye.
#include "program_fixture.h"

#include "scene/frame.h"
#include "scene/scene_state.h"
#include "win32/sdl/bridge.h"

#include <SDL.h>

namespace {

constexpr float kAspectTolerance = 1e-5f;

// Only queues the key-down in SDL; no offset changes until dispatch_messages runs. A failed ASSERT
// returns from this helper alone, not from the calling test.
void push_key(HWND window, SDL_Scancode scancode, bool repeat)
{
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(standin::win32::sdl_window(window));
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// The eye that a view matrix looks from: the point it maps to the origin.
D3DXVECTOR3 eye_of(const D3DMATRIX& view)
{
    // The rotation part is orthonormal: eye = -(row 4) * transpose(rotation).
    const D3DXVECTOR3 t(view._41, view._42, view._43);
    // A view matrix takes the eye to the origin, so eye * R + t = 0, and each component is minus
    // the dot product of t with one row of R. With R the identity and t = (0, 0, 20) the eye is
    // (0, 0, -20).
    return {-(t.x * view._11 + t.y * view._12 + t.z * view._13),
            -(t.x * view._21 + t.y * view._22 + t.z * view._23),
            -(t.x * view._31 + t.y * view._32 + t.z * view._33)};
}

void expect_near(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

// A size change that reaches the window while it has no device changes nothing: the
// device made afterwards starts with no projection, and the first one is 800/600
// whatever the client measures.
TEST_F(ProgramTest, SizeChangesWithNoDeviceChangeNothing)
{
    struct Case {
        const char* what;
        void (*change)(HWND window);
        LONG clientWidth, clientHeight; // what the client measures after the change
    };
    // The first case only sends the message, so the client still measures 800 x 600 although it
    // carries 500 x 500. The second really resizes the window.
    const Case cases[] = {
        {"WM_SIZE sent",
         [](HWND w) { SendMessageW(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(500, 500)); }, 800, 600},
        {"window resized to 640 x 200",
         [](HWND w) { SDL_SetWindowSize(standin::win32::sdl_window(w), 640, 200); }, 640, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own release, because the case before ends with a live device.
        release_device();
        ASSERT_EQ(device, nullptr);
        c.change(window);
        dispatch_messages(); // the change arrives with no device; must not crash
        EXPECT_EQ(device, nullptr);
        RECT client = {};
        ASSERT_TRUE(GetClientRect(window, &client));
        EXPECT_EQ(client.right - client.left, c.clientWidth);
        EXPECT_EQ(client.bottom - client.top, c.clientHeight);

        setup_device(window);
        ASSERT_NE(device, nullptr);
        D3DMATRIX projection = {};
        ASSERT_EQ(device->GetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        EXPECT_TRUE(D3DXMATRIX(projection) == identity) << "the new device got a projection";
        set_projection(800, 600);
        // The aspect must come from the arguments, 1.333, even in the second case, where the
        // client's own shape would give 3.2.
        EXPECT_NEAR(projection_aspect(), 800.0f / 600.0f, kAspectTolerance);
    }
}

TEST_F(ProgramTest, ResizeGivesTheNewClientAspect)
{
    struct Case {
        int width;
        int height;
    };
    // Wide, tall, the starting shape at another size, and the smallest client: aspects 2, 0.333,
    // 1.333 and 1.
    for (const Case size : {Case{1000, 500}, Case{300, 900}, Case{1600, 1200}, Case{1, 1}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        SDL_SetWindowSize(standin::win32::sdl_window(window), size.width, size.height);
        dispatch_messages();
        RECT client = {};
        ASSERT_TRUE(GetClientRect(window, &client));
        // Stops here if the resize did not reach the client, so that a wrong aspect below can be
        // put down to the projection.
        ASSERT_EQ(client.right - client.left, size.width);
        EXPECT_NEAR(projection_aspect(),
                    static_cast<float>(size.width) / static_cast<float>(size.height),
                    kAspectTolerance);
    }
}

TEST_F(ProgramTest, ZeroSizedClientKeepsTheProjection)
{
    // An aspect of 2 differs from the 1.333 of 800 x 600, so a projection put back to that shape
    // would fail as surely as one built from a zero size.
    SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(1000, 500));
    // Both sides zero, then each alone: a zero height would divide by zero, a zero width would
    // give an aspect of 0.
    for (const LPARAM size : {MAKELPARAM(0, 0), MAKELPARAM(640, 0), MAKELPARAM(0, 480)}) {
        SendMessageW(window, WM_SIZE, SIZE_MINIMIZED, size);
        EXPECT_NEAR(projection_aspect(), 2.0f, kAspectTolerance);
    }
}

TEST_F(ProgramTest, KeyTableMovesOneOffsetByOne)
{
    struct Case {
        WPARAM key;
        float dx, dy, dz;
    };
    // VK_END and VK_HOME have key codes between VK_NEXT and VK_LEFT, so their zero rows catch a
    // table shifted or a range drawn too wide.
    const Case cases[] = {
        {VK_PRIOR, 0, 0, 1}, {VK_NEXT, 0, 0, -1}, {VK_LEFT, -1, 0, 0}, {VK_UP, 0, 1, 0},
        {VK_RIGHT, 1, 0, 0}, {VK_DOWN, 0, -1, 0}, {VK_END, 0, 0, 0},   {VK_HOME, 0, 0, 0},
        {'A', 0, 0, 0},      {VK_F1, 0, 0, 0},    {VK_SPACE, 0, 0, 0}, {VK_ESCAPE, 0, 0, 0},
    };
    for (const Case& key : cases) {
        SCOPED_TRACE(testing::Message() << "key 0x" << std::hex << key.key);
        // The offsets add up across messages, so each row has to start from a clean state.
        reset_scene_state();
        SendMessageW(window, WM_KEYDOWN, key.key, 1);
        // The release must add nothing: the expected move is one unit for the whole press, not
        // two.
        SendMessageW(window, WM_KEYUP, key.key, 1 | KF_REPEAT_BIT | KF_UP_BIT);
        EXPECT_EQ(eyeOffsetX, key.dx);
        EXPECT_EQ(eyeOffsetY, key.dy);
        EXPECT_EQ(eyeOffsetZ, key.dz);
    }
}

TEST_F(ProgramTest, EveryAutoRepeatMovesTheEye)
{
    // One press and seven repeats give 8 up; one press and one repeat give 2 to the left, which is
    // -2 in x. Whole numbers this small are exact in a float, so the checks need no tolerance.
    push_key(window, SDL_SCANCODE_UP, false);
    for (int repeat = 0; repeat < 7; ++repeat) {
        push_key(window, SDL_SCANCODE_UP, true);
    }
    push_key(window, SDL_SCANCODE_LEFT, false);
    push_key(window, SDL_SCANCODE_LEFT, true);
    dispatch_messages();
    EXPECT_EQ(eyeOffsetY, 8.0f);
    EXPECT_EQ(eyeOffsetX, -2.0f);
    EXPECT_EQ(eyeOffsetZ, 0.0f);
}

TEST_F(ProgramTest, AngleRunsZeroTo359AndWraps)
{
    std::vector<float> drawnWith;
    for (int frame = 1; frame <= 361; ++frame) {
        // Read before the draw, since draw_frame moves the angle on. Frame 1 records 0, frame 360
        // records 359 and frame 361 records 0 again, leaving the angle at 1.
        drawnWith.push_back(angle);
        draw_frame();
    }
    for (int frame = 1; frame <= 360; ++frame) {
        ASSERT_EQ(drawnWith[frame - 1], static_cast<float>(frame - 1)) << "frame " << frame;
    }
    EXPECT_EQ(drawnWith[360], 0.0f);
    EXPECT_EQ(angle, 1.0f);
}

TEST_F(ProgramTest, FirstFrameLooksFrom3And3AndMinus20)
{
    draw_frame();
    D3DMATRIX view = {};
    ASSERT_EQ(device->GetTransform(D3DTS_VIEW, &view), D3D_OK);
    // The eye's position says nothing of where it looks, since any rotation about it would pass;
    // hence the further checks on row 4, which is where the view puts the origin.
    expect_near(eye_of(view), {3.0f, 3.0f, -20.0f}, 1e-4f);
    // It looks at the origin: the origin lies straight ahead on the view's +Z.
    EXPECT_NEAR(view._41, 0.0f, 1e-4f);
    EXPECT_NEAR(view._42, 0.0f, 1e-4f);
}

TEST_F(ProgramTest, UpTwiceAndPageUpOnceMoveTheNextFramesEye)
{
    // Posted messages wait in the queue, unlike sent ones, so they must be dispatched before the
    // draw for this frame to show them. Two ups take y from 3 to 5, one page up takes z from -20
    // to -19.
    for (const WPARAM key : {VK_UP, VK_UP, VK_PRIOR}) {
        PostMessageW(window, WM_KEYDOWN, key, 1);
    }
    dispatch_messages();
    draw_frame();
    D3DMATRIX view = {};
    ASSERT_EQ(device->GetTransform(D3DTS_VIEW, &view), D3D_OK);
    expect_near(eye_of(view), {3.0f, 5.0f, -19.0f}, 1e-4f);
}

TEST_F(ProgramTest, EachFrameLeavesTheStackAsItFoundIt)
{
    // Several frames, so that a transform left on the top by one frame is also caught if it shows
    // only later.
    for (int frame = 0; frame < 3; ++frame) {
        draw_frame();
        const D3DXMATRIX top = *matrixStack->GetTop();
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        EXPECT_TRUE(top == identity);
    }
}
