// Inside the device stand-in: what a DrawPrimitive's lines depend on besides its vertices,
// as one struct. The stages read their inputs from it (the transform stage the matrix and
// LIGHTING, the setup stage the line states), and the call memory (call_memory.h) compares
// it whole as its key, so a state added here for a stage is in the key with no second edit.
#pragma once

#include "d3d9/d3d9.h"

#include <cstdint>
#include <type_traits>

namespace standin::d3d9 {

// The render states that act on a line, as the setup stage reads them. CULLMODE does not
// affect lines, and segments are clipped whatever CLIPPING says (the clip volume is also
// what keeps every pixel inside the buffers), so neither is here.
struct LineState {
    std::uint32_t last_pixel = 1;             // D3DRS_LASTPIXEL
    std::uint32_t depth_test = 0;             // D3DRS_ZENABLE, and a depth buffer exists
    std::uint32_t depth_write = 1;            // D3DRS_ZWRITEENABLE
    std::uint32_t compare = D3DCMP_LESSEQUAL; // D3DRS_ZFUNC
    std::uint32_t flat = 0;                   // D3DSHADE_FLAT: the first vertex's colour throughout
};

// The draw call's primitive and the states its stages read, every field 4 bytes.
struct CallState {
    std::uint32_t type;     // D3DPT_LINELIST or D3DPT_LINESTRIP
    std::uint32_t count;    // lines
    std::uint32_t lighting; // D3DRS_LIGHTING, read by the transform stage
    LineState line;         // read by the setup stage
};

// A draw call's inputs but its vertices (and the viewport, which is the back buffer's).
struct DrawInputs {
    D3DMATRIX transform; // World·View·Projection
    CallState call;
};

// Compared byte for byte, so every byte must be a field's: the states have no padding by
// the first assertion whatever fields they gain, and the matrix (of floats, which the
// assertion does not take) is 16 floats with nothing between it and them.
static_assert(std::has_unique_object_representations_v<CallState>, "no padding");
static_assert(sizeof(DrawInputs) == 16 * sizeof(float) + sizeof(CallState), "no padding");
static_assert(std::is_trivially_copyable_v<DrawInputs>, "compared byte for byte");

} // namespace standin::d3d9
