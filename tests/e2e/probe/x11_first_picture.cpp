// The first picture a window is sent after a window event, read back on the connection
// that made the event happen, right after that present and before the next. The window's
// damage, as raw rectangles, shows each present as a burst of them (one per PutImage);
// the next present comes a refresh, about 16 ms, later.
#include "x11_session.h"
#include "x11_wait.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <thread>

namespace {

using probe::Clock;
using std::chrono::milliseconds;

// No damage for this long after some: the present has been sent whole.
constexpr milliseconds kQuiet{4};
// How long an event and the presents it brings may take on a loaded machine.
constexpr milliseconds kBound{5000};
// How long the cover stays over the window: a few presents go to the covered window.
constexpr milliseconds kCovered{100};
// The cover leaves a strip of this share of the window's width open at its centre,
// where the demo's letter turns, so that its presents stay in sight.
constexpr int kOpenStripPercent = 10;

// The window's damage and the events this connection asked for, in the order they came.
class Events {
public:
    Events(Display* display, int damage_base) : display_(display), damage_base_(damage_base) {}

    // Damage the server made once it had done this connection's request `serial` (an
    // event carries the serial of the last request of this connection the server had
    // done when it made it): the damage of presents the server took after the event, not
    // of those it took before, however close in time.
    bool is_damage(const XEvent& event) const
    {
        return event.type == damage_base_ + XDamageNotify && event.xany.serial >= since_;
    }
    void count_from(unsigned long serial) { since_ = serial; }

    // Waits for the next damage; false at the deadline. Other events are passed over.
    bool next_damage(Clock::time_point deadline)
    {
        return next([this](const XEvent& e) { return is_damage(e); }, deadline);
    }

    // Waits for an event that `wanted` finds, passing over the others; false at the deadline.
    bool next(const std::function<bool(const XEvent&)>& wanted, Clock::time_point deadline)
    {
        XEvent event;
        while (probe::next_event(display_, deadline, event)) {
            if (wanted(event)) {
                return true;
            }
        }
        return false;
    }

    // After a damage: waits until `kQuiet` passes without any; the time the last came, or
    // nothing when the presents did not pause before the deadline.
    std::optional<Clock::time_point> quiet_after_damage(Clock::time_point deadline)
    {
        Clock::time_point last = Clock::now();
        while (next_damage(std::min(deadline, last + kQuiet))) {
            last = Clock::now();
        }
        return Clock::now() < deadline ? std::optional(last) : std::nullopt;
    }

    // Drops what came so far, such as the server's report of the whole window when the
    // damage object was made.
    void drop_queued()
    {
        while (XPending(display_) != 0) {
            XEvent event;
            XNextEvent(display_, &event);
        }
    }

private:
    Display* display_;
    int damage_base_;
    unsigned long since_ = 0;
};

Window root_of(Display* display)
{
    return DefaultRootWindow(display);
}

// Asks the window manager to bring the minimised window back as a taskbar does; done
// once the window is in sight again, whole: a window manager may map it well before
// (openbox maps it at once, then plays its animation of the frame for 165 ms or so).
bool restore(Display* display, Window window, Events& events, Clock::time_point deadline)
{
    XSelectInput(display, window, VisibilityChangeMask);
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = 2; // from a pager or taskbar
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, root_of(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &message);
    return events.next(
        [window](const XEvent& e) {
            return e.type == VisibilityNotify && e.xvisibility.window == window &&
                   e.xvisibility.state == VisibilityUnobscured;
        },
        deadline);
}

// A window in the cover's colour over the client area, but for a strip at its centre.
Window make_cover(Display* display, Window window)
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    int x = 0;
    int y = 0;
    Window child = None;
    XTranslateCoordinates(display, window, root_of(display), 0, 0, &x, &y, &child);
    XColor colour{};
    colour.red = static_cast<unsigned short>((kCoverColour >> 16 & 0xFF) * 257);
    colour.green = static_cast<unsigned short>((kCoverColour >> 8 & 0xFF) * 257);
    colour.blue = static_cast<unsigned short>((kCoverColour & 0xFF) * 257);
    XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &colour);
    XSetWindowAttributes set{};
    set.override_redirect = True; // no window manager moves it or frames it
    set.background_pixel = colour.pixel;
    const Window cover =
        XCreateWindow(display, root_of(display), x, y, static_cast<unsigned>(attributes.width),
                      static_cast<unsigned>(attributes.height), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &set);
    const int strip = attributes.width * kOpenStripPercent / 100;
    XRectangle open{static_cast<short>((attributes.width - strip) / 2), 0,
                    static_cast<unsigned short>(strip),
                    static_cast<unsigned short>(attributes.height)};
    XShapeCombineRectangles(display, cover, ShapeBounding, 0, 0, &open, 1, ShapeSubtract, Unsorted);
    return cover;
}

// Puts the cover over the window and leaves it there a while, then, right after a
// present (seen through the open strip), takes it away. `before`: that present's end.
bool uncover(Display* display, Window window, Events& events, Clock::time_point deadline,
             milliseconds delay, std::optional<Clock::time_point>& before)
{
    const Window cover = make_cover(display, window);
    XMapRaised(display, cover);
    XSync(display, False);
    const Clock::time_point covered_until = Clock::now() + kCovered;
    while (events.next_damage(covered_until)) {
    }
    before = events.next_damage(deadline) ? events.quiet_after_damage(deadline) : std::nullopt;
    std::this_thread::sleep_for(delay);
    events.count_from(NextRequest(display));
    XDestroyWindow(display, cover);
    XSync(display, False);
    return before.has_value();
}

// Resizes the window's client area, right after a present; done once the server has
// the new size.
bool resize(Display* display, Window window, int width, int height, Events& events,
            Clock::time_point deadline, milliseconds delay,
            std::optional<Clock::time_point>& before)
{
    XSelectInput(display, window, StructureNotifyMask);
    before = events.next_damage(deadline) ? events.quiet_after_damage(deadline) : std::nullopt;
    if (!before) {
        return false;
    }
    std::this_thread::sleep_for(delay);
    events.count_from(NextRequest(display));
    XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    return events.next(
        [=](const XEvent& e) {
            return e.type == ConfigureNotify && e.xconfigure.window == window &&
                   e.xconfigure.width == width && e.xconfigure.height == height;
        },
        deadline);
}

const char* event_name(WindowEvent event)
{
    switch (event) {
    case WindowEvent::restore:
        return "restore";
    case WindowEvent::uncover:
        return "uncover";
    case WindowEvent::resize:
        return "resize";
    }
    return "event";
}

// Makes the event happen; `before`: the end of the present it followed, if one was seen.
bool make_happen(Display* display, Window window, WindowEvent event, int width, int height,
                 milliseconds delay, Events& events, Clock::time_point deadline,
                 std::optional<Clock::time_point>& before)
{
    switch (event) {
    case WindowEvent::restore:
        return restore(display, window, events, deadline);
    case WindowEvent::uncover:
        return uncover(display, window, events, deadline, delay, before);
    case WindowEvent::resize:
        return resize(display, window, width, height, events, deadline, delay, before);
    }
    return false;
}

// The first present after the event, once it has been sent whole, read back.
bool read_first_picture(XSession& session, Window window, Events& events,
                        Clock::time_point deadline, Clock::time_point happened, FirstPicture& out,
                        std::string& error)
{
    if (!events.next_damage(deadline)) {
        return false;
    }
    const Clock::time_point first = Clock::now();
    out.after_ms = probe::milliseconds_between(happened, first);
    const std::optional<Clock::time_point> last = events.quiet_after_damage(deadline);
    if (!last) {
        return false;
    }
    out.burst_ms = probe::milliseconds_between(first, *last);
    return session.grab_client(window, out.image, error);
}

} // namespace

bool XSession::first_picture(unsigned long window, WindowEvent event, int width, int height,
                             int delay_ms, FirstPicture& out, std::string& error)
{
    int damage_base = 0;
    int damage_error = 0;
    if (XDamageQueryExtension(display_, &damage_base, &damage_error) == False) {
        error = "the X server has no DAMAGE extension";
        return false;
    }
    const Damage damage = XDamageCreate(display_, window, XDamageReportRawRectangles);
    if (!sync("watch the window's damage", error)) {
        return false;
    }
    Events events(display_, damage_base);
    events.drop_queued();
    const Clock::time_point deadline = Clock::now() + kBound;
    std::optional<Clock::time_point> before;
    bool done = make_happen(display_, window, event, width, height, milliseconds(delay_ms), events,
                            deadline, before);
    const Clock::time_point happened = Clock::now();
    done = done && read_first_picture(*this, window, events, deadline, happened, out, error);
    if (done && before) {
        out.gap_ms = probe::milliseconds_between(*before, happened);
    }
    XDamageDestroy(display_, damage);
    if (!done && error.empty()) {
        error = std::string("no ") + event_name(event) + " and present after it within " +
                std::to_string(kBound.count()) + " ms";
    }
    return done;
}
