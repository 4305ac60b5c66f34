#include "program_watch.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

long long now_ns()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

int ignore_errors(Display*, XErrorEvent*)
{
    return 0;
}

static bool has_title(Display* display, Window window, const std::string& title)
{
    char* name = nullptr;
    bool same = false;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        same = title == name;
        XFree(name);
    }
    return same;
}

// The window with the title at or below `parent`, down to `depth` levels: a child of the
// root when no window manager runs, a child of its frame when one does.
static Window find_below(Display* display, Window parent, const std::string& title, int depth)
{
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (depth == 0 || XQueryTree(display, parent, &root, &up, &children, &count) == 0) {
        return 0;
    }
    for (unsigned i = 0; i < count && found == 0; ++i) {
        found = has_title(display, children[i], title)
                    ? children[i]
                    : find_below(display, children[i], title, depth - 1);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

static Window find_window(Display* display, const std::string& title)
{
    return find_below(display, DefaultRootWindow(display), title, 3);
}

Window wait_for_window(Display* display, const std::string& title, pid_t pid)
{
    const long long give_up = now_ns() + 10'000'000'000LL;
    Window window = 0;
    while ((window = find_window(display, title)) == 0) {
        if (now_ns() > give_up || kill(pid, 0) != 0) {
            return 0;
        }
        // New windows and their titles come as root substructure events; look again
        // after each, or every 2 ms.
        if (wait_event(display, now_ns() + 2'000'000)) {
            XEvent skipped;
            XNextEvent(display, &skipped);
        }
    }
    return window;
}

bool shows_picture(Display* display, Window window)
{
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 ||
        attributes.map_state != IsViewable) {
        return false;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    bool lit = false;
    for (int y = 0; y < image->height && !lit; y += 2) {
        for (int x = 0; x < image->width && !lit; ++x) {
            lit = (XGetPixel(image, x, y) & 0xFFFFFFu) != 0;
        }
    }
    XDestroyImage(image);
    return lit;
}

bool wait_event(Display* display, long long deadline)
{
    while (XPending(display) == 0) {
        const long long left = deadline - now_ns();
        if (left <= 0) {
            return false;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left / 1'000'000 + 1));
    }
    return true;
}

void send_close(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// From /proc/PID/stat: utime + stime, in clock ticks (10 ms).
static double stat_seconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')'); // the name may hold spaces and parentheses
    if (close == std::string::npos) {
        return 0.0;
    }
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) { // fields 14 and 15: utime, stime
        utime = i == 14 ? std::stoull(field) : utime;
        stime = i == 15 ? std::stoull(field) : stime;
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The time each thread has run, in nanoseconds, from /proc/PID/task/*/schedstat (its
// first field): ticks of 10 ms would say little about a process at 1 % of a core. Without
// schedstat (a kernel built without it), the ticks.
double cpu_seconds(pid_t pid)
{
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    unsigned long long ns = 0;
    bool any = false;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream file(task.path() / "schedstat");
        unsigned long long run = 0;
        if (file >> run) {
            ns += run;
            any = true;
        }
    }
    return any ? static_cast<double>(ns) / 1e9 : stat_seconds(pid);
}

long peak_resident_kib(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}
