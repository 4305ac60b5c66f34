// Helpers of program_watch: the clock, the program's window on the X server (found,
// looked at, closed) and its process figures from /proc.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include <sys/types.h>

// CLOCK_MONOTONIC in nanoseconds.
long long now_ns();

// An X error handler that ignores errors: a window may go away while it is looked at.
int ignore_errors(Display* display, XErrorEvent* error);

// Waits up to 10 s for a top-level window with the title (while the process lives).
Window wait_for_window(Display* display, const std::string& title, pid_t pid);

// Whether the window shows anything but black (false while it cannot be read).
bool shows_picture(Display* display, Window window);

// Waits for the next event up to `deadline` (now_ns); false when the time ran out.
bool wait_event(Display* display, long long deadline);

// Sends WM_PROTOCOLS / WM_DELETE_WINDOW, as a window manager's close button does.
void send_close(Display* display, Window window);

// The CPU time of the process's threads in seconds, from /proc (see x11_window.cpp).
double cpu_seconds(pid_t pid);

// VmHWM of the process in KiB, from /proc/PID/status; -1 when unreadable.
long peak_resident_kib(pid_t pid);
