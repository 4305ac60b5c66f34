// Presents are paced to the display refresh: a deadline one refresh after the last, the
// rate asked of the window's display each second, no wait when the presentation is
// immediate. Watched through a clock of the test's own that moves only when slept on or
// told to, so nothing here waits for real time.
#include "d3d9/stages/pace.h"
#include "device_fixture.h"
#include "win32/client_area.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <utility>
#include <vector>

namespace d3d9_test {
namespace {

using steady = std::chrono::steady_clock;

// What the pacers asked of the clock in place; the rates it answers with (the last one
// again once they run out, SDL's when there are none).
struct ClockRecord {
    steady::time_point time{std::chrono::hours(1)};
    int waits = 0; // times the time was read: once per wait
    std::vector<steady::time_point> sleeps;
    std::vector<HWND> asked;
    std::vector<double> rates;
};

ClockRecord record;

const standin::d3d9::PacerClock kTestClock{
    [] {
        ++record.waits;
        return record.time;
    },
    [](steady::time_point deadline) {
        record.sleeps.push_back(deadline);
        record.time = std::max(record.time, deadline);
    },
    [](HWND window) {
        record.asked.push_back(window);
        if (record.rates.empty()) {
            return standin::win32::display_refresh_rate(window);
        }
        const std::size_t n = std::min(record.asked.size(), record.rates.size());
        return record.rates[n - 1];
    },
};

// The test's clock in place for every pacer while the object lives, starting afresh.
class TestClock {
public:
    explicit TestClock(std::vector<double> rates = {})
    {
        record = ClockRecord{};
        record.rates = std::move(rates);
        standin::d3d9::set_pacer_clock(&kTestClock);
    }
    ~TestClock() { standin::d3d9::set_pacer_clock(nullptr); }
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    static steady::time_point start() { return steady::time_point{std::chrono::hours(1)}; }
    static void pass(double seconds)
    {
        record.time +=
            std::chrono::duration_cast<steady::duration>(std::chrono::duration<double>(seconds));
    }
};

double seconds_between(steady::time_point from, steady::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Periods are whole steps of the steady clock (nanoseconds), rounded down: deadlines may
// drift from the exact ones by a step per refresh, far less than this.
constexpr double kClose = 1e-6;

// Seconds from the test clock's start to where sleep k slept until.
double slept_to(int k)
{
    return seconds_between(TestClock::start(), record.sleeps[static_cast<std::size_t>(k)]);
}

// Waited on back to back, the pacer sleeps until deadlines one refresh apart, the first
// one refresh after the first wait (which does not sleep).
TEST(PresentPacer, DeadlinesAreOneRefreshApart)
{
    for (const double hz : {60.0, 50.0, 144.0}) {
        TestClock clock;
        standin::d3d9::PresentPacer pacer;
        for (int i = 0; i < 10; ++i) {
            pacer.wait(hz);
        }
        ASSERT_EQ(record.sleeps.size(), 9u) << hz << " Hz";
        EXPECT_EQ(record.waits, 10);
        for (int k = 0; k < 9; ++k) {
            EXPECT_NEAR(slept_to(k), (k + 1) / hz, kClose) << hz << " Hz, sleep " << k;
        }
    }
}

// A frame that took `spent` refreshes after the first wait: the next wait sleeps until
// the deadline or not at all, and the one after it sleeps until `then` refreshes from the
// first wait. Up to a refresh late the deadlines keep their step; later than that they
// start again from now.
struct LateCase {
    const char* name;
    double spent;
    bool sleeps;
    double then;
};

const LateCase kLateCases[] = {
    {"on time", 0.0, true, 2.0},
    {"half a refresh of work", 0.5, true, 2.0},
    {"late by half a refresh", 1.5, false, 2.0},
    {"late by more than a refresh", 2.5, false, 3.5},
};

TEST(PresentPacer, CatchesUpOneRefreshLateAndStartsAgainWhenLater)
{
    constexpr double kHz = 60.0;
    for (const LateCase& c : kLateCases) {
        TestClock clock;
        standin::d3d9::PresentPacer pacer;
        pacer.wait(kHz);
        TestClock::pass(c.spent / kHz);
        pacer.wait(kHz);
        ASSERT_EQ(record.sleeps.size(), c.sleeps ? 1u : 0u) << c.name;
        if (c.sleeps) {
            EXPECT_NEAR(slept_to(0), 1.0 / kHz, kClose) << c.name;
        }
        pacer.wait(kHz);
        ASSERT_FALSE(record.sleeps.empty()) << c.name;
        EXPECT_NEAR(seconds_between(TestClock::start(), record.sleeps.back()), c.then / kHz, kClose)
            << c.name;
    }
}

// The rate is asked at the first wait and again once a second of refreshes has passed at
// the rate last given: asked with 50 Hz, then 100 Hz, the deadlines are 1/50 s apart
// through the first second and 1/100 s through the next.
TEST(PresentPacer, AsksTheRateAgainEachSecond)
{
    TestClock clock({50.0, 100.0, 100.0});
    TestWindow window(64, 48);
    standin::d3d9::PresentPacer pacer;
    for (int wait = 1; wait <= 151; ++wait) {
        pacer.wait_for(window.handle());
        const std::size_t asked = wait <= 50 ? 1 : wait <= 150 ? 2 : 3;
        ASSERT_EQ(record.asked.size(), asked) << "wait " << wait;
    }
    EXPECT_EQ(record.asked, std::vector<HWND>(3, window.handle()));
    ASSERT_EQ(record.sleeps.size(), 150u);
    EXPECT_NEAR(slept_to(49), 1.0, kClose);
    EXPECT_NEAR(slept_to(149), 2.0, kClose);
    for (std::size_t k = 1; k < record.sleeps.size(); ++k) {
        const double step = k < 50 ? 1.0 / 50 : 1.0 / 100;
        EXPECT_NEAR(seconds_between(record.sleeps[k - 1], record.sleeps[k]), step, kClose)
            << "sleep " << k;
    }
}

// Another window is asked for its rate at once, before the second is out; the deadline
// the wait for it sets is one refresh of that window's display ahead.
TEST(PresentPacer, AsksTheRateAgainForAnotherWindow)
{
    TestClock clock({50.0, 25.0});
    TestWindow first(64, 48);
    TestWindow second(64, 48);
    standin::d3d9::PresentPacer pacer;
    for (const HWND window : {first.handle(), first.handle(), second.handle(), second.handle()}) {
        pacer.wait_for(window);
    }
    EXPECT_EQ(record.asked, (std::vector<HWND>{first.handle(), second.handle()}));
    ASSERT_EQ(record.sleeps.size(), 3u);
    EXPECT_NEAR(slept_to(1), 2.0 / 50, kClose);
    EXPECT_NEAR(slept_to(2), 2.0 / 50 + 1.0 / 25, kClose);
}

// Where the display does not say (SDL's dummy driver), or the window is gone, 60 Hz.
TEST(PresentPacer, PacesToSixtyHertzByDefault)
{
    TestWindow window(64, 48);
    TestWindow destroyed(64, 48);
    const HWND gone = destroyed.handle();
    destroyed.destroy();
    for (const HWND target : {window.handle(), gone, HWND{}}) {
        TestClock clock;
        standin::d3d9::PresentPacer pacer;
        for (int i = 0; i < 4; ++i) {
            pacer.wait_for(target);
        }
        ASSERT_EQ(record.sleeps.size(), 3u);
        EXPECT_NEAR(slept_to(2), 3.0 / 60, kClose);
    }
}

// A device's Presents wait for the refresh unless the interval is IMMEDIATE or
// set_present_immediately overrides the default interval the program asks for: three
// Presents, then, read the clock three times and sleep until the second and third
// refreshes, or never touch it.
struct IntervalCase {
    const char* name;
    UINT interval;
    bool immediately;
    int waits;
};

const IntervalCase kIntervalCases[] = {
    {"default", D3DPRESENT_INTERVAL_DEFAULT, false, 3},
    {"one", D3DPRESENT_INTERVAL_ONE, false, 3},
    {"immediate", D3DPRESENT_INTERVAL_IMMEDIATE, false, 0},
    {"default with set_present_immediately", D3DPRESENT_INTERVAL_DEFAULT, true, 0},
    {"one with set_present_immediately", D3DPRESENT_INTERVAL_ONE, true, 0},
};

TEST(PresentPacing, DevicesWaitOnlyWhenTheIntervalAsks)
{
    for (const IntervalCase& c : kIntervalCases) {
        TestClock clock;
        standin::d3d9::set_present_immediately(c.immediately);
        TestWindow window(64, 48);
        IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        D3DPRESENT_PARAMETERS pp = immediate_presentation(window.handle());
        pp.PresentationInterval = c.interval;
        IDirect3DDevice9* device = nullptr;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window.handle(),
                                    D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device),
                  D3D_OK);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK) << c.name;
        }
        device->Release();
        d3d->Release();
        standin::d3d9::set_present_immediately(false);
        EXPECT_EQ(record.waits, c.waits) << c.name;
        ASSERT_EQ(record.sleeps.size(), c.waits > 0 ? 2u : 0u) << c.name;
        for (int k = 0; k < static_cast<int>(record.sleeps.size()); ++k) {
            EXPECT_NEAR(slept_to(k), (k + 1) / 60.0, kClose) << c.name;
        }
        EXPECT_EQ(record.asked, std::vector<HWND>(c.waits > 0 ? 1 : 0, window.handle())) << c.name;
    }
}

} // namespace
} // namespace d3d9_test
