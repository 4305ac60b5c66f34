// The project's own matrix stack (math_core.h) behind the platform's ID3DXMatrixStack,
// for the Windows program where d3dx9_43.dll is missing. The program calls it through
// the interface as the platform's headers declare it, so its vtable is theirs, slot for
// slot: IUnknown's three calls, Pop to MultMatrixLocal, eight rotate, scale and translate
// calls, then GetTop. The program makes none of those eight; they refuse with E_NOTIMPL
// and leave the top as it was.
#include <windows.h> // first: the D3DX headers build on its types

#include <initguid.h> // IID_ID3DXMatrixStack, declared by the header below, defined here

#include "d3dx9/windows_d3dx9.h"

#include "d3dx9/math_core.h"

namespace {

class OwnStack final : public d3dx9_math::MatrixStackOf<OwnStack, ID3DXMatrixStack, D3DXMATRIX> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (IsEqualGUID(riid, __uuidof(IUnknown)) || IsEqualGUID(riid, IID_ID3DXMatrixStack)) {
            AddRef();
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }

    HRESULT STDMETHODCALLTYPE RotateAxis(const D3DXVECTOR3*, FLOAT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RotateAxisLocal(const D3DXVECTOR3*, FLOAT) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE RotateYawPitchRoll(FLOAT, FLOAT, FLOAT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RotateYawPitchRollLocal(FLOAT, FLOAT, FLOAT) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Scale(FLOAT, FLOAT, FLOAT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ScaleLocal(FLOAT, FLOAT, FLOAT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Translate(FLOAT, FLOAT, FLOAT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE TranslateLocal(FLOAT, FLOAT, FLOAT) override { return E_NOTIMPL; }
};

} // namespace

namespace d3dx9_windows {

HRESULT create_own_stack(ID3DXMatrixStack** stack)
{
    return d3dx9_math::create_stack<OwnStack>(stack);
}

} // namespace d3dx9_windows
