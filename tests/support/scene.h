// The scene's colours and sizes as the tests read a picture of it: the program's own
// colours (geometry/colours.h) with the alpha dropped, as an Image or a PNG keeps them, and
// the back buffer's size. Every test that classifies pixels takes them from here, and
// the scripts from the files scene_values writes from here (scene.sh, scene.mjs).
#pragma once

#include "geometry/colours.h"

#include <cstdint>

namespace scene {

inline constexpr std::uint32_t kRgbMask = 0x00FFFFFF;

inline constexpr std::uint32_t kBackground = kClearColor & kRgbMask;
inline constexpr std::uint32_t kGrid = kGrassColor & kRgbMask;
inline constexpr std::uint32_t kBox = kBoxColor & kRgbMask;
inline constexpr std::uint32_t kSpinningBox = kSpinningBoxColor & kRgbMask;

// The program's back buffer, the client area it asks for and the capture's frames.
inline constexpr int kBackBufferWidth = 800;
inline constexpr int kBackBufferHeight = 600;

// The colour one step darker in the lowest of its lit channels: of the same hue, not the
// same colour (a blend a filter may leave).
constexpr std::uint32_t one_step_darker(std::uint32_t colour)
{
    return colour - (colour & (~colour + 1));
}

// The colour at `level` / 255 of its brightness, as a filter dims the edge of a line.
constexpr std::uint32_t dimmed(std::uint32_t colour, std::uint32_t level)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        out |= ((colour >> shift & 0xFF) * level / 255) << shift;
    }
    return out;
}

} // namespace scene
