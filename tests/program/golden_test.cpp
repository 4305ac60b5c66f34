// Golden frames: the capture's output compared pixel for pixel with the kept images.
// Each run draws into a directory of its own under the build tree, removed when all match;
// on a mismatch the capture's image and a difference mask stay there, and the failure
// says how many pixels differ, where, and how to renew the frames.
#include "capture/capture.h"
#include "capture/png_io.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

// Declared outside the unnamed namespace, since inside it this would name a different function,
// local to this file.
void reset_scene_state();

namespace {

namespace fs = std::filesystem;

// One line of cases.txt: the name picks the golden image, the frame says which captured image to
// compare, and the arguments go to the capture's parser.
struct GoldenCase {
    std::string name;
    int frame;
    std::vector<std::string> arguments;
};

// A line such as "home 3 --frames 3" gives the name home, frame 3 and two arguments. Words are
// split at white space, so an argument cannot contain any. If the file cannot be opened the list
// is empty, which the count in the test catches.
std::vector<GoldenCase> read_cases()
{
    std::vector<GoldenCase> cases;
    std::ifstream file(fs::path(GOLDEN_DIR) / "cases.txt");
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream words(line);
        GoldenCase golden;
        words >> golden.name >> golden.frame;
        for (std::string word; words >> word;) {
            golden.arguments.push_back(word);
        }
        cases.push_back(golden);
    }
    return cases;
}

// Every differing pixel white, the rest black.
Image difference(const Image& a, const Image& b)
{
    Image mask = a;
    for (std::size_t i = 0; i < mask.pixels.size(); ++i) {
        // A pixel beyond the end of b counts as different.
        mask.pixels[i] = i < b.pixels.size() && a.pixels[i] == b.pixels[i] ? 0 : 0xFFFFFF;
    }
    return mask;
}

// How many pixels of two images of one size differ, and the box around them.
struct Differing {
    long count = 0;
    int left = 0, top = 0, right = -1, bottom = -1;
};

Differing differing(const Image& a, const Image& b)
{
    Differing d;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.at(x, y) == b.at(x, y)) {
                continue;
            }
            d.left = d.count == 0 ? x : std::min(d.left, x);
            d.top = d.count == 0 ? y : d.top;
            d.right = std::max(d.right, x);
            d.bottom = y;
            ++d.count;
        }
    }
    return d;
}

constexpr const char* kRenew = "After a deliberate change to the picture, renew the golden frames "
                               "with bash scripts/update-golden.sh and look at each new image "
                               "before committing it.";

// Compares the capture's image with the golden one; on a mismatch keeps the capture's
// image and a difference mask in `kept` and says, once, what differs and where.
bool expect_same_image(const fs::path& actualPath, const fs::path& goldenPath, const fs::path& kept)
{
    Image actual;
    Image golden;
    std::string error;
    EXPECT_TRUE(read_png(actualPath.string(), actual, error)) << error;
    if (!read_png(goldenPath.string(), golden, error)) {
        ADD_FAILURE() << error << "\n(make it with bash scripts/update-golden.sh)";
        return false;
    }
    if (actual == golden) {
        return true;
    }
    const std::string name = goldenPath.filename().string();
    const fs::path keptImage = kept / name;
    fs::copy_file(actualPath, keptImage, fs::copy_options::overwrite_existing);
    if (actual.width != golden.width || actual.height != golden.height) {
        ADD_FAILURE() << goldenPath.lexically_normal().string() << " is " << golden.width << " x "
                      << golden.height << ", the capture's frame " << actual.width << " x "
                      << actual.height << " (kept as " << keptImage.string() << ").\n"
                      << kRenew;
        return false;
    }
    const fs::path mask = kept / ("diff-" + name);
    write_png(mask.string(), difference(actual, golden), error);
    const Differing d = differing(actual, golden);
    ADD_FAILURE() << goldenPath.lexically_normal().string() << ": " << d.count << " of "
                  << actual.pixels.size() << " pixels differ from the capture's frame, within x "
                  << d.left << ".." << d.right << ", y " << d.top << ".." << d.bottom
                  << ".\n  the capture's frame: " << keptImage.string()
                  << "\n  the differing pixels (white): " << mask.string() << "\n"
                  << kRenew;
    return false;
}

// A directory of this run's own under the build tree (the test's working directory), so
// that runs side by side never read each other's frames.
fs::path make_run_directory()
{
    std::string pattern = (fs::current_path() / "golden-run.XXXXXX").string();
    return mkdtemp(pattern.data()) != nullptr ? fs::path(pattern) : fs::path();
}

} // namespace

TEST(GoldenFrames, CaptureDrawsTheKeptFrames)
{
    const std::vector<GoldenCase> cases = read_cases();
    ASSERT_EQ(cases.size(), 4u);
    const fs::path run = make_run_directory();
    ASSERT_FALSE(run.empty()) << "cannot make a directory in " << fs::current_path().string();
    bool same = true;
    for (const GoldenCase& golden : cases) {
        SCOPED_TRACE(golden.name);
        const fs::path out = run / golden.name;
        std::vector<std::string> arguments = golden.arguments;
        arguments.insert(arguments.end(), {"--out", out.string()});
        CaptureOptions options;
        std::string error;
        ASSERT_TRUE(parse_capture_options(arguments, options, error)) << error;
        reset_scene_state();
        ASSERT_EQ(run_capture(options, error), 0) << error;

        char frame[32];
        std::snprintf(frame, sizeof frame, "frame-%04d", golden.frame);
        same = expect_same_image(out / (std::string(frame) + ".png"),
                                 fs::path(GOLDEN_DIR) / (golden.name + ".png"), run) &&
               same;
        if (options.presented) {
            same =
                expect_same_image(out / (std::string(frame) + "-presented.png"),
                                  fs::path(GOLDEN_DIR) / (golden.name + "-presented.png"), run) &&
                same;
        }
    }
    if (same) {
        fs::remove_all(run); // a failure keeps the frames for a look
    }
}
