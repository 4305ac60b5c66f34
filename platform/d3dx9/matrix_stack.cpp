// The reference-counted matrix stack behind D3DXCreateMatrixStack. The top is the
// back of a std::vector that never empties, so GetTop always points at a matrix.

#include "d3dx9/d3dx9.h"
#include "d3dx9/standin.h"

#include <atomic>
#include <new>
#include <vector>

namespace {

std::atomic<long> live_stacks{0};
std::atomic<bool> stacks_refused{false};

D3DXMATRIX identity()
{
    D3DXMATRIX matrix;
    D3DXMatrixIdentity(&matrix);
    return matrix;
}

class MatrixStack final : public ID3DXMatrixStack {
public:
    MatrixStack() : entries_{identity()} { ++live_stacks; }
    ~MatrixStack() { --live_stacks; }
    MatrixStack(const MatrixStack&) = delete;
    MatrixStack& operator=(const MatrixStack&) = delete;

    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }

    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG remaining = --references_;
        if (remaining == 0) {
            delete this;
        }
        return remaining;
    }

    // Popping the last entry leaves one identity (ours: the platform does not say).
    HRESULT STDMETHODCALLTYPE Pop() override
    {
        if (entries_.size() > 1) {
            entries_.pop_back();
        } else {
            entries_.back() = identity();
        }
        return D3D_OK;
    }

    HRESULT STDMETHODCALLTYPE Push() override
    {
        const D3DXMATRIX top = entries_.back();
        try {
            entries_.push_back(top);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        return D3D_OK;
    }

    HRESULT STDMETHODCALLTYPE LoadIdentity() override
    {
        entries_.back() = identity();
        return D3D_OK;
    }

    HRESULT STDMETHODCALLTYPE LoadMatrix(const D3DXMATRIX* matrix) override
    {
        if (matrix == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        entries_.back() = *matrix;
        return D3D_OK;
    }

    // The product tolerates aliasing, so matrix may be GetTop() itself.
    HRESULT STDMETHODCALLTYPE MultMatrix(const D3DXMATRIX* matrix) override
    {
        if (matrix == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        D3DXMatrixMultiply(&entries_.back(), &entries_.back(), matrix);
        return D3D_OK;
    }

    HRESULT STDMETHODCALLTYPE MultMatrixLocal(const D3DXMATRIX* matrix) override
    {
        if (matrix == nullptr) {
            return D3DERR_INVALIDCALL;
        }
        D3DXMatrixMultiply(&entries_.back(), matrix, &entries_.back());
        return D3D_OK;
    }

    D3DXMATRIX* STDMETHODCALLTYPE GetTop() override { return &entries_.back(); }

private:
    std::atomic<ULONG> references_{1};
    std::vector<D3DXMATRIX> entries_;
};

} // namespace

// The flags are reserved; like the platform, the stand-in ignores them.
HRESULT WINAPI D3DXCreateMatrixStack(DWORD flags, ID3DXMatrixStack** stack)
{
    static_cast<void>(flags);
    if (stack == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if (stacks_refused.load()) {
        *stack = nullptr;
        return E_OUTOFMEMORY;
    }
    try {
        *stack = new MatrixStack();
    } catch (const std::bad_alloc&) {
        *stack = nullptr;
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

namespace standin::d3dx9 {

long live_objects()
{
    return live_stacks.load();
}

void set_matrix_stacks_refused(bool on)
{
    stacks_refused.store(on);
}

} // namespace standin::d3dx9
