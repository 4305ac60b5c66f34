// program_watch: runs a program and watches its window from outside, through the X
// DAMAGE extension, without changing the program. Forks and starts the program, waits
// for its top-level window (found by title), counts the damage events on it (one per
// frame presented) for SECONDS from the first frame that is not all black, reads the
// process's CPU time (/proc/PID/stat utime + stime) over those seconds and its peak
// resident memory (VmHWM in /proc/PID/status) just before closing it the way a window
// manager does (WM_DELETE_WINDOW). Prints, one figure a line:
//   first_damage_ms, first_frame_ms (both from the fork), frames, seconds, fps,
//   cpu_percent (of one core), vmhwm_kib, exit_code
// Usage: program_watch TITLE SECONDS PROGRAM [ARGUMENT...]
#include "program_watch.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Watch {
    long long fork_ns = 0;
    long long first_damage = -1;
    long long first_frame = -1;
    long long end = 0;
    long frames = 0;
    double cpu_at_first = 0.0;
};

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

// Counts frames until the watch ends; false when no frame came at all.
bool count_frames(Display* display, Window window, int damage_event, double seconds, pid_t pid,
                  Watch& w)
{
    const long long give_up = now_ns() + 10'000'000'000LL;
    const auto first_frame = [&](long long at) {
        w.first_frame = at;
        w.end = at + static_cast<long long>(seconds * 1e9);
        w.cpu_at_first = cpu_seconds(pid);
    };
    XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
    if (shows_picture(display, window)) { // presented before the damage object existed
        first_frame(now_ns());
        w.frames = 1;
    }
    while (wait_event(display, w.first_frame < 0 ? give_up : w.end)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != damage_event + XDamageNotify) {
            continue;
        }
        XDamageSubtract(display, reinterpret_cast<XDamageNotifyEvent*>(&event)->damage, None, None);
        const long long at = now_ns();
        w.first_damage = w.first_damage < 0 ? at : w.first_damage;
        if (w.first_frame < 0 && shows_picture(display, window)) {
            first_frame(at);
        }
        w.frames += w.first_frame >= 0 ? 1 : 0;
    }
    return w.first_frame >= 0;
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

void report(const Watch& w, double cpu, long hwm, int exit_code)
{
    const auto since_fork = [&](long long t) {
        return t < 0 ? -1.0 : static_cast<double>(t - w.fork_ns) / 1e6;
    };
    const double seconds = static_cast<double>(w.end - w.first_frame) / 1e9;
    std::printf("first_damage_ms %.1f\n",
                since_fork(w.first_damage < 0 ? w.first_frame : w.first_damage));
    std::printf("first_frame_ms %.1f\n", since_fork(w.first_frame));
    std::printf("frames %ld\nseconds %.3f\nfps %.2f\n", w.frames, seconds,
                static_cast<double>(w.frames) / seconds);
    std::printf("cpu_percent %.2f\nvmhwm_kib %ld\nexit_code %d\n", 100.0 * cpu / seconds, hwm,
                exit_code);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: program_watch TITLE SECONDS PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const std::string title = argv[1];
    const double seconds = std::atof(argv[2]);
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
    const pid_t pid = start_program(argv + 3);
    const Window window = wait_for_window(display, title, pid);
    if (window == 0 || !count_frames(display, window, damage_event, seconds, pid, w)) {
        std::fprintf(stderr, "program_watch: no frame from \"%s\"\n", title.c_str());
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return 1;
    }
    const double cpu = cpu_seconds(pid) - w.cpu_at_first;
    const long hwm = peak_resident_kib(pid);
    report(w, cpu, hwm, close_program(display, window, pid));
    XCloseDisplay(display);
    return 0;
}
