// The graphics device of the program: the Direct3D object, the device and the matrix
// stack, the fixed render states, the projection that follows the window's shape, and
// the handles of the buffers the geometry rebuilds every draw.
#pragma once

#include "graphics/platform.h"

// Graphics handles, empty until setup_device and the first draws fill them.
extern IDirect3D9* direct3d;
extern IDirect3DDevice9* device;
extern ID3DXMatrixStack* matrixStack;
extern IDirect3DVertexBuffer9* boxBuffer;
extern IDirect3DVertexBuffer9* grassBuffer;

// Creates the Direct3D object, a windowed 800 x 600 device drawing into `window` with a
// 16-bit depth buffer, its render states and the matrix stack. When one of them cannot
// be had it says why on stderr, releases what it made and leaves `device` empty.
void setup_device(HWND window);

// A perspective projection for a client area of width x height. A zero width or height
// (a minimised window) keeps the current projection.
void set_projection(int width, int height);

// The platform's documented recovery from a lost device (a display-mode change, a driver
// reset, a locked session), around each frame. presented() takes Present's result: once it
// says the device is lost, device_ready() is false, and the frame is not drawn, until the
// device can be reset; meanwhile each call waits a little, so the loop does not spin. The
// device is then reset with the same presentation parameters and gets its render states and
// projection again; the managed vertex buffers survive the Reset.
bool device_ready();
void presented(HRESULT result);

// Releases the last box and grass buffers, the matrix stack, the device and then the
// Direct3D object, and empties their handles.
void release_device();
