// The command line of the frame capture: how many frames to draw, the keys to press and
// the client sizes to set before given frames, and which frames to write.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

struct ClientSize {
    int width;
    int height;
};

struct CaptureOptions {
    int frames = 1;
    std::map<int, std::vector<int>> keys; // frame -> SDL scancodes pressed before it, in order
    std::map<int, ClientSize> resizes;    // frame -> client size set before it
    std::set<int> writes;                 // frames to write; empty means the last
    bool allFrames = false;               // --write all
    bool presented = false;               // also write the image as presented
    std::string outputDirectory = ".";
};

inline constexpr int kMaxCaptureFrames = 10'000'000;

// Parses the arguments after the program name. On failure returns false with `error`
// saying which argument is wrong and why.
bool parse_capture_options(const std::vector<std::string>& arguments, CaptureOptions& options,
                           std::string& error);

// Whether frame (1-based) is to be written.
bool writes_frame(const CaptureOptions& options, int frame);

extern const char* const kCaptureUsage;
