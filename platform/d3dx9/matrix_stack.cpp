// The reference-counted matrix stack behind D3DXCreateMatrixStack: the project's own
// (math_core.h), counted while alive for the tests' leak checks.

#include "d3dx9/d3dx9.h"
#include "d3dx9/math_core.h"
#include "d3dx9/standin.h"

#include <atomic>

namespace {

std::atomic<long> live_stacks{0};
std::atomic<bool> stacks_refused{false};

class MatrixStack final
    : public d3dx9_math::MatrixStackOf<MatrixStack, ID3DXMatrixStack, D3DXMATRIX> {
public:
    MatrixStack() { ++live_stacks; }
    ~MatrixStack() { --live_stacks; }
    MatrixStack(const MatrixStack&) = delete;
    MatrixStack& operator=(const MatrixStack&) = delete;
};

} // namespace

// The flags are reserved; like the platform, the stand-in ignores them.
HRESULT WINAPI D3DXCreateMatrixStack(DWORD flags, ID3DXMatrixStack** stack)
{
    static_cast<void>(flags);
    if (stack != nullptr && stacks_refused.load()) {
        *stack = nullptr;
        return E_OUTOFMEMORY;
    }
    return d3dx9_math::create_stack<MatrixStack>(stack);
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
