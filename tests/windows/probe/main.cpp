// runtime_picture: the Windows tests' reading of pictures the Windows runtime presented,
// by hue and within one pixel (see runtime_picture.h). Prints `name value...` lines in
// the form x11probe prints them, so the end-to-end tests' shell functions read both.
// Exits 0 when the command did what it was asked, 1 when not, 2 on a usage error; `grid`
// exits as x11probe's does: 0 the grids match, 1 they differ, 2 the pictures cannot be
// compared (unreadable, of other sizes, or with too little grid).
#include "runtime_picture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kUsage = "usage: runtime_picture stats FILE       pixels of each hue\n"
                           "       runtime_picture grid [--stretch] A B [DIFF]\n"
                           "                                      whether two pictures show "
                           "the same grid within one pixel,\n"
                           "                                      B first stretched to A's size "
                           "with --stretch,\n"
                           "                                      with linear filtering as the "
                           "runtime presents\n";

// Grids agree when at most this fraction of their pixels lie more than one pixel from
// the other's where the letter does not cover them: lines at the ends of the view, and
// where the runtime's line rule and filtering round the other way twice.
constexpr double kGridTolerance = 0.01;
// How far the letter's filtered edges reach beyond its own pixels.
constexpr int kLetterMargin = 2;
// A picture with fewer grid pixels than this shows no grid worth comparing.
constexpr long kLeastGrid = 500;

int fail(const std::string& error)
{
    std::fprintf(stderr, "runtime_picture: %s\n", error.c_str());
    return 1;
}

int cannot_compare(const std::string& error)
{
    std::fprintf(stderr, "runtime_picture: %s\n", error.c_str());
    return static_cast<int>(GridVerdict::cannot_compare);
}

int stats(const std::string& path)
{
    Image image;
    std::string error;
    if (!read_png(path, image, error)) {
        return fail(error);
    }
    const HueStats s = hue_stats(image);
    std::printf("size %d %d\n", image.width, image.height);
    print_area("green", s.grid);
    print_area("yellow", s.yellow);
    print_area("red", s.red);
    std::printf("other %ld\n", s.other);
    return 0;
}

int grid(std::vector<std::string> arguments)
{
    const bool stretch = !arguments.empty() && arguments[0] == "--stretch";
    if (stretch) {
        arguments.erase(arguments.begin());
    }
    if (arguments.size() < 2 || arguments.size() > 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    Image a;
    Image b;
    std::string error;
    if (!read_png(arguments[0], a, error) || !read_png(arguments[1], b, error)) {
        return cannot_compare(error);
    }
    if (stretch) {
        b = stretch_linear(b, a.width, a.height);
    }
    if (a.width != b.width || a.height != b.height) {
        return cannot_compare("the pictures differ in size: " + std::to_string(a.width) + "x" +
                              std::to_string(a.height) + " and " + std::to_string(b.width) + "x" +
                              std::to_string(b.height));
    }
    const NearComparison c = compare_grid_near(a, b);
    std::printf("green %ld %ld\nhidden %ld\ndiffering %ld\n", c.grid_a, c.grid_b, c.hidden,
                c.differing);
    if (arguments.size() == 3 && !write_png(arguments[2], near_grid_difference(a, b), error)) {
        return cannot_compare(error);
    }
    const GridVerdict verdict =
        grid_verdict(c.grid_a, c.grid_b, c.differing, kLeastGrid, kGridTolerance);
    if (verdict == GridVerdict::cannot_compare) {
        return cannot_compare("too little grid to compare (fewer than " +
                              std::to_string(kLeastGrid) + " pixels in a picture)");
    }
    return static_cast<int>(verdict);
}

// Exits 0 when nothing differs outside the letters, 1 when something does, 2 when the
// pictures cannot be compared.
int same(const std::string& path_a, const std::string& path_b)
{
    Image a;
    Image b;
    std::string error;
    if (!read_png(path_a, a, error) || !read_png(path_b, b, error)) {
        return cannot_compare(error);
    }
    if (a.width != b.width || a.height != b.height) {
        return cannot_compare("the pictures differ in size");
    }
    const long differing = differing_outside_letter(a, b, kLetterMargin);
    std::printf("differing %ld\n", differing);
    return differing == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + (argc > 1 ? 2 : 1), argv + argc);
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "stats" && arguments.size() == 1) {
            return stats(arguments[0]);
        }
        if (command == "grid") {
            return grid(arguments);
        }
        if (command == "same" && arguments.size() == 2) {
            return same(arguments[0], arguments[1]);
        }
    } catch (const std::exception& e) {
        // A grid that could not be read through is no verdict on it.
        return command == "grid" || command == "same" ? cannot_compare(e.what()) : fail(e.what());
    }
    std::fputs(kUsage, stderr);
    return 2;
}
