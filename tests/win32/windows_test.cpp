// Window creation, showing and destruction, and what stale handles do.
#include "window_fixture.h"

#include "win32/sdl/bridge.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using ::testing::ElementsAre;

using Windows = WindowTest;

// The procedure hears of the window during the call, before the caller has the handle. Each
// message must already carry the handle that is returned later.
TEST_F(Windows, CreationSendsItsMessagesBeforeItReturns)
{
    int param = 0;
    HWND window = CreateWindowExW(0, class_name, L"made", WS_OVERLAPPEDWINDOW, 10, 20, 800, 600,
                                  nullptr, nullptr, instance, &param);
    ASSERT_NE(window, nullptr);
    // Made without create_window, to pass a parameter and keep the messages, so it has to be added
    // by hand for TearDown to destroy it.
    windows.push_back(window);
    ASSERT_THAT(messages_sent(), ElementsAre(WM_NCCREATE, WM_CREATE, WM_SIZE));
    for (const Sent& s : sent()) {
        EXPECT_EQ(s.window, window);
    }
    // The copy taken during WM_CREATE. The structure behind lParam is gone by now, so the test
    // cannot follow that pointer.
    const std::optional<CREATESTRUCTW>& create = sent()[1].create;
    ASSERT_TRUE(create.has_value());
    EXPECT_EQ(create->lpCreateParams, &param);
    EXPECT_EQ(create->cx, 800);
    EXPECT_EQ(create->cy, 600);
    EXPECT_EQ(sent()[2].wParam, SIZE_RESTORED);
    // No window manager frames a dummy window: the client is the whole 800 x 600.
    EXPECT_EQ(sent()[2].lParam, MAKELPARAM(800, 600));
    EXPECT_TRUE(take_all().empty()) << "creation only sends, it posts nothing";
}

TEST_F(Windows, CreatedHiddenAndResizableWithItsTitle)
{
    // The title goes in as wide characters and must reach SDL as UTF-8: U+00E9 becomes the bytes
    // C3 A9, and U+263A becomes E2 98 BA.
    HWND window = CreateWindowExW(0, class_name, L"caf\u00e9 \u263a", WS_OVERLAPPEDWINDOW, 0, 0,
                                  640, 480, nullptr, nullptr, instance, nullptr);
    windows.push_back(window);
    SDL_Window* sdl = standin::win32::sdl_window(window);
    ASSERT_NE(sdl, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(sdl), "caf\xc3\xa9 \xe2\x98\xba");
    const Uint32 flags = SDL_GetWindowFlags(sdl);
    EXPECT_NE(flags & SDL_WINDOW_HIDDEN, 0u);
    EXPECT_NE(flags & SDL_WINDOW_RESIZABLE, 0u);
    // Starts at -1 so that the zeros expected for left and top must have been written by the call.
    RECT client = {-1, -1, -1, -1};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    EXPECT_TRUE(IsWindow(window));
}

// ShowWindow returns whether the window was visible before, not whether the call worked. Hence
// false for the first show, true for the second, true for the first hide and false for the last.
TEST_F(Windows, ShowSendsShowWindowThenSizeBeforeItReturns)
{
    HWND window = create_window();
    EXPECT_FALSE(ShowWindow(window, SW_SHOWDEFAULT)) << "it was hidden";
    ASSERT_THAT(messages_sent(), ElementsAre(WM_SHOWWINDOW, WM_SIZE));
    EXPECT_EQ(sent()[0].wParam, static_cast<WPARAM>(TRUE));
    EXPECT_EQ(sent()[1].wParam, SIZE_RESTORED);
    EXPECT_EQ(sent()[1].lParam, MAKELPARAM(800, 600));
    EXPECT_EQ(SDL_GetWindowFlags(standin::win32::sdl_window(window)) & SDL_WINDOW_SHOWN,
              static_cast<Uint32>(SDL_WINDOW_SHOWN));

    EXPECT_TRUE(ShowWindow(window, SW_SHOW)) << "it was visible";
    // Clears the record so that index 0 below is the message from hiding.
    sent().clear();
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    ASSERT_THAT(messages_sent(), ElementsAre(WM_SHOWWINDOW));
    EXPECT_EQ(sent()[0].wParam, static_cast<WPARAM>(FALSE));
    EXPECT_FALSE(ShowWindow(window, SW_HIDE));
}

// A minimised window reports a client of 0 x 0, and restoring it brings the real size back. The
// restore sends no WM_SHOWWINDOW, because a minimised window already counts as shown.
TEST_F(Windows, MinimiseReportsAnEmptyClient)
{
    HWND window = create_window();
    ShowWindow(window, SW_SHOWMINIMIZED);
    ASSERT_THAT(messages_sent(), ElementsAre(WM_SHOWWINDOW, WM_SIZE));
    EXPECT_EQ(sent()[1].wParam, SIZE_MINIMIZED);
    EXPECT_EQ(sent()[1].lParam, 0);
    sent().clear();
    ShowWindow(window, SW_RESTORE);
    ASSERT_THAT(messages_sent(), ElementsAre(WM_SIZE));
    EXPECT_EQ(sent()[0].wParam, SIZE_RESTORED);
    EXPECT_EQ(sent()[0].lParam, MAKELPARAM(800, 600));
}

// WS_VISIBLE adds the two messages of a show to the three of creation, all before the call
// returns. The messages are kept here because create_window would otherwise clear them.
TEST_F(Windows, VisibleStyleShowsAtCreation)
{
    HWND window = create_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, true);
    EXPECT_THAT(messages_sent(),
                ElementsAre(WM_NCCREATE, WM_CREATE, WM_SIZE, WM_SHOWWINDOW, WM_SIZE));
    // True means that it was visible already, without an earlier ShowWindow from the test.
    EXPECT_TRUE(ShowWindow(window, SW_SHOW));
}

TEST_F(Windows, UnknownShowCommandIsRefused)
{
    HWND window = create_window();
    EXPECT_FALSE(ShowWindow(window, 42));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(sent().empty());
}

TEST_F(Windows, MissingClassGivesNoWindow)
{
    EXPECT_EQ(CreateWindowExW(0, L"NoSuchClass", L"", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr,
                              nullptr, instance, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

TEST_F(Windows, SizesOutOfRangeAreRefused)
{
    // Zero, a negative value and 16385 are each tried as width and as height, with the other side
    // in range, so neither check can hide behind the other.
    const std::pair<int, int> sizes[] = {{0, 600},  {800, 0},     {-1, 600},
                                         {800, -5}, {16385, 600}, {800, 16385}};
    for (const auto& [width, height] : sizes) {
        // Reset for each pair, or the error left by the one before would satisfy the check.
        SetLastError(0);
        EXPECT_EQ(CreateWindowExW(0, class_name, L"", 0, 0, 0, width, height, nullptr, nullptr,
                                  instance, nullptr),
                  nullptr)
            << width << " x " << height;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    EXPECT_TRUE(sent().empty()) << "no procedure hears of a refused window";
}

// Refusing WM_NCCREATE ends creation early: WM_CREATE is not sent, and the clean-up is
// WM_NCDESTROY alone, without WM_DESTROY.
TEST_F(Windows, RefusedNonClientCreationGivesNoWindow)
{
    script().nccreate = FALSE;
    EXPECT_EQ(
        CreateWindowExW(0, class_name, L"", 0, 0, 0, 800, 600, nullptr, nullptr, instance, nullptr),
        nullptr);
    EXPECT_THAT(messages_sent(), ElementsAre(WM_NCCREATE, WM_NCDESTROY));
    // Creation returned null, so the record is the only place to find the handle that was in use
    // for a moment.
    EXPECT_FALSE(IsWindow(sent()[0].window));
}

// An answer of -1 to WM_CREATE comes later than a refused WM_NCCREATE, so the window goes through
// the full destruction, WM_DESTROY and then WM_NCDESTROY, and its SDL window goes too.
TEST_F(Windows, RefusedCreationDestroysTheWindow)
{
    script().create = -1;
    EXPECT_EQ(
        CreateWindowExW(0, class_name, L"", 0, 0, 0, 800, 600, nullptr, nullptr, instance, nullptr),
        nullptr);
    EXPECT_THAT(messages_sent(), ElementsAre(WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY));
    EXPECT_FALSE(IsWindow(sent()[0].window));
    EXPECT_EQ(standin::win32::sdl_window(sent()[0].window), nullptr);
}

TEST_F(Windows, CloseThroughDefWindowProcDestroysAndLeavesAStaleHandle)
{
    HWND window = create_window();
    // Left waiting on purpose: destroying the window must also remove its messages from the queue.
    PostMessageW(window, WM_USER, 0, 0);
    EXPECT_EQ(DefWindowProcW(window, WM_CLOSE, 0, 0), 0);
    EXPECT_THAT(messages_sent(), ElementsAre(WM_DESTROY, WM_NCDESTROY));
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(standin::win32::sdl_window(window), nullptr);
    EXPECT_TRUE(take_all().empty()) << "its waiting messages went with it";

    sent().clear();
    RECT rect = {};
    EXPECT_FALSE(DestroyWindow(window));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(GetClientRect(window, &rect));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(GetWindowRect(window, &rect));
    EXPECT_FALSE(PostMessageW(window, WM_USER, 0, 0));
    EXPECT_EQ(SendMessageW(window, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // A program may still hold a message it took before the window was destroyed. Dispatching it
    // must do nothing.
    const MSG msg = {window, WM_USER, 0, 0, 0, {0, 0}};
    EXPECT_EQ(DispatchMessageW(&msg), 0);
    EXPECT_TRUE(sent().empty()) << "nothing reached the procedure of a destroyed window";
}

// Alt+F4 is the window menu's Close: a close request, which DefWindowProcW carries out.
// Other system keys, and F4 without Alt, do nothing.
TEST_F(Windows, AltF4ThroughDefWindowProcClosesTheWindow)
{
    HWND window = create_window();
    // Bit 29 of a key message's lParam says that Alt was held.
    constexpr LPARAM alt = LPARAM{1} << 29;
    // A repeat count of one, with scan code 0x3E in bits 16 to 23. Together with the Alt bit this
    // makes 0x203E0001.
    const LPARAM f4 = 1 | (LPARAM{0x3E} << 16);
    EXPECT_EQ(DefWindowProcW(window, WM_SYSKEYDOWN, VK_F4, f4), 0);
    EXPECT_EQ(DefWindowProcW(window, WM_SYSKEYDOWN, VK_UP, alt | 1 | (LPARAM{0x48} << 16)), 0);
    // Bits 30 and 31 mark a key that was down and is now released. The key-up must not ask for a
    // close as well.
    EXPECT_EQ(DefWindowProcW(window, WM_SYSKEYUP, VK_F4, alt | f4 | (LPARAM{3} << 30)), 0);
    EXPECT_TRUE(sent().empty()) << "no close without Alt held, nor for other keys";
    ASSERT_TRUE(IsWindow(window));

    // Each step is sent from inside the one before: the key becomes WM_SYSCOMMAND with SC_CLOSE,
    // that becomes WM_CLOSE, and the recording procedure passes it on to DefWindowProcW, which
    // destroys the window.
    EXPECT_EQ(DefWindowProcW(window, WM_SYSKEYDOWN, VK_F4, alt | f4), 0);
    EXPECT_THAT(messages_sent(), ElementsAre(WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY, WM_NCDESTROY));
    EXPECT_EQ(sent()[0].wParam, SC_CLOSE);
    EXPECT_FALSE(IsWindow(window));
}

// The first window is destroyed before the second is made, so its handle would be free to use
// again. It must stay invalid, or old handles would start to mean the new window.
TEST_F(Windows, HandlesAreNotReused)
{
    HWND first = create_window();
    DestroyWindow(first);
    HWND second = create_window();
    EXPECT_NE(first, second);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(second));
}

TEST_F(Windows, RectsOfAnUnframedWindow)
{
    HWND window = create_window();
    RECT outer = {};
    ASSERT_TRUE(GetWindowRect(window, &outer));
    // Compares the size and not the position, since only the size is fixed by the lack of a frame.
    EXPECT_EQ(outer.right - outer.left, 800);
    EXPECT_EQ(outer.bottom - outer.top, 600);
    EXPECT_FALSE(GetClientRect(window, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(IsWindow(nullptr));
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(std::uintptr_t{0xDEAD})));
}

TEST_F(Windows, ChildWindowsAreNotSupported)
{
    HWND parent = create_window();
    EXPECT_EQ(
        CreateWindowExW(0, class_name, L"", 0, 0, 0, 10, 10, parent, nullptr, instance, nullptr),
        nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// SDL's video state is process-wide, so this runs in a fresh child process.
[[noreturn]] void create_without_display()
{
    // The child also runs main, which selects the dummy driver. That choice has to go, or creation
    // would succeed.
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XDG_RUNTIME_DIR"); // Wayland would otherwise try its default socket there
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    // No fixture is set up here, so the function registers a class of its own, and DefWindowProcW
    // is enough because no message is checked.
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"Headless";
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(0, L"Headless", L"", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr,
                                  nullptr, nullptr, nullptr);
    // Read at once, before FormatMessageA or another call can replace it.
    const DWORD error = GetLastError();
    char text[256];
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error, 0, text, sizeof text, nullptr);
    std::fprintf(stderr, "error=%u text=%s\n", static_cast<unsigned>(error), text);
    // Ends the process here, without running destructors or exit handlers. Status 0 needs both a
    // null window and the expected error.
    std::_Exit(window == nullptr && error == ERROR_DEVICE_NOT_AVAILABLE ? 0 : 1);
}

TEST(NoDisplay, CreationFailsWithAClearError)
{
    // The threadsafe style starts the test program again for the child instead of going on from a
    // fork, so SDL has not been initialised there by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Checks the exit status and the text on stderr. The pattern wants SDL's reason to name x11
    // and, after it, wayland.
    EXPECT_EXIT(create_without_display(), ::testing::ExitedWithCode(0),
                "error=4319 text=No display is available \\(SDL: .*x11.*wayland");
}

} // namespace
