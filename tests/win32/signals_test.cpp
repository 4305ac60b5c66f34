// SIGINT and SIGTERM as close requests: the handler only sets a flag, which the queue
// turns into one WM_CLOSE for every window, even when the signal came before any window.
#include "window_fixture.h"

#include "win32/signals.h"

#include <csignal>

namespace {

// A signal also starts the layer's deadline: 800 ms later the process ends with 128 + the
// signal's number unless it has ended by then. Each test runs in a process of its own under
// ctest, and the whole program of tests takes a few tens of milliseconds.
class Signals : public WindowTest {
protected:
    void SetUp() override
    {
        sigaction(SIGINT, nullptr, &saved_int);
        sigaction(SIGTERM, nullptr, &saved_term);
        WindowTest::SetUp();
    }

    void TearDown() override
    {
        WindowTest::TearDown();
        sigaction(SIGINT, &saved_int, nullptr);
        sigaction(SIGTERM, &saved_term, nullptr);
    }

    // The windows that got a WM_CLOSE, in queue order. Duplicates are kept, so a window asked
    // twice shows up twice.
    static std::vector<HWND> closes(const std::vector<MSG>& msgs)
    {
        std::vector<HWND> windows;
        for (const MSG& msg : msgs) {
            if (msg.message == WM_CLOSE) {
                windows.push_back(msg.hwnd);
            }
        }
        return windows;
    }

    struct sigaction saved_int = {};
    struct sigaction saved_term = {};
};

TEST_F(Signals, EachSignalClosesEveryWindowOnce)
{
    standin::win32::close_windows_on_signals();
    HWND first = create_window();
    HWND second = create_window();
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        std::raise(signal);
        std::raise(signal); // before the queue looked: still one request
        EXPECT_THAT(closes(take_all()), ::testing::ElementsAre(first, second));
        EXPECT_THAT(closes(take_all()), ::testing::IsEmpty()) << "the flag is taken once";
    }
}

TEST_F(Signals, ASignalBeforeAnyWindowClosesTheFirstOne)
{
    standin::win32::close_windows_on_signals();
    std::raise(SIGTERM);
    // The queue is read once with no window to close. The request must outlast that read, or the
    // window made next would never hear of it.
    EXPECT_TRUE(take_all().empty());
    HWND window = create_window();
    EXPECT_THAT(closes(take_all()), ::testing::ElementsAre(window));
}

TEST_F(Signals, ASignalStartedIgnoredStaysIgnored)
{
    // This has to come before close_windows_on_signals, which must find the signal already ignored
    // and leave it so.
    std::signal(SIGINT, SIG_IGN);
    standin::win32::close_windows_on_signals();
    struct sigaction now = {};
    sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    create_window();
    std::raise(SIGINT);
    EXPECT_THAT(closes(take_all()), ::testing::IsEmpty());
}

} // namespace
