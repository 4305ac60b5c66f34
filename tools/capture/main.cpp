// capture: draws frames of the demo headless and writes them as PNG files.
#include "capture/capture.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    CaptureOptions options;
    std::string error;
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::fputs(kCaptureUsage, stdout);
        return 0;
    }
    if (!parse_capture_options(arguments, options, error)) {
        std::fprintf(stderr, "capture: %s\n%s", error.c_str(), kCaptureUsage);
        return 2;
    }
    // Headless whatever the session has: SDL's dummy driver shows no window.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (run_capture(options, error) != 0) {
        std::fprintf(stderr, "capture: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
