// Inside the window layer only: the hooks a backend provides, over which the shared core
// writes each Windows entry point once (windows.cpp: CreateWindowExW, ShowWindow,
// GetClientRect, GetWindowRect, Sleep; queue.cpp, key_map.cpp: the messages). A backend
// makes and takes away a window's frame, shows it in a state, measures it, takes the window
// system's events and waits; the client area Present draws into is client_area.h's. The
// build picks one: sdl/ (X11 and Wayland) or browser/ (a page's canvas).
#pragma once

#include "win32/layer.h"

#include <optional>
#include <string>

namespace standin::win32::backend {

// A hidden frame titled `title`, for a window CreateWindowExW was asked to make width x
// height at `origin`; null, with the failure recorded, when the window system cannot make
// one. FrameDeleter takes it away.
FramePtr make_frame(const std::string& title, POINT origin, int width, int height);

// The client area's size now (0 x 0 where the window system shows none).
struct Extent {
    int width = 0;
    int height = 0;
};
Extent client_extent(const Frame& frame);
// The frame's outer rectangle, its border and title bar included, on the screen.
RECT outer_rect(const Frame& frame);

// ShowWindow: the frame of a window becoming visible is shown, of one becoming hidden hidden
// (its WM_SHOWWINDOW sent before either); then the command's state applied: the WM_SIZE kind
// it leaves, or nothing when the state did not change; and the kind of the state now.
void show_frame(detail::WindowRecord& record);
void hide_frame(detail::WindowRecord& record);
std::optional<WPARAM> apply_state(detail::WindowRecord& record, int command);
WPARAM current_kind(const detail::WindowRecord& record);

// Sleep: the thread waits, giving the window system what it needs meanwhile.
void wait(DWORD milliseconds);

} // namespace standin::win32::backend

namespace standin::win32::detail {

// The window system's events so far drained into the queue as messages; the time a message
// carries (milliseconds from the layer's start); whether Caps Lock is on, as the window
// system last said.
void drain_events();
DWORD message_time();
bool caps_lock_on();

} // namespace standin::win32::detail
