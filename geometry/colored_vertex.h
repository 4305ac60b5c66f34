// One vertex as the device reads it: a position and a colour, 16 bytes.
#pragma once

#include "graphics/platform.h"

struct ColoredVertex {
    float x;
    float y;
    float z;
    D3DCOLOR color;
};

static_assert(sizeof(ColoredVertex) == 16, "the device reads 16-byte vertices");

// The vertex format code of ColoredVertex.
inline constexpr DWORD kColoredVertexFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE;
