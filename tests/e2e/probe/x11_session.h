// What the end-to-end tests ask of the X server about the demo's window, through Xlib:
// its client area, frame and outer size, the pixels of its client area, a window
// manager's close request, and the key presses the window is sent.
#pragma once

#include "capture/png_io.h"

#include <memory>
#include <string>

struct _XDisplay; // Xlib's Display, kept out of the callers

struct WindowGeometry {
    int x = 0; // the client area's top-left corner on the root window
    int y = 0;
    int width = 0; // the client area
    int height = 0;
    long frame_left = 0; // _NET_FRAME_EXTENTS, zero without a window manager
    long frame_right = 0;
    long frame_top = 0;
    long frame_bottom = 0;
    int outer_width = 0; // the top-level window holding the client (the frame if any)
    int outer_height = 0;
};

// A window event after which the tests read the window's first picture.
enum class WindowEvent {
    restore, // from minimised, asked of the window manager as a taskbar does
    uncover, // a window of the probe's own, in kCoverColour, over the client area, then gone
    resize,  // to a given client size, by a ConfigureWindow of the probe's
};

// The covering window's colour, one the demo never draws.
inline constexpr unsigned long kCoverColour = 0xFF00FF;

// The first picture the window was sent after an event, as read back before the next one.
struct FirstPicture {
    double after_ms = 0; // from the event's end to the first damage after it
    // From the first damage after the event to the last before the quiet that ended that
    // present: longer when a part went first and the whole followed.
    double burst_ms = 0;
    // From the end of the present before the event to the event's end, when the window
    // showed its presents before it; -1 when it did not (minimised, say).
    double gap_ms = -1;
    Image image;
};

struct KeyCount {
    long presses = 0;
    bool released = false; // whether the last key went up before the time ran out
};

// One connection to the display that DISPLAY names. Every call returns false with
// `error` set when the server refused it (a window that is gone, not viewable, ...).
class XSession {
public:
    static std::unique_ptr<XSession> open(std::string& error);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool geometry(unsigned long window, WindowGeometry& out, std::string& error);
    bool grab_client(unsigned long window, Image& out, std::string& error);
    // The top-level window that holds `window`: the window manager's frame, if any.
    unsigned long outer_window(unsigned long window);
    // Sends WM_PROTOCOLS / WM_DELETE_WINDOW as a window manager does, after checking
    // that the window takes part in that protocol.
    bool request_close(unsigned long window, std::string& error);
    // The window's icon of `size` x `size` pixels among those its _NET_WM_ICON holds, as
    // X8R8G8B8; `opaque` tells whether every pixel's alpha is 255. False when it has none.
    bool icon(unsigned long window, int size, Image& out, bool& opaque, std::string& error);
    // request_close, then waits up to `timeout_ms` for the window's DestroyNotify and
    // returns as soon as it comes: the window is gone, its client may still be ending.
    bool close_and_await_destroy(unsigned long window, int timeout_ms, std::string& error);
    // Asks the window manager to maximise the window or to take that back, as a pager
    // does: a _NET_WM_STATE message to the root.
    bool request_maximized(unsigned long window, bool maximized, std::string& error);
    // Waits until a window manager has announced itself (_NET_SUPPORTING_WM_CHECK).
    bool wait_for_window_manager(int timeout_ms, std::string& error);
    // Stands where a window manager would (redirecting the root's children) for
    // `timeout_ms`, printing "ready" once it does, and maps nothing it is asked to: a
    // window manager that drops every request. Fails when a window manager is running.
    bool hold_maps(int timeout_ms, std::string& error);
    // Stands as a window manager that announces itself (_NET_SUPPORTING_WM_CHECK, and
    // _NET_FRAME_EXTENTS among _NET_SUPPORTED) but never sets a window's frame extents:
    // it maps and configures windows as asked, for `timeout_ms` or until the first window
    // it mapped is destroyed. Prints "ready", then "mapped ID" for each window it maps and
    // "pictured MS" when that window is first drawn, MS after its map. With a `signal`
    // (not 0), sends it to the first mapped window's process (_NET_WM_PID) right after
    // the map, or when that window first asks for a change of its state (_NET_WM_STATE: a
    // maximise, which this manager never does), and prints "signalled PID", then "closed
    // MS" once the window is unmapped or destroyed and "ended MS" once that process has
    // ended, MS after the signal; it ends with that process. Prints "state asked" for each
    // such request. Takes its announcement back when it ends.
    enum class SignalAt { map, state_change };
    bool manage_without_extents(int timeout_ms, int signal, SignalAt signal_at, std::string& error);
    // Makes `event` happen to the window (`width` x `height`: the size a resize asks for),
    // then reads the window's pixels right after the first present that follows: once its
    // damage has come and a few quiet milliseconds passed, well before the next present.
    // A window that shows its presents is first watched until one has ended, so that the
    // event lands in the program's wait for the next, `delay_ms` later (a restore, whose
    // window shows none, takes none): late in that wait, it comes close before the next
    // present, as the program decides what to send. "First" is in the server's order: the
    // damage of a present the server took before the event does not count, however soon
    // before it came.
    bool first_picture(unsigned long window, WindowEvent event, int width, int height, int delay_ms,
                       FirstPicture& out, std::string& error);
    // Counts KeyPress events delivered to the window, auto-repeats included, from the
    // moment it prints "ready" until a key went up and nothing followed for a while, or
    // `timeout_ms` passed.
    bool count_key_presses(unsigned long window, int timeout_ms, KeyCount& out, std::string& error);

private:
    explicit XSession(_XDisplay* display) : display_(display) {}
    bool sync(const char* what, std::string& error);

    _XDisplay* display_;
};
