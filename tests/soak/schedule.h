// What the soak does to the program before each frame: key presses (the six camera keys,
// other keys, bursts of presses and of auto-repeats) and resizes (tiny, huge, tall, wide,
// zero-sized and minimised), pushed as SDL events as the window system would send them.
// The schedule repeats every kPeriod frames and brings the camera and the window back to
// where they started at the end of each period.
#pragma once

#include <SDL.h>

namespace soak {

inline constexpr int kPeriod = 500;

// The camera offsets the keys delivered so far should have given, in whole units.
struct Camera {
    int x = 0;
    int y = 0;
    int z = 0;
};

// Pushes the events due before `frame` (counted from 0) into SDL's queue for `window`,
// and adds to `camera` what their camera keys move.
void push_events_before(int frame, SDL_Window* window, Camera& camera);

} // namespace soak
