// The floor of the running program: the program itself (its WinMain, window procedure
// and device setup, linked from its library) with this frame in place of its own, which
// it replaces at link time. The frame clears as the program's does and fills six boxes
// of 40 x 40 pixels in a colour that changes every frame, so that Present sends about as
// many pixels, in as many rectangles, as the program's frames do with the camera still.
// What it costs is what a frame of the program costs before any line is recorded or
// drawn: the wait for the refresh, the message pump, the Clears, the Present, and the
// stretch and the send of what changed.
#include "graphics/device.h"
#include "scene/frame.h"

namespace {

constexpr int kBoxes = 6;
constexpr int kSide = 40;
constexpr int kTile = 64; // the device's tiles; each box in one of its own

// Tiles (column, row) about where the letter turns in the program's first view.
constexpr int kTiles[kBoxes][2] = {{5, 2}, {6, 2}, {5, 3}, {6, 3}, {5, 4}, {6, 4}};

unsigned frame = 0;

} // namespace

void draw_frame()
{
    D3DRECT boxes[kBoxes];
    for (int i = 0; i < kBoxes; ++i) {
        const LONG left = kTiles[i][0] * kTile + (kTile - kSide) / 2;
        const LONG top = kTiles[i][1] * kTile + (kTile - kSide) / 2;
        boxes[i] = {left, top, left + kSide, top + kSide};
    }
    const D3DCOLOR colour = (frame++ & 1) != 0 ? 0xFFFFFF00 : 0xFF00FF00;
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    device->Clear(kBoxes, boxes, D3DCLEAR_TARGET, colour, 1.0f, 0);
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
}
