// The one place the program learns what its platform is: the Windows user interface,
// Direct3D 9 and D3DX 9. On Windows these are the system's own headers; elsewhere they
// are the project's stand-in for exactly the calls the program makes.
#pragma once

#if defined(_WIN32)
// The program calls the wide (W) forms, which the wide forms of macros such as IDC_ARROW
// must match.
#if !defined(UNICODE) || !defined(_UNICODE)
#error "Build the program with UNICODE and _UNICODE defined"
#endif
#include <windows.h> // first: the Direct3D headers build on its types

#include <d3d9.h>
#include <d3dx9.h>
#else
#include "d3d9/d3d9.h"
#include "d3dx9/d3dx9.h"
#include "win32/win32.h"
#endif
