// Runs the program's own frame cycle headless, on the software device with the
// presentation immediate, delivering keys and resizes before the frames asked for and
// writing the frames asked for as PNG files.
#pragma once

#include "capture/options.h"

#include <string>

// Returns 0 when every frame was drawn and written, 1 otherwise with `error` set.
int run_capture(const CaptureOptions& options, std::string& error);
