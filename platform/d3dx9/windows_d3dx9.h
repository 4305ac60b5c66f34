// The Windows program's D3DX 9, inside the build only: whether d3dx9_43.dll serves the
// calls, and the project's own matrix stack behind the platform's interface, which
// serves where that DLL is missing.
#pragma once

#include <windows.h> // first: the D3DX headers build on its types

#include <d3dx9.h>

namespace d3dx9_windows {

// True when d3dx9_43.dll was loaded at start and has every call the program makes.
bool runtime_in_use();

// D3DXCreateMatrixStack's result with the project's own stack, whose vtable is the
// platform's ID3DXMatrixStack.
HRESULT create_own_stack(ID3DXMatrixStack** stack);

} // namespace d3dx9_windows
