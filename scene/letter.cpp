#include "scene/letter.h"

#include "geometry/box.h"
#include "geometry/colours.h"
#include "graphics/device.h"
#include "scene/scene_state.h"

static void draw_box_at(const D3DXMATRIX& world, D3DCOLOR color)
{
    device->SetTransform(D3DTS_WORLD, &world);
    draw_box(color);
}

void draw_letter()
{
    const float s = boxSize;
    const float r = angle * kDegreesToRadians;
    D3DXMATRIX m;

    // The stem, rising from the origin; the red box spins against the arms.
    draw_box_at(*matrixStack->GetTop(), kBoxColor);
    D3DXMatrixTranslation(&m, 0.0f, s, 0.0f);
    draw_box_at(m, kBoxColor);
    D3DXMatrixTranslation(&m, 0.0f, 2.0f * s, 0.0f);
    draw_box_at(m, kBoxColor);
    D3DXMATRIX rotacija2;
    D3DXMatrixRotationY(&rotacija2, -r);
    D3DXMatrixTranslation(&m, 0.0f, 3.0f * s, 0.0f);
    draw_box_at(m * rotacija2, kSpinningBoxColor);
    D3DXMatrixTranslation(&m, 0.0f, 4.0f * s, 0.0f);
    draw_box_at(m, kBoxColor);

    // The arms revolve about the stem; their outer boxes tumble about their own X axis
    // first, so the tumble travels with the arm.
    D3DXMATRIX rotacijaX;
    D3DXMatrixRotationX(&rotacijaX, r);
    D3DXMATRIX rotacija;
    D3DXMatrixRotationY(&rotacija, r);
    D3DXMatrixTranslation(&m, s, 2.0f * s, 0.0f);
    draw_box_at(m * rotacija, kBoxColor);
    D3DXMatrixTranslation(&m, 2.0f * s, 2.0f * s, 0.0f);
    draw_box_at(rotacijaX * m * rotacija, kBoxColor);
    D3DXMatrixTranslation(&m, s, 4.0f * s, 0.0f);
    draw_box_at(m * rotacija, kBoxColor);
    D3DXMatrixTranslation(&m, 2.0f * s, 4.0f * s, 0.0f);
    draw_box_at(rotacijaX * m * rotacija, kBoxColor);
}
