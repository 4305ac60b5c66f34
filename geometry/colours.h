// The scene's colours as D3DCOLOR values (0xAARRGGBB): the clear, the grass grid, the
// letter's boxes and the one box of its stem that spins against the arms. Plain integers,
// so that the tests' tools read them without the platform's headers.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kClearColor = 0xFF000000;
inline constexpr std::uint32_t kGrassColor = 0x0000FF00;
inline constexpr std::uint32_t kBoxColor = 0x00FFFF00;
inline constexpr std::uint32_t kSpinningBoxColor = 0x00FF0000;
