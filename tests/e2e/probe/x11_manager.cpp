// A window manager that announces itself and never says how wide its frames are: its
// check window and _NET_SUPPORTED are there, windows are mapped and configured as asked,
// and no window ever gets _NET_FRAME_EXTENTS. What a client waiting for its frame meets.
#include "x11_session.h"
#include "x11_wait.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using probe::Clock;
using SignalAt = XSession::SignalAt;

// How long after the end of a signalled process its window's going is still looked for.
constexpr std::chrono::milliseconds kCloseAfterEnd{1000};

Atom atom(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}

void set_longs(Display* display, Window window, const char* name, Atom type,
               const std::vector<long>& values)
{
    XChangeProperty(display, window, atom(display, name), type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values.data()),
                    static_cast<int>(values.size()));
}

// The check window, named by the root and by itself, and the hints supported; returns
// the check window.
Window announce(Display* display)
{
    const Window root = DefaultRootWindow(display);
    const Window check = XCreateSimpleWindow(display, root, -1, -1, 1, 1, 0, 0, 0);
    const std::vector<long> named{static_cast<long>(check)};
    set_longs(display, check, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, named);
    set_longs(display, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, named);
    const char name[] = "x11probe";
    XChangeProperty(display, check, atom(display, "_NET_WM_NAME"), atom(display, "UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(name), sizeof name - 1);
    std::vector<long> supported;
    for (const char* hint :
         {"_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK", "_NET_WM_NAME", "_NET_FRAME_EXTENTS"}) {
        supported.push_back(static_cast<long>(atom(display, hint)));
    }
    set_longs(display, root, "_NET_SUPPORTED", XA_ATOM, supported);
    return check;
}

// Takes the announcement back, so that no later client finds a manager that is gone.
void withdraw(Display* display, Window check)
{
    const Window root = DefaultRootWindow(display);
    XDeleteProperty(display, root, atom(display, "_NET_SUPPORTING_WM_CHECK"));
    XDeleteProperty(display, root, atom(display, "_NET_SUPPORTED"));
    XDestroyWindow(display, check);
    XSync(display, False);
}

// The process that owns the window, as it says in _NET_WM_PID; 0 when it does not say.
pid_t owner(Display* display, Window window)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display, window, atom(display, "_NET_WM_PID"), 0, 1, False, XA_CARDINAL,
                           &type, &format, &items, &left, &data) == Success &&
        data != nullptr && format == 32 && items == 1) {
        pid = static_cast<pid_t>(*reinterpret_cast<const long*>(data));
    }
    if (data != nullptr) {
        XFree(data);
    }
    return pid;
}

// One line for the test's shell, at once.
void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// What the manager does with the first window it maps.
class Manager {
public:
    Manager(Display* display, int damage_base, int signal, SignalAt signal_at)
        : display_(display), damage_base_(damage_base), signal_(signal), signal_at_(signal_at),
          wm_state_(atom(display, "_NET_WM_STATE"))
    {
    }

    // Without a signal to send, the manager's work ends with the first window; with one,
    // once the process has ended and the window is gone, which the server may tell a
    // little after the end of the process (or never, when it is gone unseen).
    bool done() const
    {
        if (signal_ == 0) {
            return destroyed_;
        }
        return ended_ && (closed_ || Clock::now() >= ended_at_ + kCloseAfterEnd);
    }

    // How long the next wait for an event may be: short while a process is watched.
    Clock::time_point wait_until(Clock::time_point deadline) const
    {
        if (signalled_ && !ended_) {
            return std::min(deadline, Clock::now() + std::chrono::milliseconds(1));
        }
        return ended_ && !closed_ ? std::min(deadline, ended_at_ + kCloseAfterEnd) : deadline;
    }

    void handle(const XEvent& event)
    {
        if (event.type == MapRequest) {
            map(event.xmaprequest.window);
        } else if (event.type == ConfigureRequest) {
            configure(event.xconfigurerequest);
        } else if (event.type == damage_base_ + XDamageNotify &&
                   reinterpret_cast<const XDamageNotifyEvent&>(event).drawable == first_) {
            pictured();
        } else if (event.type == UnmapNotify && event.xunmap.window == first_) {
            gone(false);
        } else if (event.type == DestroyNotify && event.xdestroywindow.window == first_) {
            gone(true);
        } else if (event.type == ClientMessage && event.xclient.window == first_ &&
                   event.xclient.message_type == wm_state_) {
            state_asked(); // a maximise, say, which this manager never does
        }
    }

    // Ends the watch once the watched process has ended.
    void look_at_watched()
    {
        if (signalled_ && !ended_ && !probe::process_runs(watched_)) {
            ended_ = true;
            ended_at_ = Clock::now();
            say("ended " + std::to_string(elapsed_ms(signalled_at_)));
        }
    }

private:
    static long long elapsed_ms(Clock::time_point since)
    {
        return static_cast<long long>(probe::milliseconds_between(since, Clock::now()));
    }

    void map(Window window)
    {
        const bool first = first_ == None;
        if (first) {
            // Watched before it is mapped, so that its first picture cannot be missed.
            first_ = window;
            XDamageCreate(display_, window, XDamageReportNonEmpty);
        }
        XMapWindow(display_, window);
        XSync(display_, False); // mapped: the client's MapNotify is on its way
        mapped_at_ = Clock::now();
        char id[32];
        std::snprintf(id, sizeof id, "0x%lx", window);
        say(std::string("mapped ") + id);
        if (first && signal_at_ == SignalAt::map) {
            signal_owner();
        }
    }

    void state_asked()
    {
        say("state asked");
        if (signal_at_ == SignalAt::state_change) {
            signal_owner();
        }
    }

    // Sends the signal, once, to the first window's process.
    void signal_owner()
    {
        if (signal_ == 0 || signalled_) {
            return;
        }
        const pid_t pid = owner(display_, first_);
        if (pid > 0 && kill(pid, signal_) == 0) {
            signalled_at_ = Clock::now();
            signalled_ = true;
            watched_ = pid;
            say("signalled " + std::to_string(pid));
        }
    }

    // As asked, but for a sibling to stack against, which a client may name wrongly.
    void configure(const XConfigureRequestEvent& request)
    {
        XWindowChanges changes{
            request.x, request.y,     request.width, request.height, request.border_width,
            None,      request.detail};
        XConfigureWindow(display_, request.window,
                         static_cast<unsigned>(request.value_mask & ~CWSibling), &changes);
    }

    // The first window unmapped, or destroyed: its program has closed it.
    void gone(bool destroyed)
    {
        if (signalled_ && !closed_) {
            closed_ = true;
            say("closed " + std::to_string(elapsed_ms(signalled_at_)));
        }
        destroyed_ = destroyed_ || destroyed;
    }

    void pictured()
    {
        if (!pictured_) {
            pictured_ = true;
            say("pictured " + std::to_string(elapsed_ms(mapped_at_)));
        }
    }

    Display* display_;
    int damage_base_;
    int signal_;
    SignalAt signal_at_;
    Atom wm_state_;
    Window first_ = None;
    Clock::time_point mapped_at_;
    bool pictured_ = false;
    bool destroyed_ = false;
    bool signalled_ = false;
    pid_t watched_ = 0;
    Clock::time_point signalled_at_;
    bool closed_ = false;
    bool ended_ = false;
    Clock::time_point ended_at_;
};

} // namespace

bool XSession::manage_without_extents(int timeout_ms, int signal, SignalAt signal_at,
                                      std::string& error)
{
    int damage_base = 0;
    int damage_error = 0;
    if (XDamageQueryExtension(display_, &damage_base, &damage_error) == False) {
        error = "the X server has no DAMAGE extension";
        return false;
    }
    const Window root = DefaultRootWindow(display_);
    XSelectInput(display_, root, SubstructureRedirectMask | SubstructureNotifyMask);
    if (!sync("redirect the root window's children (is a window manager running?)", error)) {
        return false;
    }
    const Window check = announce(display_);
    if (!sync("announce a window manager", error)) {
        return false;
    }
    say("ready");
    Manager manager(display_, damage_base, signal, signal_at);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!manager.done() && Clock::now() < deadline) {
        XEvent event;
        if (probe::next_event(display_, manager.wait_until(deadline), event)) {
            manager.handle(event);
        }
        manager.look_at_watched();
    }
    withdraw(display_, check);
    return true;
}
