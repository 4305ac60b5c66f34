// Golden frames: the capture's output compared pixel for pixel with the kept images.
// On a mismatch the actual image and a difference mask are written beside the build.
#include "capture/capture.h"
#include "capture/png_io.h"

#include <gtest/gtest.h>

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

// Returns void because the ASSERT macros need it. They leave only this function, so the caller
// carries on with its next comparison.
void expect_same_image(const fs::path& actualPath, const fs::path& goldenPath)
{
    Image actual;
    Image golden;
    std::string error;
    ASSERT_TRUE(read_png(actualPath.string(), actual, error)) << error;
    ASSERT_TRUE(read_png(goldenPath.string(), golden, error))
        << error << "\n(make it with scripts/update-golden.sh)";
    if (actual == golden) {
        return;
    }
    const fs::path failures = fs::current_path() / "golden-failures";
    fs::create_directories(failures);
    const fs::path kept = failures / goldenPath.filename();
    // Without overwriting, a copy kept from an earlier run would make this throw.
    fs::copy_file(actualPath, kept, fs::copy_options::overwrite_existing);
    // Pixels are compared by index, which lines up only when both images have the same size.
    if (actual.width == golden.width && actual.height == golden.height) {
        write_png((failures / ("diff-" + goldenPath.filename().string())).string(),
                  difference(actual, golden), error);
    }
    ADD_FAILURE() << goldenPath << " differs; the actual image is " << kept;
}

} // namespace

TEST(GoldenFrames, CaptureDrawsTheKeptFrames)
{
    const std::vector<GoldenCase> cases = read_cases();
    // This number has to follow cases.txt when a case is added or removed.
    ASSERT_EQ(cases.size(), 4u);
    for (const GoldenCase& golden : cases) {
        SCOPED_TRACE(golden.name);
        const fs::path out = fs::path(testing::TempDir()) / ("golden-" + golden.name);
        std::vector<std::string> arguments = golden.arguments;
        arguments.insert(arguments.end(), {"--out", out.string()});
        CaptureOptions options;
        std::string error;
        ASSERT_TRUE(parse_capture_options(arguments, options, error)) << error;
        // The cases share one process, so each must start from the same scene state and not from
        // what the previous capture left.
        reset_scene_state();
        ASSERT_EQ(run_capture(options, error), 0) << error;

        char frame[32];
        // Pads the number to four digits: frame 7 becomes frame-0007.
        std::snprintf(frame, sizeof frame, "frame-%04d", golden.frame);
        expect_same_image(out / (std::string(frame) + ".png"),
                          fs::path(GOLDEN_DIR) / (golden.name + ".png"));
        if (options.presented) {
            expect_same_image(out / (std::string(frame) + "-presented.png"),
                              fs::path(GOLDEN_DIR) / (golden.name + "-presented.png"));
        }
    }
}
