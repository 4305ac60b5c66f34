// The fuzzer's reading of its input bytes: small integers, sizes and offsets biased
// towards the edges that matter (0, 1, the vertex size, the largest values), and floats
// biased towards the ones that break arithmetic (zeros, infinities, NaN, huge, tiny).
// Past the end of the input every read gives 0, so any input is a whole program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace fuzz {

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }

    std::uint8_t u8() { return at_ < size_ ? data_[at_++] : 0; }

    // Reads in order: the low byte first. (The operands of one expression would be read
    // in an order the compiler chooses, so every read is a statement of its own.)
    std::uint16_t u16()
    {
        const unsigned low = u8();
        const unsigned high = u8();
        return static_cast<std::uint16_t>(low | (high << 8));
    }

    std::uint32_t u32()
    {
        const std::uint32_t low = u16();
        return low | (std::uint32_t{u16()} << 16);
    }

    // A tag byte: 0..15 a special value, 16..127 a small multiple of 1/4 (-14 .. 13.75),
    // 128..255 four raw bytes.
    float f32()
    {
        static constexpr float kInf = std::numeric_limits<float>::infinity();
        static constexpr float kSpecial[16] = {0.0f,
                                               -0.0f,
                                               1.0f,
                                               -1.0f,
                                               kInf,
                                               -kInf,
                                               std::numeric_limits<float>::quiet_NaN(),
                                               std::numeric_limits<float>::max(),
                                               std::numeric_limits<float>::lowest(),
                                               std::numeric_limits<float>::denorm_min(),
                                               std::numeric_limits<float>::min(),
                                               1e7f,
                                               -1e7f,
                                               1e30f,
                                               1e-30f,
                                               0.5f};
        const std::uint8_t tag = u8();
        if (tag < 16) {
            return kSpecial[tag];
        }
        if (tag < 128) {
            return static_cast<float>(tag - 72) / 4.0f;
        }
        const std::uint32_t bits = u32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // A byte count or a vertex index: usually 16 bits, sometimes an edge of 32.
    std::uint32_t extent()
    {
        static constexpr std::uint32_t kEdges[8] = {0u,  1u,          15u,         16u,
                                                    17u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
        const std::uint8_t tag = u8();
        return tag < 224 ? u16() : kEdges[tag & 7];
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

} // namespace fuzz
