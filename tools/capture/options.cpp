/*
 * Turns the command line into a CaptureOptions and answers which frames are to be written. Parsing
 * takes two passes: the first settles the frame count, the second reads the other flags and checks
 * their frame numbers against it. The helpers work on views into the argument strings and return
 * only true or false, and the caller builds the message from the flag and its value. After a
 * failure the options may be partly filled, so they are usable only when parsing returned true.
 */
#include "capture/options.h"

#include <SDL.h>

#include <charconv>
#include <string_view>

const char* const kCaptureUsage =
    "usage: capture [--frames N] [--keys FRAME:KEY[,KEY...]]... [--resize FRAME:WIDTHxHEIGHT]...\n"
    "               [--write FRAME[,FRAME...] | --write all] [--presented] [--out DIRECTORY]\n"
    "Draws N frames (default 1) of the demo headless; frame k draws with angle k - 1.\n"
    "  --keys      keys pressed and released before FRAME: up, down, left, right, pageup,\n"
    "              pagedown, home, end, space, escape, a-z, 0-9, f1-f12\n"
    "  --resize    the client size set before FRAME (each side 1 to 16384)\n"
    "  --write     the frames to write (default: the last) as DIRECTORY/frame-NNNN.png,\n"
    "              the 800 x 600 back buffer\n"
    "  --presented also write DIRECTORY/frame-NNNN-presented.png, the image as presented\n"
    "              into the client area\n";

namespace {

// Accepts text only if the whole of it is a number in the range, both ends included: "12" passes,
// while "12a", "" and " 12" fail. A number outside the range is still stored in value, so callers
// must check the result first.
bool parse_int(std::string_view text, int low, int high, int& value)
{
    const char* end = text.data() + text.size();
    const auto [last, status] = std::from_chars(text.data(), end, value);
    return status == std::errc() && last == end && value >= low && value <= high;
}

int scancode_of(std::string_view name)
{
    static const std::map<std::string_view, SDL_Scancode> named = {
        {"up", SDL_SCANCODE_UP},         {"down", SDL_SCANCODE_DOWN},
        {"left", SDL_SCANCODE_LEFT},     {"right", SDL_SCANCODE_RIGHT},
        {"pageup", SDL_SCANCODE_PAGEUP}, {"pagedown", SDL_SCANCODE_PAGEDOWN},
        {"home", SDL_SCANCODE_HOME},     {"end", SDL_SCANCODE_END},
        {"space", SDL_SCANCODE_SPACE},   {"escape", SDL_SCANCODE_ESCAPE},
    };
    // Names match exactly and in lower case; anything unmatched falls through to
    // SDL_SCANCODE_UNKNOWN, which the caller treats as a bad value.
    if (const auto found = named.find(name); found != named.end()) {
        return found->second;
    }
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') {
        return SDL_SCANCODE_A + (name[0] - 'a');
    }
    // SDL numbers the digit keys 1 to 9 in a row and puts 0 after 9, so 0 cannot be reached by
    // subtracting from '1' and has its own case.
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '9') {
        return SDL_SCANCODE_1 + (name[0] - '1');
    }
    if (name == "0") {
        return SDL_SCANCODE_0;
    }
    int number = 0;
    // The length test leaves a lone "f" to the letter case above. For "f12" the text after the f
    // parses as 12, giving SDL_SCANCODE_F1 + 11; "f13" is out of range and stays unknown.
    if (name.size() >= 2 && name[0] == 'f' && parse_int(name.substr(1), 1, 12, number)) {
        return SDL_SCANCODE_F1 + (number - 1);
    }
    return SDL_SCANCODE_UNKNOWN;
}

// Splits "FRAME:REST" and checks the frame number.
bool split_frame(std::string_view text, int frames, int& frame, std::string_view& rest)
{
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    // For "12:up,down" the frame text is "12" and rest is "up,down". Rest may be empty, which each
    // caller has to reject in its own way.
    rest = text.substr(colon + 1);
    return parse_int(text.substr(0, colon), 1, frames, frame);
}

bool parse_keys(std::string_view text, int frames, CaptureOptions& options)
{
    int frame = 0;
    std::string_view names;
    if (!split_frame(text, frames, frame, names) || names.empty()) {
        return false;
    }
    // A second --keys for the same frame adds to this list instead of replacing it, so presses
    // keep the order of the command line.
    std::vector<int>& pressed = options.keys[frame];
    while (true) {
        const auto comma = names.find(',');
        // With no comma left, the length is npos and substr takes all that remains. A doubled or
        // trailing comma, as in "up,", yields an empty name, which is unknown and fails the whole
        // value.
        const int scancode = scancode_of(names.substr(0, comma));
        if (scancode == SDL_SCANCODE_UNKNOWN) {
            return false;
        }
        pressed.push_back(scancode);
        if (comma == std::string_view::npos) {
            return true;
        }
        names.remove_prefix(comma + 1);
    }
}

bool parse_resize(std::string_view text, int frames, CaptureOptions& options)
{
    int frame = 0;
    std::string_view size;
    if (!split_frame(text, frames, frame, size)) {
        return false;
    }
    const auto cross = size.find('x');
    ClientSize client{};
    // For "3:1024x768" the size part splits at the x into 1024 and 768. An empty side fails in
    // parse_int, so "3:" and "3:1024x" are both refused.
    if (cross == std::string_view::npos ||
        !parse_int(size.substr(0, cross), 1, 16384, client.width) ||
        !parse_int(size.substr(cross + 1), 1, 16384, client.height)) {
        return false;
    }
    // Unlike keys, a later resize for the same frame replaces the earlier one.
    options.resizes[frame] = client;
    return true;
}

bool parse_writes(std::string_view text, int frames, CaptureOptions& options)
{
    // The word is recognised only as the whole value; in a list such as "1,all" it fails as a
    // number.
    if (text == "all") {
        options.allFrames = true;
        return true;
    }
    while (true) {
        const auto comma = text.find(',');
        int frame = 0;
        if (!parse_int(text.substr(0, comma), 1, frames, frame)) {
            return false;
        }
        // Repeated frames collapse in the set, and several --write flags add up.
        options.writes.insert(frame);
        if (comma == std::string_view::npos) {
            return true;
        }
        text.remove_prefix(comma + 1);
    }
}

} // namespace

bool parse_capture_options(const std::vector<std::string>& arguments, CaptureOptions& options,
                           std::string& error)
{
    options = CaptureOptions{};
    // The frame count bounds every other frame number, so it is read first.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
        // Each --frames is checked here and the last one wins. A --frames with no value after it
        // is outside this loop's bound and is reported by the second pass.
        if (arguments[i] == "--frames" &&
            !parse_int(arguments[i + 1], 1, kMaxCaptureFrames, options.frames)) {
            error =
                "--frames takes a whole number from 1 to 10000000, not '" + arguments[i + 1] + "'";
            return false;
        }
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        if (flag == "--presented") {
            options.presented = true;
            continue;
        }
        if (flag != "--frames" && flag != "--keys" && flag != "--resize" && flag != "--write" &&
            flag != "--out") {
            error = "unknown argument '" + flag + "'";
            return false;
        }
        if (i + 1 == arguments.size()) {
            error = flag + " needs a value";
            return false;
        }
        // Taking the value also moves the index past it, so it is never read as a flag. For
        // --frames nothing more is done, since the first pass has already stored the number.
        const std::string& value = arguments[++i];
        const int frames = options.frames;
        bool good = true;
        if (flag == "--keys") {
            good = parse_keys(value, frames, options);
        } else if (flag == "--resize") {
            good = parse_resize(value, frames, options);
        } else if (flag == "--write") {
            good = parse_writes(value, frames, options);
        } else if (flag == "--out") {
            good = !value.empty();
            options.outputDirectory = value;
        }
        if (!good) {
            error = "bad value '" + value + "' for " + flag + " (frame numbers run from 1 to " +
                    std::to_string(frames) + ")";
            return false;
        }
    }
    return true;
}

bool writes_frame(const CaptureOptions& options, int frame)
{
    if (options.allFrames) {
        return true;
    }
    // "All" takes precedence over any list. With 10 frames and no list only frame 10 is written;
    // with the list 2,5 only those two are, and the last frame is not added.
    return options.writes.empty() ? frame == options.frames : options.writes.contains(frame);
}
