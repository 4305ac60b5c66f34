/*
 * Rebuilds the grid into the shared grassBuffer on each draw, then draws it under the matrix
 * stack's current top, relying on a vertex format already set on the device; a failed build leaves
 * the handle null and skips the draw.
 */
#include "geometry/grass.h"

#include "geometry/colored_vertex.h"
#include "geometry/colours.h"
#include "graphics/device.h"

#include <cstring>
#include <memory>
#include <new>

void build_grass(float size, int count, D3DCOLOR color)
{
    // The old grid goes first, so a build that fails leaves no stale grid to draw.
    if (grassBuffer != nullptr) {
        grassBuffer->Release();
        grassBuffer = nullptr;
    }
    // Each step of count takes four 16-byte vertices, 64 bytes, so this bound keeps length below
    // from wrapping.
    if (count <= 0 || count > 0x7FFFFFFF / 64) {
        return;
    }

    const float step = size / static_cast<float>(count);
    const auto vertexCount = static_cast<std::size_t>(count) * 4;
    const std::unique_ptr<ColoredVertex[]> vertices(new (std::nothrow) ColoredVertex[vertexCount]);
    if (!vertices) {
        return;
    }
    // With size 20 and count 40, step is 0.5 and t runs from 0 to 19.5.
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) * step;
        ColoredVertex* line = &vertices[static_cast<std::size_t>(i) * 4];
        line[0] = {t, 0.0f, 0.0f, color}; // parallel to Z at x = t
        line[1] = {t, 0.0f, size, color};
        line[2] = {0.0f, 0.0f, t, color}; // parallel to X at z = t
        line[3] = {size, 0.0f, t, color};
    }

    const UINT length = static_cast<UINT>(count) * 64;
    if (FAILED(device->CreateVertexBuffer(length, 0, kColoredVertexFormat, D3DPOOL_MANAGED,
                                          &grassBuffer, nullptr))) {
        grassBuffer = nullptr;
        return;
    }
    void* pVoid = nullptr;
    if (FAILED(grassBuffer->Lock(0, 0, &pVoid, 0))) {
        grassBuffer->Release();
        grassBuffer = nullptr;
        return;
    }
    std::memcpy(pVoid, vertices.get(), length);
    grassBuffer->Unlock();
}

void draw_grass()
{
    matrixStack->Push();
    build_grass(20.0f, 40, kGrassColor);
    if (grassBuffer != nullptr) {
        D3DXMATRIX translacija_trave;
        D3DXMatrixTranslation(&translacija_trave, -10.0f, 0.0f, -10.0f);
        // Applied before the matrix already on top, so the shift happens in the grid's own space.
        matrixStack->MultMatrixLocal(&translacija_trave);

        device->SetStreamSource(0, grassBuffer, 0, sizeof(ColoredVertex));
        device->SetTransform(D3DTS_WORLD, matrixStack->GetTop());
        // 80 is 2 x 40 lines and must change with the count passed to build_grass.
        device->DrawPrimitive(D3DPT_LINELIST, 0, 80);
    }
    // Restores the stack only; the device keeps the grid's world matrix until the next
    // SetTransform.
    matrixStack->Pop();
}
