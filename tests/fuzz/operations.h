// The device fuzzer's operations: each reads its arguments from the input and makes one
// device call (or a few that belong together). An input is a run of them over four
// vertex-buffer slots; what it made is released when the input ends.
#pragma once

#include "d3d9/d3d9.h"
#include "fuzz_input.h"

#include <array>
#include <cstdint>

namespace fuzz {

// Lines drawn per input at most, so no input runs long: every line is clipped to the
// viewport. Counts that no buffer of an input can hold are not counted (operations.cpp).
inline constexpr std::uint64_t kLineBudget = 32768;

struct Slot {
    IDirect3DVertexBuffer9* buffer = nullptr;
    unsigned char* data = nullptr; // the last range locked, while the buffer is locked
    UINT size = 0;
    int locks = 0;
};

struct Run {
    Input in;
    IDirect3DDevice9* device;
    HWND window;
    std::array<Slot, 4> slots{};
    std::uint64_t budget = kLineBudget;
};

// Says what went wrong and aborts, so libFuzzer keeps the input.
[[noreturn]] void fault(const char* what);
void release_slot(Slot& s);

void set_transform(Run& run);
void set_render_state(Run& run);
void create_buffer(Run& run);
void lock_buffer(Run& run);
void write_vertices(Run& run);
void unlock_buffer(Run& run);
void set_stream_source(Run& run);
void set_fvf(Run& run);
void draw(Run& run);
void clear(Run& run);
void present(Run& run);
void read_back_buffer(Run& run);
void release_buffer(Run& run);
void query(Run& run);

} // namespace fuzz
