/*
 * Talks to an X server over one connection: it reads a window's icon, geometry, frame and pixels,
 * counts its key presses, and sends the messages a pager or window manager would send. Xlib
 * requests mostly return before the server has acted on them, so a method queues its requests and
 * then calls sync, which waits for the server and turns an error caught by record_error into text.
 * The caught error lives in one variable for the whole process, so an error left there is blamed
 * on whatever the next sync describes. Methods that wait for events measure against a deadline on
 * probe's clock.
 */
#include "x11_session.h"
#include "x11_wait.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

using probe::Clock;

namespace {

// The first error the server reported since the last sync; Xlib reports errors
// asynchronously, through a process-wide handler.
int pending_error = Success;

int record_error(Display* /*display*/, XErrorEvent* event)
{
    // Later errors are often mere consequences of the first, such as a translation relative to a
    // root that a failed geometry request left at None, so the first is kept.
    if (pending_error == Success) {
        pending_error = event->error_code;
    }
    // Xlib ignores the value returned here.
    return 0;
}

// A CARDINAL or WINDOW property of up to `count` 32-bit items (Xlib hands them as longs).
std::vector<long> long_property(Display* display, Window window, const char* name, Atom type,
                                long count)
{
    Atom actual_type = None;
    int actual_format = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, False);
    std::vector<long> values;
    // A missing property comes back with format 0, and one of another type with its real format
    // but no items, so both give an empty vector, as a failed request does.
    if (XGetWindowProperty(display, window, property, 0, count, False, type, &actual_type,
                           &actual_format, &items, &remaining, &data) == Success &&
        data != nullptr && actual_format == 32) {
        const long* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + items);
    }
    // Xlib may hand out a buffer even when there are no items in it, so it is freed whether or not
    // it was used.
    if (data != nullptr) {
        XFree(data);
    }
    return values;
}

// The child of the root window that holds `window`: the window manager's frame, or the
// window itself when nothing reparented it.
Window top_level(Display* display, Window window)
{
    // Climbs one parent at a time. For a client inside a frame inside the root, the first pass
    // moves to the frame and the second finds the root above it and returns the frame. A failed
    // query returns the window reached so far.
    while (true) {
        Window root = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
            return window;
        }
        // The children are not needed, but the query allocates their list and leaves it to the
        // caller to free.
        if (children != nullptr) {
            XFree(children);
        }
        if (parent == root || parent == None) {
            return window;
        }
        window = parent;
    }
}

// The position of the mask's lowest set bit, so 0xFF00 gives 8. A mask of 0 has no such bit and
// would loop for ever without the first test; it gives 0.
int shift_of(unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// One channel of a TrueColor pixel scaled to 8 bits.
std::uint32_t channel(unsigned long pixel, unsigned long mask)
{
    const unsigned long value = (pixel & mask) >> shift_of(mask);
    const unsigned long largest = mask >> shift_of(mask);
    // Adding half of the largest value rounds to nearest. With the 5-bit mask 0xF800 the largest
    // is 31, and a value of 16 becomes (4080 + 15) / 31 = 132. An empty mask gives 0 instead of a
    // division by zero.
    return largest == 0 ? 0 : static_cast<std::uint32_t>((value * 255 + largest / 2) / largest);
}

// Packs the pixels as 0xRRGGBB, row by row from the top left. XGetPixel deals with the image's
// byte order and pixel size, and the masks say where each channel lies.
Image image_from_ximage(XImage* ximage)
{
    Image image{ximage->width, ximage->height, {}};
    image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const unsigned long pixel = XGetPixel(ximage, x, y);
            image.pixels.push_back(channel(pixel, ximage->red_mask) << 16 |
                                   channel(pixel, ximage->green_mask) << 8 |
                                   channel(pixel, ximage->blue_mask));
        }
    }
    return image;
}

bool takes_delete_window(Display* display, Window window, Atom delete_window)
{
    Atom* protocols = nullptr;
    int count = 0;
    bool found = false;
    // The call gives 0 when the window has no WM_PROTOCOLS; there is then no list to search or
    // free.
    if (XGetWMProtocols(display, window, &protocols, &count) != 0) {
        for (int i = 0; i < count; ++i) {
            found = found || protocols[i] == delete_window;
        }
        XFree(protocols);
    }
    return found;
}

} // namespace

// A null name makes Xlib take the display from the DISPLAY variable, and XDisplayName(nullptr)
// returns that same name for the message.
std::unique_ptr<XSession> XSession::open(std::string& error)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        error = std::string("cannot open the display ") + XDisplayName(nullptr);
        return nullptr;
    }
    // Xlib's own handler prints the error and ends the process; with this one a bad window becomes
    // an error that sync can return.
    XSetErrorHandler(record_error);
    return std::unique_ptr<XSession>(new XSession(display));
}

XSession::~XSession()
{
    XCloseDisplay(display_);
}

// Waits until the server has handled the requests sent so far, by when their errors have reached
// record_error. The error is cleared as it is read, so it is reported once. Events already queued
// stay there, and `error` is left untouched on success, which grab_client relies on to tell
// whether it has a text.
bool XSession::sync(const char* what, std::string& error)
{
    XSync(display_, False);
    const int code = pending_error;
    pending_error = Success;
    if (code == Success) {
        return true;
    }
    char text[128];
    XGetErrorText(display_, code, text, sizeof text);
    error = std::string("cannot ") + what + ": " + text;
    return false;
}

// Looks for a square entry of exactly `size`, without scaling another. `out` and `opaque` are
// written only when one is found.
bool XSession::icon(unsigned long window, int size, Image& out, bool& opaque, std::string& error)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(display_, "_NET_WM_ICON", False);
    // The length counts 32-bit items, so up to 1 << 24 of them, or 64 MiB on the wire, are read in
    // one go.
    const int status = XGetWindowProperty(display_, window, name, 0, 1L << 24, False, XA_CARDINAL,
                                          &type, &format, &items, &left, &data);
    if (status != Success || data == nullptr || format != 32) {
        if (data != nullptr) {
            XFree(data);
        }
        error = "the window has no _NET_WM_ICON";
        return false;
    }
    // Entries of width, height and width x height ARGB pixels, one after another; Xlib
    // hands 32-bit items out as longs.
    const long* values = reinterpret_cast<const long*>(data);
    bool found = false;
    std::string sizes;
    // `at` stands on an entry's width. A 16x16 entry takes 2 + 256 items, so the entry after one
    // at 0 starts at 258.
    for (unsigned long at = 0; !found && at + 2 <= items;) {
        const unsigned long width = static_cast<unsigned long>(values[at]);
        const unsigned long height = static_cast<unsigned long>(values[at + 1]);
        // An entry with an empty side, or with more pixels than the items left after its header,
        // ends the search: a 48x48 one needs 2304 of them.
        if (width == 0 || height == 0 || width * height > items - at - 2) {
            break;
        }
        sizes += " " + std::to_string(width) + "x" + std::to_string(height);
        if (width == static_cast<unsigned long>(size) && height == width) {
            found = true;
            out.width = out.height = size;
            out.pixels.clear();
            opaque = true;
            for (unsigned long i = 0; i < width * height; ++i) {
                // The cast keeps the low 32 bits, since a pixel with its top bit set may arrive
                // sign-extended in a 64-bit long.
                const auto pixel = static_cast<std::uint32_t>(values[at + 2 + i]);
                opaque = opaque && (pixel >> 24) == 0xFF;
                // The alpha is dropped once `opaque` has taken account of it: 0xFF336699 is stored
                // as 0x336699.
                out.pixels.push_back(pixel & 0xFFFFFF);
            }
        }
        at += 2 + width * height;
    }
    XFree(data);
    if (!found) {
        error = "the window's _NET_WM_ICON has no " + std::to_string(size) + "x" +
                std::to_string(size) + " entry (it has:" + sizes + ")";
    }
    return found;
}

bool XSession::geometry(unsigned long window, WindowGeometry& out, std::string& error)
{
    Window root = None;
    Window child = None;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    XGetGeometry(display_, window, &root, &x, &y, &width, &height, &border, &depth);
    // XGetGeometry gives a position relative to the parent, which may be a frame, so the client
    // area's corner is translated to root coordinates instead.
    XTranslateCoordinates(display_, window, root, 0, 0, &out.x, &out.y, &child);
    const Window outer = top_level(display_, window);
    unsigned int outer_width = 0;
    unsigned int outer_height = 0;
    // Overwrites `border` with the outer window's, which the outer size below depends on: 800 wide
    // with a border of 1 is 802 in all.
    XGetGeometry(display_, outer, &root, &x, &y, &outer_width, &outer_height, &border, &depth);
    if (!sync("read the window's geometry", error)) {
        return false;
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.outer_width = static_cast<int>(outer_width + 2 * border);
    out.outer_height = static_cast<int>(outer_height + 2 * border);
    const std::vector<long> extents =
        long_property(display_, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
    // The property's order is left, right, top, bottom. Without all four values the frame fields
    // keep what the caller had in them.
    if (extents.size() == 4) {
        out.frame_left = extents[0];
        out.frame_right = extents[1];
        out.frame_top = extents[2];
        out.frame_bottom = extents[3];
    }
    return sync("read the frame extents", error);
}

bool XSession::grab_client(unsigned long window, Image& out, std::string& error)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, window, &attributes) == 0 ||
        !sync("read the window's attributes", error)) {
        error = error.empty() ? "cannot read the window's attributes" : error;
        return false;
    }
    // The server refuses to read pixels from an unmapped window with a bare BadMatch, so this case
    // gets a clearer message.
    if (attributes.map_state != IsViewable) {
        error = "the window is not viewable";
        return false;
    }
    // If the window shrinks after its attributes were read, the rectangle reaches outside it and
    // the server answers with an error, which the sync below picks up.
    XImage* ximage = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                               static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!sync("read the window's pixels", error) || ximage == nullptr) {
        error = error.empty() ? "cannot read the window's pixels" : error;
        if (ximage != nullptr) {
            XDestroyImage(ximage);
        }
        return false;
    }
    out = image_from_ximage(ximage);
    XDestroyImage(ximage);
    return true;
}

unsigned long XSession::outer_window(unsigned long window)
{
    return top_level(display_, window);
}

// Asks the program to close the window itself, so true means that the message was sent, not that
// the window is gone. A program that does not list the protocol would not act on the message,
// hence the check first.
bool XSession::request_close(unsigned long window, std::string& error)
{
    const Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
    const Atom delete_window = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    if (!takes_delete_window(display_, window, delete_window)) {
        error = "the window does not list WM_DELETE_WINDOW in WM_PROTOCOLS";
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(delete_window);
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display_, window, False, NoEventMask, &event);
    return sync("send WM_DELETE_WINDOW", error);
}

bool XSession::close_and_await_destroy(unsigned long window, int timeout_ms, std::string& error)
{
    // Listening first, so the destruction cannot come between the request and the wait.
    XSelectInput(display_, window, StructureNotifyMask);
    if (!sync("listen to the window's structure", error) || !request_close(window, error)) {
        return false;
    }
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    XEvent event;
    // Other structure events, such as an unmap that comes before the destruction, are taken off
    // the queue and passed over.
    while (probe::next_event(display_, deadline, event)) {
        if (event.type == DestroyNotify && event.xdestroywindow.window == window) {
            return true;
        }
    }
    error = "the window was not destroyed within " + std::to_string(timeout_ms) + " ms";
    return false;
}

// Both directions go in one message, so that the window manager can change them together. It
// returns without waiting for the state to change, and a manager is free to ignore the request.
bool XSession::request_maximized(unsigned long window, bool maximized, std::string& error)
{
    constexpr long remove = 0;
    constexpr long add = 1;
    constexpr long from_a_pager = 2;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = maximized ? add : remove;
    event.xclient.data.l[1] =
        static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] =
        static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = from_a_pager;
    // Sent to the root with the masks a window manager selects there, so the manager receives it;
    // the window meant is named inside the event.
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    return sync("send _NET_WM_STATE", error);
}

bool XSession::wait_for_window_manager(int timeout_ms, std::string& error)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    const Window root = DefaultRootWindow(display_);
    while (true) {
        // The check window names itself too, so a stale property of a dead manager fails.
        const std::vector<long> check =
            long_property(display_, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
        if (check.size() == 1) {
            const auto own = long_property(display_, static_cast<Window>(check[0]),
                                           "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1);
            // The window named by a dead manager's property may no longer exist, and the resulting
            // BadWindow must not surface in a later sync.
            pending_error = Success;
            if (own.size() == 1 && own[0] == check[0]) {
                return true;
            }
        }
        // Tested after the look, so even a timeout of 0 checks once.
        if (Clock::now() >= deadline) {
            error =
                "no window manager announced itself within " + std::to_string(timeout_ms) + " ms";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Selecting redirection on the root makes the server send this client a MapRequest instead of
// mapping another client's top-level window, override-redirect ones excepted. As no request is
// answered, such windows stay unmapped. One client at a time may hold the redirection, so the sync
// fails while a window manager runs.
bool XSession::hold_maps(int timeout_ms, std::string& error)
{
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureRedirectMask);
    if (!sync("redirect the root window's children (is a window manager running?)", error)) {
        return false;
    }
    std::printf("ready\n");
    // Output to a pipe is buffered, so without the flush a waiting reader would not see the line
    // until much later.
    std::fflush(stdout);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (Clock::now() < deadline) {
        // Emptied on each round so that unanswered requests do not pile up in Xlib's queue.
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event); // map and configure requests alike go unanswered
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Counts auto-repeats as presses too. It returns true even when no key came or the key was still
// down at the deadline; `out` tells these cases apart.
bool XSession::count_key_presses(unsigned long window, int timeout_ms, KeyCount& out,
                                 std::string& error)
{
    // Without detectable auto-repeat the server sends a release before each repeat,
    // stamped with the same time: a key is up only when a release stays alone.
    constexpr auto quiet = std::chrono::milliseconds(400);
    XSelectInput(display_, window, KeyPressMask | KeyReleaseMask);
    if (!sync("listen to the window's keys", error)) {
        return false;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    Clock::time_point quiet_until = deadline;
    out = {};
    XEvent event;
    // While the key is down the wait runs to the deadline; after a release it lasts 400 ms at
    // most. A repeat's press arrives within that time and clears `released`, so a last release at
    // 900 ms ends the count at about 1300 ms.
    while (probe::next_event(display_, out.released ? quiet_until : deadline, event)) {
        out.presses += event.type == KeyPress ? 1 : 0;
        out.released = event.type == KeyRelease;
        quiet_until = std::min(deadline, Clock::now() + quiet);
    }
    return true;
}
