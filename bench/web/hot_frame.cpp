// The hot frame, the same source natively and in WebAssembly: the program's own start, its
// window and device (natively on SDL's dummy driver, in WebAssembly on the window layer's browser
// backend over a stand-in page under node), the camera still, frame after frame with the
// presentation immediate, so what is timed is the device's frame: recording, drawing the
// tiles that changed and sending them into the client area. Prints the median over
// `rounds` of the mean time of `frames` frames, in microseconds.
//   hot_frame [FRAMES [ROUNDS]]
#include "app/winmain.h"
#include "d3d9/standin.h"
#include "graphics/device.h"
#include "scene/frame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool start()
{
    standin::d3d9::set_present_immediately(true);
    return start_program(GetModuleHandleW(nullptr), SW_SHOWDEFAULT) != nullptr;
}

double mean_microseconds(int frames)
{
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        draw_frame();
    }
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - begin;
    return took.count() / frames;
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (frames <= 0 || rounds <= 0 || !start()) {
        std::fprintf(stderr, "hot_frame: cannot start (frames %d, rounds %d)\n", frames, rounds);
        return 1;
    }
    mean_microseconds(360); // a whole turn first: every buffer made, every page touched
    std::vector<double> means;
    for (int round = 0; round < rounds; ++round) {
        means.push_back(mean_microseconds(frames));
    }
    std::sort(means.begin(), means.end());
    std::printf("%.2f\n", means[means.size() / 2]);
    return 0;
}
