#include "scene/frame.h"

#include "geometry/colours.h"
#include "geometry/grass.h"
#include "graphics/device.h"
#include "scene/letter.h"
#include "scene/scene_state.h"

void draw_frame()
{
    if (!device_ready()) {
        return; // lost: nothing can be drawn until the device is reset
    }
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kClearColor, 1.0f, 0);
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, kClearColor, 1.0f, 0);
    device->BeginScene();
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);

    // The eye moves with the keys; it always looks at the origin, Y up.
    const D3DXVECTOR3 eye(eyeOffsetX + 3.0f, eyeOffsetY + 3.0f, eyeOffsetZ - 20.0f);
    const D3DXVECTOR3 target(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMATRIX matView;
    D3DXMatrixLookAtLH(&matView, &eye, &target, &up);
    device->SetTransform(D3DTS_VIEW, &matView);

    draw_grass();
    draw_letter();

    device->EndScene();
    presented(device->Present(nullptr, nullptr, nullptr, nullptr));

    angle = angle + 1.0f;
    if (angle == 360.0f) {
        angle = 0.0f;
    }
}
