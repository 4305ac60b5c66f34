// The capture's command line: what it accepts, and a clear refusal of what it does not.
#include "capture/options.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// Both results come back through references, so a test can look at the options after a success and
// at the error text after a refusal.
bool parse(const std::vector<std::string>& arguments, CaptureOptions& options, std::string& error)
{
    return parse_capture_options(arguments, options, error);
}

} // namespace

// Key frame 2 is named before --frames raises the count from its default of 1, so frame numbers
// can only be checked once all arguments have been read.
TEST(CaptureOptions, ReadsFramesKeysResizesAndWrites)
{
    CaptureOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--keys", "2:up,up,pageup", "--frames", "5", "--resize", "3:1000x500",
                       "--write", "1,5", "--presented", "--out", "shots", "--keys", "2:f12"},
                      options, error))
        << error;
    EXPECT_EQ(options.frames, 5);
    const std::vector<int> keys = {SDL_SCANCODE_UP, SDL_SCANCODE_UP, SDL_SCANCODE_PAGEUP,
                                   SDL_SCANCODE_F12};
    // The two --keys for frame 2 add up in the order given, and the repeated up counts twice. If
    // the frame had no entry, at() would throw and the test would fail.
    EXPECT_EQ(options.keys.at(2), keys);
    EXPECT_EQ(options.resizes.at(3).width, 1000);
    EXPECT_EQ(options.resizes.at(3).height, 500);
    EXPECT_TRUE(options.presented);
    EXPECT_EQ(options.outputDirectory, "shots");
    EXPECT_TRUE(writes_frame(options, 1));
    // An explicit --write list leaves out the frames it does not name.
    EXPECT_FALSE(writes_frame(options, 2));
    EXPECT_TRUE(writes_frame(options, 5));
}

// With three frames only the third is written by default; "all" brings in the second as well.
TEST(CaptureOptions, WritesTheLastFrameUnlessToldOtherwise)
{
    CaptureOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--frames", "3"}, options, error));
    EXPECT_FALSE(writes_frame(options, 2));
    EXPECT_TRUE(writes_frame(options, 3));
    ASSERT_TRUE(parse({"--frames", "3", "--write", "all"}, options, error));
    EXPECT_TRUE(writes_frame(options, 2));
    ASSERT_TRUE(parse({"--keys", "1:up"}, options, error)) << error; // one frame by default
    EXPECT_EQ(options.keys.at(1).size(), 1u);
}

TEST(CaptureOptions, RefusesBadArgumentsWithAReason)
{
    // Some entries are wrong only in relation to the frame count: keys for frame 3 of 2, and
    // writing frame 2 when the default is a single frame.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames", "0"},
        {"--frames", "-3"},
        {"--frames", "12x"},
        {"--frames", "10000001"},
        {"--frames"},
        {"--frames", "2", "--keys", "3:up"},
        {"--keys", "0:up"},
        {"--keys", "1:"},
        {"--keys", "1:up,,down"},
        {"--keys", "1:shift"},
        {"--keys", "up"},
        {"--resize", "1:0x600"},
        {"--resize", "1:800x"},
        {"--resize", "1:800x99999"},
        {"--resize", "1:800*600"},
        {"--write", "2"},
        {"--write", "1,"},
        {"--out", ""},
        {"--bogus"},
    };
    for (const auto& arguments : bad) {
        std::string joined;
        for (const auto& argument : arguments) {
            joined += argument + " ";
        }
        SCOPED_TRACE(joined);
        // Fresh for each case, so that an error text left by an earlier case cannot satisfy the
        // check below.
        CaptureOptions options;
        std::string error;
        EXPECT_FALSE(parse(arguments, options, error));
        EXPECT_FALSE(error.empty());
    }
}
