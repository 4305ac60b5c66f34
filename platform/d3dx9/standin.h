// Inside the stand-in only: readings and controls of the D3DX 9 math stand-in that the
// platform has no call for, used by tests for leak checks and start failures. Not part
// of the seam.
#pragma once

namespace standin::d3dx9 {

// Matrix stacks made by D3DXCreateMatrixStack and not yet released to zero.
long live_objects();

// When on, D3DXCreateMatrixStack makes no stack and returns E_OUTOFMEMORY, as when
// memory runs out; for tests of a program's start failures. Off at start.
void set_matrix_stacks_refused(bool on);

} // namespace standin::d3dx9
