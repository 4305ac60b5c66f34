#include "geometry/box.h"

#include "geometry/colored_vertex.h"
#include "graphics/device.h"
#include "scene/scene_state.h"

#include <cstring>

void build_box(float size, D3DCOLOR color)
{
    const float h = size / 2.0f;
    // Two strips (the bottom square and up an edge, the top square and back down it),
    // then a list of the four vertical edges.
    const ColoredVertex vertices[] = {
        {-h, -h, -h, color}, {+h, -h, -h, color}, {+h, -h, +h, color}, {-h, -h, +h, color},
        {-h, -h, -h, color}, {-h, +h, -h, color}, {+h, +h, -h, color}, {+h, +h, +h, color},
        {-h, +h, +h, color}, {-h, +h, -h, color}, {-h, -h, -h, color}, {-h, +h, -h, color},
        {+h, -h, -h, color}, {+h, +h, -h, color}, {-h, -h, +h, color}, {-h, +h, +h, color},
        {+h, -h, +h, color}, {+h, +h, +h, color},
    };
    static_assert(sizeof vertices == 288);

    if (boxBuffer != nullptr) {
        boxBuffer->Release();
        boxBuffer = nullptr;
    }
    if (FAILED(device->CreateVertexBuffer(sizeof vertices, 0, kColoredVertexFormat, D3DPOOL_MANAGED,
                                          &boxBuffer, nullptr))) {
        boxBuffer = nullptr;
        return;
    }

    void* pVoid = nullptr;
    if (FAILED(boxBuffer->Lock(0, 0, &pVoid, 0))) {
        boxBuffer->Release();
        boxBuffer = nullptr;
        return;
    }
    std::memcpy(pVoid, vertices, sizeof vertices);
    boxBuffer->Unlock();
}

void draw_box(D3DCOLOR color)
{
    build_box(boxSize, color);
    if (boxBuffer == nullptr) {
        return; // no buffer this time: the box is skipped, the frame goes on
    }
    device->SetStreamSource(0, boxBuffer, 0, sizeof(ColoredVertex));
    device->DrawPrimitive(D3DPT_LINESTRIP, 0, 5);
    device->DrawPrimitive(D3DPT_LINESTRIP, 5, 5);
    device->DrawPrimitive(D3DPT_LINELIST, 10, 4);
}
