// program_watch: runs a program and watches its window from outside, through the X
// DAMAGE extension, without changing the program. Forks and starts the program, waits
// for its top-level window (found by title, also inside a window manager's frame), and
// from the first frame that is not all black: lets a second pass (the steady state is
// what is measured), optionally resizes the window and lets it settle, optionally starts
// a shell command (to hold keys, say) with the window focused,
// then for SECONDS counts the frames and the pixels the program sends (the raw damage
// rectangles of its window; a frame is a burst of them), and reads the CPU time of the
// program and of the X server (their threads' schedstat). Then it reads the program's peak
// resident memory (VmHWM) and closes it the way a window manager does (WM_DELETE_WINDOW).
// Prints, one figure a line:
//   first_damage_ms, first_frame_ms (both from the fork), frames, seconds, fps,
//   cpu_percent and xserver_cpu_percent (of one core), pixels_per_frame,
//   rectangles_per_frame, vmhwm_kib, exit_code
// Usage: program_watch [--xserver PID] [--resize WxH] [--during COMMAND] TITLE SECONDS
//        PROGRAM [ARGUMENT...]
#include "program_watch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Options {
    pid_t xserver = 0;
    int width = 0; // resize to width x height when nonzero
    int height = 0;
    const char* during = nullptr;
    std::string title;
    double seconds = 0.0;
    char** program = nullptr;
};

struct Watch {
    long long fork_ns = 0;
    long long first_damage = -1;
    long long first_frame = -1;
    long long start = 0; // the measurement, from start to end
    long long end = 0;
    long frames = 0;
    long pixel_frames = 0; // the frames count_pixels saw
    long long pixels = 0;
    long rectangles = 0;
    double cpu = 0.0;
    double xserver_cpu = 0.0;
};

constexpr long long kFrameGap = 4'000'000; // damage this long after the last starts a frame

pid_t start_program(char** argv)
{
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[0], argv);
        std::perror("program_watch: exec");
        _exit(127);
    }
    return child;
}

// Runs the command in a process group of its own, so that all it starts can be stopped.
pid_t start_command(const char* command)
{
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        execl("/bin/sh", "sh", "-c", command, static_cast<char*>(nullptr));
        _exit(127);
    }
    setpgid(child, child);
    return child;
}

void stop_command(pid_t group)
{
    kill(-group, SIGTERM);
    waitpid(group, nullptr, 0);
}

// The next damage event before the deadline, other events passed over; false at the deadline.
bool next_damage(Display* display, int damage_event, long long deadline, XEvent& event)
{
    while (wait_event(display, deadline)) {
        XNextEvent(display, &event);
        if (event.type == damage_event + XDamageNotify) {
            return true;
        }
    }
    return false;
}

// Waits for the first damage on the window that leaves it showing a picture.
bool wait_for_picture(Display* display, Window window, int damage_event, Damage damage, Watch& w)
{
    const long long give_up = now_ns() + 10'000'000'000LL;
    if (shows_picture(display, window)) { // presented before the damage object existed
        w.first_frame = now_ns();
        return true;
    }
    XEvent event;
    while (next_damage(display, damage_event, give_up, event)) {
        XDamageSubtract(display, damage, None, None);
        const long long at = now_ns();
        w.first_damage = w.first_damage < 0 ? at : w.first_damage;
        if (shows_picture(display, window)) {
            w.first_frame = at;
            return true;
        }
    }
    return false;
}

// Takes the events waiting until the deadline, without counting them.
void drain_until(Display* display, long long deadline)
{
    while (wait_event(display, deadline)) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

// Over the seconds asked for: the frames and the CPU time of the program and the X server,
// with one damage event per frame (taken back at once), which costs both least.
void count_frames(Display* display, Window window, int damage_event, const Options& o, pid_t pid,
                  Watch& w)
{
    const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
    w.start = now_ns();
    w.end = w.start + static_cast<long long>(o.seconds * 1e9);
    const double cpu = cpu_seconds(pid);
    const double xserver = o.xserver > 0 ? cpu_seconds(o.xserver) : 0.0;
    long long last = 0;
    XEvent event;
    while (next_damage(display, damage_event, w.end, event)) {
        XDamageSubtract(display, damage, None, None);
        const long long at = now_ns();
        w.frames += at - last > kFrameGap ? 1 : 0;
        last = at;
    }
    w.cpu = cpu_seconds(pid) - cpu;
    w.xserver_cpu = o.xserver > 0 ? cpu_seconds(o.xserver) - xserver : -1.0;
    XDamageDestroy(display, damage);
}

// Then, for two seconds, every rectangle the program sends, as raw damage: an event per
// rectangle, which makes the X server (and so the program) work more, hence apart.
void count_pixels(Display* display, Window window, int damage_event, Watch& w)
{
    const Damage damage = XDamageCreate(display, window, XDamageReportRawRectangles);
    XSync(display, False);
    drain_until(display, now_ns() + 100'000'000LL); // a new damage object reports it all first
    const long long end = now_ns() + 2'000'000'000LL;
    long long last = 0;
    XEvent event;
    while (next_damage(display, damage_event, end, event)) {
        const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
        const long long at = now_ns();
        w.pixel_frames += at - last > kFrameGap ? 1 : 0;
        last = at;
        w.pixels += static_cast<long long>(notify.area.width) * notify.area.height;
        ++w.rectangles;
    }
    XDamageDestroy(display, damage);
}

// Closes the window as a window manager does and waits up to 5 s for the exit code.
int close_program(Display* display, Window window, pid_t pid)
{
    send_close(display, window);
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

void report(const Watch& w, long hwm, int exit_code)
{
    const auto since_fork = [&](long long t) {
        return t < 0 ? -1.0 : static_cast<double>(t - w.fork_ns) / 1e6;
    };
    const double seconds = static_cast<double>(w.end - w.start) / 1e9;
    const double frames = w.pixel_frames > 0 ? static_cast<double>(w.pixel_frames) : 1.0;
    std::printf("first_damage_ms %.1f\n",
                since_fork(w.first_damage < 0 ? w.first_frame : w.first_damage));
    std::printf("first_frame_ms %.1f\n", since_fork(w.first_frame));
    std::printf("frames %ld\nseconds %.3f\nfps %.2f\n", w.frames, seconds,
                static_cast<double>(w.frames) / seconds);
    std::printf("cpu_percent %.2f\n", 100.0 * w.cpu / seconds);
    std::printf("xserver_cpu_percent %.2f\n",
                w.xserver_cpu < 0.0 ? -1.0 : 100.0 * w.xserver_cpu / seconds);
    std::printf("pixels_per_frame %.0f\nrectangles_per_frame %.2f\n",
                static_cast<double>(w.pixels) / frames, static_cast<double>(w.rectangles) / frames);
    std::printf("vmhwm_kib %ld\nexit_code %d\n", hwm, exit_code);
}

bool parse(int argc, char** argv, Options& o)
{
    int i = 1;
    for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
        if (std::strcmp(argv[i], "--xserver") == 0) {
            o.xserver = static_cast<pid_t>(std::atol(argv[i + 1]));
        } else if (std::strcmp(argv[i], "--resize") == 0) {
            if (std::sscanf(argv[i + 1], "%dx%d", &o.width, &o.height) != 2) {
                return false;
            }
        } else if (std::strcmp(argv[i], "--during") == 0) {
            o.during = argv[i + 1];
        } else {
            return false;
        }
    }
    if (argc - i < 3) {
        return false;
    }
    o.title = argv[i];
    o.seconds = std::atof(argv[i + 1]);
    o.program = argv + i + 2;
    return true;
}

// From the first picture: the resize and the command asked for, then the count.
bool watch(Display* display, Window window, int damage_event, const Options& o, pid_t pid, Watch& w)
{
    const Damage first = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
    const bool shown = wait_for_picture(display, window, damage_event, first, w);
    XDamageDestroy(display, first);
    if (!shown) {
        return false;
    }
    drain_until(display, now_ns() + 1'000'000'000LL); // past the first frames' page faults
    if (o.width > 0) {
        XResizeWindow(display, window, static_cast<unsigned>(o.width),
                      static_cast<unsigned>(o.height));
        XSync(display, False);
        drain_until(display, now_ns() + 1'000'000'000LL); // the program follows the new size
    }
    pid_t command = 0;
    if (o.during != nullptr) {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XSync(display, False);
        command = start_command(o.during);
        drain_until(display, now_ns() + 500'000'000LL);
    }
    count_frames(display, window, damage_event, o, pid, w);
    count_pixels(display, window, damage_event, w);
    if (command > 0) {
        stop_command(command);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: program_watch [--xserver PID] [--resize WxH] "
                             "[--during COMMAND] TITLE SECONDS PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    int damage_event = 0;
    int damage_error = 0;
    if (display == nullptr || !XDamageQueryExtension(display, &damage_event, &damage_error)) {
        std::fprintf(stderr, "program_watch: no X display with the DAMAGE extension\n");
        return 1;
    }
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    XSetErrorHandler(ignore_errors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    Watch w;
    w.fork_ns = now_ns();
    const pid_t pid = start_program(o.program);
    const Window window = wait_for_window(display, o.title, pid);
    if (window == 0 || !watch(display, window, damage_event, o, pid, w)) {
        std::fprintf(stderr, "program_watch: no frame from \"%s\"\n", o.title.c_str());
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return 1;
    }
    const long hwm = peak_resident_kib(pid);
    report(w, hwm, close_program(display, window, pid));
    XCloseDisplay(display);
    return 0;
}
