// WinMain's steps, which the headless frame capture (tools/capture) takes too, so that what it
// draws is the program's own start, loop and end: only its window (SDL's dummy driver) and
// its waiting (none) differ.
#pragma once

#include "graphics/platform.h"

// Registers the window class, creates the 800 x 600 window and shows it with `showCommand`,
// sets up the device and the first projection. Returns the window, or null when the program
// cannot start: the reason then said (graphics/report.h), and everything made released.
HWND start_program(HINSTANCE instance, int showCommand);

// Takes every waiting message into msg and dispatches it to the window procedure, as the
// loop does before each frame; false once the last one taken is WM_QUIT.
bool dispatch_messages(MSG& msg);

// Releases the device and the window class, once the window is gone.
void stop_program(HINSTANCE instance);
