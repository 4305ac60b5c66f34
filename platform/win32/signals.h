// Inside the stand-in only: SIGINT and SIGTERM as the platform's close request. The
// process entry point installs the handlers before WinMain runs, so a signal that comes
// before the window exists, or while it is being shown, still closes it cleanly.
#pragma once

namespace standin::win32 {

// From now on SIGINT and SIGTERM ask every window to close (WM_CLOSE, once each). The
// handler only sets a flag; the queue and the layer's bounded waits read it. A signal
// the process was started ignoring (SIGINT in a background job) stays ignored.
void close_windows_on_signals();

} // namespace standin::win32
