// Inside the stand-in only: lets the software device find the SDL window behind a
// window handle, so Present can show the back buffer in it. Not part of the seam.
#pragma once

#include "win32/types.h"

struct SDL_Window;

namespace standin::win32 {

// The SDL window of a live window handle; null for any other handle.
SDL_Window* sdl_window(HWND window);

} // namespace standin::win32
