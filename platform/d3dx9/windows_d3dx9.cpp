// The D3DX 9 calls of the Windows program and its tests, defined under the platform's own
// names so that the .exe imports nothing of d3dx9_43.dll: Windows does not ship that DLL
// (the DirectX End-User Runtime adds it), and a program that imports it does not even
// start without it. At start the DLL is loaded from the system folder; where it is there
// with every call below, each call hands on to it, as a program linked against it would
// call it. Where it is not, the project's own math serves (math_core.h, the formulas
// whose table of cases, tests/d3dx9, runs against both).
// Implements: D3DXMatrixTranslation, D3DXMatrixRotationX, D3DXMatrixRotationY,
// D3DXMatrixLookAtLH, D3DXMatrixPerspectiveFovLH, D3DXMatrixMultiply, D3DXVec3Normalize,
// D3DXVec3TransformCoord, D3DXCreateMatrixStack. D3DXMatrixIdentity, D3DXVec3Dot and
// D3DXVec3Cross are inline in the platform's headers.
#include "d3dx9/windows_d3dx9.h"

#include "d3dx9/math_core.h"

#include <cwchar>

namespace {

struct Runtime {
    HMODULE module = nullptr;
    decltype(&D3DXMatrixTranslation) translation = nullptr;
    decltype(&D3DXMatrixRotationX) rotation_x = nullptr;
    decltype(&D3DXMatrixRotationY) rotation_y = nullptr;
    decltype(&D3DXMatrixLookAtLH) look_at_lh = nullptr;
    decltype(&D3DXMatrixPerspectiveFovLH) perspective_fov_lh = nullptr;
    decltype(&D3DXMatrixMultiply) multiply = nullptr;
    decltype(&D3DXVec3Normalize) normalize = nullptr;
    decltype(&D3DXVec3TransformCoord) transform_coord = nullptr;
    decltype(&D3DXCreateMatrixStack) create_stack = nullptr;
};

template <class Function> bool find(HMODULE module, const char* name, Function& function)
{
    const FARPROC address = GetProcAddress(module, name);
    // Through void (*)(), the one function type every other converts from without a warning.
    function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
    return address != nullptr;
}

bool find_all(Runtime& r)
{
    return find(r.module, "D3DXMatrixTranslation", r.translation) &&
           find(r.module, "D3DXMatrixRotationX", r.rotation_x) &&
           find(r.module, "D3DXMatrixRotationY", r.rotation_y) &&
           find(r.module, "D3DXMatrixLookAtLH", r.look_at_lh) &&
           find(r.module, "D3DXMatrixPerspectiveFovLH", r.perspective_fov_lh) &&
           find(r.module, "D3DXMatrixMultiply", r.multiply) &&
           find(r.module, "D3DXVec3Normalize", r.normalize) &&
           find(r.module, "D3DXVec3TransformCoord", r.transform_coord) &&
           find(r.module, "D3DXCreateMatrixStack", r.create_stack);
}

// From the system folder only, where the DirectX runtime installs it: a DLL of that name
// lying beside the .exe (in a downloads folder, say) is never loaded. All or nothing, so
// one picture never mixes the two implementations.
Runtime load()
{
    static constexpr wchar_t name[] = L"\\d3dx9_43.dll";
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length + std::size(name) > MAX_PATH) {
        return {};
    }
    std::wcscpy(path + length, name);
    Runtime runtime;
    runtime.module = LoadLibraryExW(path, nullptr, 0);
    if (runtime.module == nullptr) {
        return {};
    }
    if (!find_all(runtime)) {
        FreeLibrary(runtime.module);
        return {};
    }
    return runtime;
}

const Runtime& runtime()
{
    static const Runtime loaded = load();
    return loaded;
}

// Loaded as the program starts, before WinMain, not in the middle of its first frame.
[[maybe_unused]] const Runtime& loaded_at_start = runtime();

} // namespace

namespace d3dx9_windows {

bool runtime_in_use()
{
    return runtime().module != nullptr;
}

} // namespace d3dx9_windows

D3DXMATRIX* WINAPI D3DXMatrixTranslation(D3DXMATRIX* out, FLOAT x, FLOAT y, FLOAT z)
{
    const auto call = runtime().translation;
    return call ? call(out, x, y, z) : d3dx9_math::translation(out, x, y, z);
}

D3DXMATRIX* WINAPI D3DXMatrixRotationX(D3DXMATRIX* out, FLOAT angle)
{
    const auto call = runtime().rotation_x;
    return call ? call(out, angle) : d3dx9_math::rotation_x(out, angle);
}

D3DXMATRIX* WINAPI D3DXMatrixRotationY(D3DXMATRIX* out, FLOAT angle)
{
    const auto call = runtime().rotation_y;
    return call ? call(out, angle) : d3dx9_math::rotation_y(out, angle);
}

D3DXMATRIX* WINAPI D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye,
                                      const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    const auto call = runtime().look_at_lh;
    return call ? call(out, eye, at, up) : d3dx9_math::look_at_lh(out, eye, at, up);
}

D3DXMATRIX* WINAPI D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, FLOAT fovy, FLOAT aspect, FLOAT zn,
                                              FLOAT zf)
{
    const auto call = runtime().perspective_fov_lh;
    return call ? call(out, fovy, aspect, zn, zf)
                : d3dx9_math::perspective_fov_lh(out, fovy, aspect, zn, zf);
}

D3DXMATRIX* WINAPI D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2)
{
    const auto call = runtime().multiply;
    return call ? call(out, m1, m2) : d3dx9_math::multiply(out, m1, m2);
}

D3DXVECTOR3* WINAPI D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v)
{
    const auto call = runtime().normalize;
    return call ? call(out, v) : d3dx9_math::normalize(out, v);
}

D3DXVECTOR3* WINAPI D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v,
                                           const D3DXMATRIX* m)
{
    const auto call = runtime().transform_coord;
    return call ? call(out, v, m) : d3dx9_math::transform_coord(out, v, m);
}

// The flags are reserved; ours ignores them, as the platform does.
HRESULT WINAPI D3DXCreateMatrixStack(DWORD flags, ID3DXMatrixStack** stack)
{
    const auto call = runtime().create_stack;
    return call ? call(flags, stack) : d3dx9_windows::create_own_stack(stack);
}
