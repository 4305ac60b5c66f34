// x11probe: the end-to-end tests' window of the X server and its pictures. Prints
// `name value...` lines for the shell to read; exits 0 when the command did what it
// was asked, 1 when not, 2 on a usage error. `grid` exits 0 when the grids match, 1 when
// they differ and 2 when the pictures cannot be compared (unreadable, of other sizes,
// or with too little grid), so that no failure to read passes for a different view.
#include "picture.h"
#include "x11_session.h"
#include "x11_wait.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <signal.h>
#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

// Each command is a row of main's table. main finds the row by the first word, checks how many
// words follow it and calls the row's function with those words. Commands on one window go through
// with_window, which opens an X session, runs the command's lambda and turns its bool and error
// text into an exit code; the picture commands work on PNG files without a session. Results go to
// stdout, errors and this text to stderr, so a script can capture one without the other. A changed
// argument means changing this text, the row's counts and the function's own checks together.
const char* const kUsage =
    "usage: x11probe geometry WINDOW      client size and position, frame extents, outer size\n"
    "       x11probe shot WINDOW FILE [--outer]\n"
    "                                     the client area's pixels (or the frame's) as a PNG\n"
    "       x11probe close WINDOW         WM_DELETE_WINDOW, as a window manager sends it\n"
    "       x11probe icon WINDOW FILE     whether the window's icon of FILE's size is FILE\n"
    "       x11probe close-then-signal WINDOW PID SIGNAL MS\n"
    "                                     close, then signal number SIGNAL to PID the moment\n"
    "                                     the window is destroyed (waiting up to MS for it;\n"
    "                                     0: the moment the close is delivered), if PID runs\n"
    "       x11probe maximize WINDOW on|off\n"
    "                                     asks the window manager to maximise it, or not\n"
    "       x11probe keys WINDOW MS       counts the key presses the window is sent\n"
    "       x11probe wait-wm MS           waits for a window manager\n"
    "       x11probe hold-maps MS         a window manager that maps nothing, for MS\n"
    "       x11probe no-extents-wm MS [SIGNAL [map|state]]\n"
    "                                     a window manager that never sets _NET_FRAME_EXTENTS,\n"
    "                                     for MS; with SIGNAL, sent to the first window's\n"
    "                                     process right after its map (or when it first asks\n"
    "                                     for a new state), until that process ends\n"
    "       x11probe first-picture WINDOW FILE restore|uncover [+MS]|resize W H [+MS]\n"
    "                                     the event (MS after the end of a present), then the\n"
    "                                     first picture presented after it\n"
    "       x11probe crop FILE X Y W H OUT\n"
    "                                     the W x H part of a picture at (X, Y) as OUT\n"
    "       x11probe stats FILE           pixels of the grid's and the letter's colours\n"
    "       x11probe grid A B [DIFF]      whether two pictures show the same grid\n"
    "       x11probe grid --stretch A B [DIFF]\n"
    "                                     the same, B first stretched to A's size\n"
    "                                     with linear filtering, as Present stretches\n";

// Grids agree when at most this fraction of their pixels differ where the letter does
// not cover them: lines at ends of the view and a rounding step here and there.
constexpr double kGridTolerance = 0.01;
// A picture with fewer grid pixels than this shows no grid worth comparing.
constexpr long kLeastGrid = 500;

// Returns the exit code so that a caller can report and leave in one statement. grid does not call
// it, because there 1 already means that the grids differ.
int fail(const std::string& error)
{
    std::fprintf(stderr, "x11probe: %s\n", error.c_str());
    return 1;
}

int cannot_compare(const std::string& error)
{
    std::fprintf(stderr, "x11probe: %s\n", error.c_str());
    return static_cast<int>(GridVerdict::cannot_compare);
}

// Base 0 lets stoul take the prefix into account: "0x1a" gives 26 and "26" gives 26, but "010" is
// octal and gives 8. Comparing `used` with the length rejects trailing text such as "26x". Empty
// or overflowing text throws and becomes false, and 0 is refused because X uses it for no window.
// `window` may have been written even when the result is false.
bool window_id(const std::string& text, unsigned long& window)
{
    try {
        std::size_t used = 0;
        window = std::stoul(text, &used, 0);
        return used == text.size() && window != 0;
    } catch (const std::exception&) {
        return false;
    }
}

// Runs `command` on a session and the window named by the first argument.
int with_window(const Arguments& arguments,
                const std::function<bool(XSession&, unsigned long, std::string&)>& command)
{
    unsigned long window = 0;
    // Indexing without a size check relies on main: the table row of each command that comes here
    // asks for at least one argument.
    if (!window_id(arguments[0], window)) {
        return fail("not a window id: " + arguments[0]);
    }
    std::string error;
    const auto session = XSession::open(error);
    // The order matters: the session is dereferenced only if it opened, and `error` then holds the
    // text of whichever step failed.
    if (!session || !command(*session, window, error)) {
        return fail(error);
    }
    return 0;
}

// Prints nothing unless the whole geometry was read, so a script gets all four lines or none. The
// extents come in the order left, right, top, bottom.
int geometry(const Arguments& arguments)
{
    return with_window(arguments, [](XSession& session, unsigned long window, std::string& error) {
        WindowGeometry g;
        if (!session.geometry(window, g, error)) {
            return false;
        }
        std::printf("client %d %d\nposition %d %d\nextents %ld %ld %ld %ld\nouter %d %d\n", g.width,
                    g.height, g.x, g.y, g.frame_left, g.frame_right, g.frame_top, g.frame_bottom,
                    g.outer_width, g.outer_height);
        return true;
    });
}

int shot(const Arguments& arguments)
{
    return with_window(arguments, [&](XSession& session, unsigned long window, std::string& error) {
        const bool outer = arguments.size() > 2;
        // The option is checked before anything is grabbed. A wrong one travels through `error`,
        // so it exits with 1 and not with the 2 of a usage error.
        if (outer && arguments[2] != "--outer") {
            error = "unknown option " + arguments[2];
            return false;
        }
        Image image;
        // The file is written only after a successful grab, so a failed one leaves an earlier
        // picture at that path as it was.
        return session.grab_client(outer ? session.outer_window(window) : window, image, error) &&
               write_png(arguments[1], image, error);
    });
}

// Whether the window's icon of the picture's size is that picture, pixel for pixel.
int icon(const Arguments& arguments)
{
    return with_window(arguments, [&](XSession& session, unsigned long window, std::string& error) {
        Image expected;
        if (!read_png(arguments[1], expected, error)) {
            return false;
        }
        Image shown;
        bool opaque = false;
        // The icon is asked for by width alone; a different height shows up later, in the
        // comparison of pixel counts.
        if (!session.icon(window, expected.width, shown, opaque, error)) {
            return false;
        }
        long differing = 0;
        // Stops at the shorter of the two pictures, so neither is read past its end when their
        // sizes differ.
        for (std::size_t i = 0; i < shown.pixels.size() && i < expected.pixels.size(); ++i) {
            // Only the low 24 bits count: 0xFF102030 and 0x00102030 are equal here. The separate
            // `opaque` flag covers what the mask drops.
            differing += (shown.pixels[i] & 0xFFFFFF) != (expected.pixels[i] & 0xFFFFFF) ? 1 : 0;
        }
        // Printed before the verdict, so that a failing run still shows by how much the icon
        // differs.
        std::printf("icon %d %d\ndiffering %ld\nopaque %d\n", shown.width, shown.height, differing,
                    opaque ? 1 : 0);
        // The size test is needed beside the count: an icon that matches the first half of the
        // picture and then ends would have no differing pixels.
        if (differing != 0 || !opaque || shown.pixels.size() != expected.pixels.size()) {
            error = "the window's icon is not " + arguments[1];
            return false;
        }
        return true;
    });
}

int close(const Arguments& arguments)
{
    return with_window(arguments, [](XSession& session, unsigned long window, std::string& error) {
        return session.request_close(window, error);
    });
}

// The signal follows the window's end by as little as this process can make it, so that
// it reaches a program that is shutting down rather than one that is gone; or, with no
// time to wait, the close request's delivery, so that it reaches a program that has a
// close to read. Prints `signalled yes` when the program still ran at that moment,
// `signalled no` when not.
int close_then_signal(const Arguments& arguments)
{
    // The numbers are read before the session opens, so text that is no number throws to main
    // before any close request is sent.
    const auto pid = static_cast<pid_t>(std::stol(arguments[1]));
    const int signal = std::stoi(arguments[2]);
    const int timeout_ms = std::stoi(arguments[3]);
    return with_window(arguments, [&](XSession& session, unsigned long window, std::string& error) {
        // With MS 0 only the close request is made; with 500 the call also waits up to 500 ms for
        // the window's end. If either fails, no signal is sent.
        if (timeout_ms == 0 ? !session.request_close(window, error)
                            : !session.close_and_await_destroy(window, timeout_ms, error)) {
            return false;
        }
        // Asked as late as possible, right before kill. A process that is already gone is a
        // result, not an error: it prints `signalled no` and exits 0. One that disappears between
        // this check and kill makes kill fail, and the command exits 1.
        const bool runs = probe::process_runs(pid);
        if (runs && kill(pid, signal) != 0) {
            error = "cannot signal process " + std::to_string(pid) + ": " + std::strerror(errno);
            return false;
        }
        std::printf("signalled %s\n", runs ? "yes" : "no");
        return true;
    });
}

int maximize(const Arguments& arguments)
{
    // Checked here because with_window can only answer 0 or 1, while a wrong word is a usage error
    // and must give 2.
    if (arguments[1] != "on" && arguments[1] != "off") {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const bool maximized = arguments[1] == "on";
    return with_window(arguments, [&](XSession& session, unsigned long window, std::string& error) {
        return session.request_maximized(window, maximized, error);
    });
}

// A count of zero presses still exits 0; the caller judges the numbers. Only a failed count gives
// 1.
int keys(const Arguments& arguments)
{
    const int timeout_ms = std::stoi(arguments[1]);
    return with_window(arguments, [&](XSession& session, unsigned long window, std::string& error) {
        KeyCount count;
        if (!session.count_key_presses(window, timeout_ms, count, error)) {
            return false;
        }
        std::printf("presses %ld\nreleased %s\n", count.presses, count.released ? "yes" : "no");
        return true;
    });
}

// Opens its own session, since with_window would take the first argument, here a time, for a
// window id.
int wait_wm(const Arguments& arguments)
{
    std::string error;
    const auto session = XSession::open(error);
    if (!session || !session->wait_for_window_manager(std::stoi(arguments[0]), error)) {
        return fail(error);
    }
    return 0;
}

int hold_maps(const Arguments& arguments)
{
    std::string error;
    const auto session = XSession::open(error);
    if (!session || !session->hold_maps(std::stoi(arguments[0]), error)) {
        return fail(error);
    }
    return 0;
}

int no_extents_wm(const Arguments& arguments)
{
    // 0 stands for no signal. `no-extents-wm 5000` passes on 0 and `map`; `no-extents-wm 5000 15
    // state` passes on 15 and `state_change`.
    const int signal = arguments.size() > 1 ? std::stoi(arguments[1]) : 0;
    XSession::SignalAt signal_at = XSession::SignalAt::map;
    if (arguments.size() > 2) {
        if (arguments[2] != "map" && arguments[2] != "state") {
            std::fputs(kUsage, stderr);
            return 2;
        }
        signal_at =
            arguments[2] == "map" ? XSession::SignalAt::map : XSession::SignalAt::state_change;
    }
    std::string error;
    const auto session = XSession::open(error);
    if (!session ||
        !session->manage_without_extents(std::stoi(arguments[0]), signal, signal_at, error)) {
        return fail(error);
    }
    return 0;
}

int first_picture(const Arguments& arguments)
{
    const std::map<std::string, WindowEvent> events = {{"restore", WindowEvent::restore},
                                                       {"uncover", WindowEvent::uncover},
                                                       {"resize", WindowEvent::resize}};
    const auto event = events.find(arguments[2]);
    const bool sized = event != events.end() && event->second == WindowEvent::resize;
    // The number of words without a delay: WINDOW FILE resize W H makes five, WINDOW FILE restore
    // makes three. A delay adds one, so `resize 640 480 +50` comes with six.
    const std::size_t plain = sized ? 5U : 3U;
    const bool delayed = arguments.size() == plain + 1 && arguments.back().size() > 1 &&
                         arguments.back()[0] == '+' && event->second != WindowEvent::restore;
    if (event == events.end() || (arguments.size() != plain && !delayed)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Words 3 and 4 exist here, because the check above let a resize through only with five words
    // or six.
    const int width = sized ? std::stoi(arguments[3]) : 0;
    const int height = sized ? std::stoi(arguments[4]) : 0;
    // Drops the plus sign before reading the number: "+50" gives 50.
    const int delay_ms = delayed ? std::stoi(arguments.back().substr(1)) : 0;
    return with_window(arguments, [&](XSession& session, unsigned long window, std::string& error) {
        FirstPicture picture;
        if (!session.first_picture(window, event->second, width, height, delay_ms, picture,
                                   error) ||
            !write_png(arguments[1], picture.image, error)) {
            return false;
        }
        // Reached only once the PNG is written, so printed times mean that the picture they
        // describe is on disk.
        std::printf("after %.1f\nburst %.1f\ngap %.1f\nsize %d %d\n", picture.after_ms,
                    picture.burst_ms, picture.gap_ms, picture.image.width, picture.image.height);
        return true;
    });
}

int crop(const Arguments& arguments)
{
    Image image;
    std::string error;
    if (!read_png(arguments[0], image, error)) {
        return fail(error);
    }
    const int x = std::stoi(arguments[1]);
    const int y = std::stoi(arguments[2]);
    const int width = std::stoi(arguments[3]);
    const int height = std::stoi(arguments[4]);
    // Keeps the row copy below inside the picture. Touching the edge is allowed: in a picture 100
    // wide, x 90 with width 10 passes and width 11 does not.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > image.width ||
        y + height > image.height) {
        return fail("the part lies outside the " + std::to_string(image.width) + "x" +
                    std::to_string(image.height) + " picture");
    }
    Image part;
    part.width = width;
    part.height = height;
    for (int row = y; row < y + height; ++row) {
        // Pixels lie row after row, so row 3 and x 5 of a picture 200 wide start at 3 * 200 + 5 =
        // 605. The cast makes the product wider than int where ptrdiff_t is.
        const auto begin =
            image.pixels.begin() + static_cast<std::ptrdiff_t>(row) * image.width + x;
        part.pixels.insert(part.pixels.end(), begin, begin + width);
    }
    return write_png(arguments[5], part, error) ? 0 : fail(error);
}

// Sets no limits of its own: any picture that can be read exits 0, and the caller judges the
// counts.
int stats(const Arguments& arguments)
{
    Image image;
    std::string error;
    if (!read_png(arguments[0], image, error)) {
        return fail(error);
    }
    const PictureStats s = picture_stats(image);
    std::printf("size %d %d\n", image.width, image.height);
    print_area("green", s.green);
    print_area("yellow", s.yellow);
    print_area("red", s.red);
    std::printf("other %ld\n", s.other);
    std::printf("blended %ld\n", s.blended);
    return 0;
}

int grid(const Arguments& given)
{
    Arguments arguments = given;
    const bool stretch = arguments[0] == "--stretch";
    if (stretch) {
        // Removing the option leaves A, B and DIFF at 0, 1 and 2 in both forms.
        arguments.erase(arguments.begin());
    }
    Image a;
    Image b;
    std::string error;
    // main counts the option as an argument, so `grid --stretch A` passes its minimum of two and
    // is caught here with one picture left.
    if (arguments.size() < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (!read_png(arguments[0], a, error) || !read_png(arguments[1], b, error)) {
        return cannot_compare(error);
    }
    // Must come before the size check, which would otherwise refuse the very pictures this form is
    // for.
    if (stretch) {
        b = stretch_linear(b, a.width, a.height);
    }
    if (a.width != b.width || a.height != b.height) {
        return cannot_compare("the pictures differ in size: " + std::to_string(a.width) + "x" +
                              std::to_string(a.height) + " and " + std::to_string(b.width) + "x" +
                              std::to_string(b.height));
    }
    const GridComparison c = compare_grid(a, b);
    std::printf("green %ld %ld\nhidden %ld\ndiffering %ld\n", c.green_a, c.green_b, c.hidden,
                c.differing);
    print_area("differing-within", c.where);
    // Written before the verdict, so DIFF exists whatever the verdict is. If it cannot be written,
    // the command gives no verdict.
    if (arguments.size() > 2 && !write_png(arguments[2], grid_difference(a, b), error)) {
        return cannot_compare(error);
    }
    const GridVerdict verdict =
        grid_verdict(c.green_a, c.green_b, c.differing, kLeastGrid, kGridTolerance);
    if (verdict == GridVerdict::cannot_compare) {
        return cannot_compare("too little grid to compare (fewer than " +
                              std::to_string(kLeastGrid) + " pixels in a picture)");
    }
    // The enum's value is the exit code, so renumbering GridVerdict would change what scripts see.
    return static_cast<int>(verdict);
}

// `least` and `most` count the words after the command's name, both inclusive. The functions index
// their first `least` arguments unchecked, so lowering it needs a check in the function.
struct Command {
    std::size_t least;
    std::size_t most;
    int (*run)(const Arguments&);
};

} // namespace

int main(int argc, char** argv)
{
    // The counts are only outer limits where forms differ: first-picture takes 3 words for a plain
    // restore and 6 for a delayed resize, and checks the cases between itself.
    const std::map<std::string, Command> commands = {
        {"geometry", {1, 1, geometry}},
        {"shot", {2, 3, shot}},
        {"close", {1, 1, close}},
        {"icon", {2, 2, icon}},
        {"keys", {2, 2, keys}},
        {"wait-wm", {1, 1, wait_wm}},
        {"stats", {1, 1, stats}},
        {"grid", {2, 4, grid}},
        {"hold-maps", {1, 1, hold_maps}},
        {"crop", {6, 6, crop}},
        {"maximize", {2, 2, maximize}},
        {"close-then-signal", {4, 4, close_then_signal}},
        {"no-extents-wm", {1, 3, no_extents_wm}},
        {"first-picture", {3, 6, first_picture}},
    };
    // Skips the program's and the command's names. With no command, argc is 1 and both ends are
    // argv + 1, which gives an empty list.
    const Arguments arguments(argv + (argc > 1 ? 2 : 1), argv + argc);
    const auto found = argc > 1 ? commands.find(argv[1]) : commands.end();
    // The test for end() comes first, since the counts can be read only from a row that was found.
    if (found == commands.end() || arguments.size() < found->second.least ||
        arguments.size() > found->second.most) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The commands call stoi and stol without catching, so "abc" for a number ends up here and
    // exits with 1 (2 for grid) instead of terminating the process.
    try {
        return found->second.run(arguments);
    } catch (const std::exception& e) {
        // A grid that could not be read through is no verdict on it.
        return found->first == "grid" ? cannot_compare(e.what()) : fail(e.what());
    }
}
