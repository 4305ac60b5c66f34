// The program's window procedure: the camera keys, the projection on resize, and the
// quit message when the window is destroyed.
#pragma once

#include "graphics/platform.h"

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
