// Inside the stand-in only: readings of the D3DX 9 math stand-in that the platform
// has no call for, used by tests for leak checks. Not part of the seam.
#pragma once

namespace standin::d3dx9 {

// Matrix stacks made by D3DXCreateMatrixStack and not yet released to zero.
long live_objects();

} // namespace standin::d3dx9
