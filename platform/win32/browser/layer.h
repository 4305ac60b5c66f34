// Inside the window layer's browser backend only: a window's frame, and what the backend's
// pieces (frame, events, the client area, the page) tell each other, beside the hooks every
// backend provides (backend.h). The window is the page's one frame, its client area a
// canvas; the page (web/page.js, or a test's stand-in for it) is the JavaScript object
// Module.page.
#pragma once

#include "win32/backend.h"

#include <cstdint>
#include <string>
#include <vector>

namespace standin::win32::detail {

// page.cpp: the calls into the page.
struct PageSize {
    int width = 0;
    int height = 0;
};
// Whether the program runs in a page that can show a window.
bool page_present();
// Shows the frame, titled, with a client area of width x height CSS pixels, hidden until
// page_show. False, with the page's reason, when the canvas has no 2-D context.
bool page_open(const std::string& title, int width, int height, std::string& why);
void page_close();
void page_show(bool visible);
// The frame's state: 0 normal, 1 minimised (only its title bar shows), 2 maximised (it
// fills the page's viewport).
void page_set_state(int state);
// The canvas's size now, in its own pixels (0 x 0 while minimised).
PageSize page_client_size();
// Whether the canvas lost its pixels (the browser may drop a 2-D canvas's) since last asked.
bool page_take_lost();
// The frame's outer rectangle in the page's CSS pixels.
RECT page_frame_rect();

// An event the page queued, oldest first.
struct PageEvent {
    enum class Kind { none, key, resize, close, state } kind = Kind::none;
    std::string code; // key: KeyboardEvent.code
    bool release = false;
    bool repeat = false;
    bool alt = false;
    bool control = false;
    bool num_lock = false;
    bool caps_lock = false;
    PageSize size; // resize and state: the client size
    int state = 0; // state: the frame's state the person chose, as page_set_state's
};
PageEvent page_next_event();

// Puts the rectangles of an RGBA image of the canvas's size on the canvas; false when the
// canvas is not that size any more. Each rectangle is left, top, right, bottom.
bool page_put(const std::uint8_t* rgba, int width, int height, const int* rects, int count);
// Waits for the page's next animation frame, giving control back to the browser meanwhile.
void page_wait_frame();

} // namespace standin::win32::detail

namespace standin::win32::backend {

// frame.cpp: the page's frame as a window's: its state, and the canvas size the picture it
// shows was shown at.
struct Frame {
    bool minimized = false;
    bool maximized = false;
    detail::PageSize shown_size;
};

} // namespace standin::win32::backend

namespace standin::win32::detail {

// frame.cpp: the window the page shows, or null.
HWND page_window();

// events.cpp: a KeyboardEvent.code to its USB HID usage, or 0 for none.
int usage_from_code(const std::string& code);

} // namespace standin::win32::detail
