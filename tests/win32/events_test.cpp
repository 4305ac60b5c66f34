// SDL's events as the messages the platform posts.
#include "window_fixture.h"

namespace {

using ::testing::ElementsAre;

// Pushes SDL events and checks which window messages they become, with their parameters and order.
// SetUp gives each test one window; a test pushes its events and then takes the resulting messages
// off the queue. Taking does not dispatch, so the window procedure does not act on them, and a
// WM_CLOSE leaves the window alive. One test dispatches by hand to follow a close through to the
// window's destruction.
class Events : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        window = create_window();
    }

    // The messages the pushed events became, none of them dispatched.
    std::vector<MSG> taken() { return take_all(); }

    HWND window = nullptr;
};

// Bits 16 to 23 of a key message's lParam hold the scan code, so 0x1E becomes 0x1E0000.
constexpr LPARAM scan_a = LPARAM{0x1E} << 16;

TEST_F(Events, KeyDownKeyRepeatAndKeyUp)
{
    push_key(window, SDL_SCANCODE_A, true, 0);
    push_key(window, SDL_SCANCODE_A, true, 1);
    push_key(window, SDL_SCANCODE_A, false, 0);
    const std::vector<MSG> msgs = taken();
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0].message, WM_KEYDOWN);
    EXPECT_EQ(msgs[0].wParam, static_cast<WPARAM>('A'));
    // The 1 is the repeat count in the low 16 bits. A first press has none of the high flag bits
    // set.
    EXPECT_EQ(msgs[0].lParam, 1 | scan_a);
    EXPECT_EQ(msgs[1].message, WM_KEYDOWN);
    EXPECT_EQ(msgs[1].lParam, 1 | scan_a | (LPARAM{1} << 30)) << "an auto-repeat";
    EXPECT_EQ(msgs[2].message, WM_KEYUP);
    EXPECT_EQ(msgs[2].wParam, static_cast<WPARAM>('A'));
    // A release sets bit 30, the key was down before, and bit 31, the key is going up.
    EXPECT_EQ(msgs[2].lParam, 1 | scan_a | (LPARAM{1} << 30) | (LPARAM{1} << 31));
    for (const MSG& m : msgs) {
        EXPECT_EQ(m.hwnd, window);
    }
    EXPECT_TRUE(sent().empty()) << "input is posted, not sent";
}

TEST_F(Events, ExtendedKeysSetBit24)
{
    push_key(window, SDL_SCANCODE_RIGHT, true);
    push_key(window, SDL_SCANCODE_RIGHT, false);
    const std::vector<MSG> msgs = taken();
    ASSERT_EQ(msgs.size(), 2u);
    // Bit 24 is what tells this arrow from the keypad's 6, which has the same scan code 0x4D.
    EXPECT_EQ(msgs[0].lParam, 1 | (LPARAM{0x4D} << 16) | (LPARAM{1} << 24));
    EXPECT_EQ(msgs[1].lParam,
              1 | (LPARAM{0x4D} << 16) | (LPARAM{1} << 24) | (LPARAM{1} << 30) | (LPARAM{1} << 31));
}

TEST_F(Events, KeysWithoutAVirtualKeyAndOtherWindowsAreDropped)
{
    push_key(window, SDL_SCANCODE_AUDIOMUTE, true);
    SDL_Event stray = {};
    stray.type = SDL_KEYDOWN;
    // An id that belongs to no window here. The event is built by hand because push_key addresses
    // a real window.
    stray.key.windowID = 9999;
    stray.key.keysym.scancode = SDL_SCANCODE_A;
    SDL_PushEvent(&stray);
    EXPECT_TRUE(taken().empty());
}

TEST_F(Events, SizeChangesBecomeWmSize)
{
    push_window_event(window, SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480);
    push_window_event(window, SDL_WINDOWEVENT_RESIZED, 640, 480); // duplicates SIZE_CHANGED
    push_window_event(window, SDL_WINDOWEVENT_MINIMIZED);
    push_window_event(window, SDL_WINDOWEVENT_RESTORED);
    const std::vector<MSG> msgs = taken();
    // Four events give three messages, as RESIZED only repeats the size before it.
    ASSERT_EQ(msgs.size(), 3u);
    for (const MSG& m : msgs) {
        EXPECT_EQ(m.message, WM_SIZE);
    }
    EXPECT_EQ(msgs[0].wParam, SIZE_RESTORED);
    // The width is in the low word and the height in the high word: 640 x 480 is 0x01E00280.
    EXPECT_EQ(msgs[0].lParam, MAKELPARAM(640, 480));
    EXPECT_EQ(msgs[1].wParam, SIZE_MINIMIZED);
    EXPECT_EQ(msgs[1].lParam, 0);
    EXPECT_EQ(msgs[2].wParam, SIZE_RESTORED);
    // The restore event carries no size, so the window's real one is reported, not the 640 x 480
    // pushed earlier.
    EXPECT_EQ(msgs[2].lParam, MAKELPARAM(800, 600)) << "the client size the window has";
}

TEST_F(Events, AnEchoOfTheSizeAlreadyReportedIsNotRepeated)
{
    // Creation told the window 800 x 600; SDL echoing that size says nothing new.
    push_window_event(window, SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
    EXPECT_TRUE(taken().empty());
}

void push_quit()
{
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    // ASSERT_EQ needs a function returning void, and a failure leaves only this helper, not the
    // test that called it. SDL returns 1 when the event was queued.
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
}

TEST_F(Events, CloseRequestsGiveOneWmClose)
{
    script().close_destroys = false; // the window stays, so a second close would show
    push_window_event(window, SDL_WINDOWEVENT_CLOSE);
    std::vector<MSG> msgs = taken();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].message, WM_CLOSE);
    EXPECT_EQ(msgs[0].hwnd, window);

    // The earlier WM_CLOSE has been taken, so this quit is a new request and must give its own
    // message.
    push_quit();
    msgs = taken();
    ASSERT_EQ(msgs.size(), 1u) << "SIGINT, SIGTERM: SDL_QUIT alone";
    EXPECT_EQ(msgs[0].message, WM_CLOSE);

    // The window manager's close of the last window: CLOSE, then SDL_QUIT at once.
    push_window_event(window, SDL_WINDOWEVENT_CLOSE);
    push_quit();
    msgs = taken();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].message, WM_CLOSE);
}

TEST_F(Events, QuitAsksEveryWindowToCloseOnce)
{
    HWND second = create_window();
    push_quit();
    push_quit();
    const std::vector<MSG> msgs = taken();
    // Two quits for two windows could make four messages; a window with a close already waiting
    // gets no second one. The order is that of creation.
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].message, WM_CLOSE);
    EXPECT_EQ(msgs[1].message, WM_CLOSE);
    EXPECT_EQ(msgs[0].hwnd, window);
    EXPECT_EQ(msgs[1].hwnd, second);
}

TEST_F(Events, DispatchedCloseDestroysTheWindow)
{
    push_window_event(window, SDL_WINDOWEVENT_CLOSE);
    push_quit();
    MSG msg = {};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_EQ(msg.message, WM_CLOSE);
    DispatchMessageW(&msg);
    // Dispatching calls the window procedure, so WM_CLOSE now counts as sent, and the destruction
    // it causes follows inside that same call.
    EXPECT_THAT(messages_sent(), ElementsAre(WM_CLOSE, WM_DESTROY, WM_NCDESTROY));
    EXPECT_FALSE(IsWindow(window));
    // Nothing may remain: neither a second WM_CLOSE from the quit event nor any other message for
    // the destroyed window.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Events, EventsAndPostsKeepTheirOrder)
{
    push_key(window, SDL_SCANCODE_UP, true);
    // The post falls between two SDL events and must not overtake the key-down pushed before it,
    // although the two arrive by different routes.
    PostMessageW(window, WM_USER, 0, 0);
    push_key(window, SDL_SCANCODE_UP, false);
    const std::vector<MSG> msgs = taken();
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[0].message, WM_KEYDOWN);
    EXPECT_EQ(msgs[1].message, WM_USER);
    EXPECT_EQ(msgs[2].message, WM_KEYUP);
}

} // namespace
