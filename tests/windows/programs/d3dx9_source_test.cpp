// Which D3DX 9 serves the Windows program's calls, and the project's own matrix stack
// behind the platform's interface. WIRELETTER_D3DX9 says what the run expects: "runtime"
// (d3dx9_43.dll present) or "own" (the DLL disabled, the project's math serving); with
// it unset, as in a native build's own test run, there is nothing to expect.
#include "d3dx9/windows_d3dx9.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string expected_source()
{
    const char* value = std::getenv("WIRELETTER_D3DX9");
    return value != nullptr ? value : "";
}

TEST(D3DX9Source, IsTheOneTheRunExpects)
{
    const std::string expected = expected_source();
    if (expected.empty()) {
        GTEST_SKIP() << "WIRELETTER_D3DX9 is not set";
    }
    ASSERT_TRUE(expected == "runtime" || expected == "own") << expected;
    EXPECT_EQ(d3dx9_windows::runtime_in_use(), expected == "runtime");
}

// The calls the program never makes: each refuses and leaves the top as it was. Through
// the platform's interface, so a slot out of place shows as the wrong call answering.
TEST(OwnMatrixStack, RefusesTheCallsItDoesNotImplement)
{
    ID3DXMatrixStack* stack = nullptr;
    ASSERT_EQ(d3dx9_windows::create_own_stack(&stack), D3D_OK);
    D3DXMATRIX moved;
    D3DXMatrixTranslation(&moved, 1.0f, 2.0f, 3.0f);
    ASSERT_EQ(stack->LoadMatrix(&moved), D3D_OK);
    const D3DXVECTOR3 axis(0.0f, 1.0f, 0.0f);
    EXPECT_EQ(stack->RotateAxis(&axis, 1.0f), E_NOTIMPL);
    EXPECT_EQ(stack->RotateAxisLocal(&axis, 1.0f), E_NOTIMPL);
    EXPECT_EQ(stack->RotateYawPitchRoll(1.0f, 2.0f, 3.0f), E_NOTIMPL);
    EXPECT_EQ(stack->RotateYawPitchRollLocal(1.0f, 2.0f, 3.0f), E_NOTIMPL);
    EXPECT_EQ(stack->Scale(2.0f, 2.0f, 2.0f), E_NOTIMPL);
    EXPECT_EQ(stack->ScaleLocal(2.0f, 2.0f, 2.0f), E_NOTIMPL);
    EXPECT_EQ(stack->Translate(1.0f, 0.0f, 0.0f), E_NOTIMPL);
    EXPECT_EQ(stack->TranslateLocal(1.0f, 0.0f, 0.0f), E_NOTIMPL);
    EXPECT_TRUE(*stack->GetTop() == moved);
    EXPECT_EQ(stack->Release(), 0u);
}

TEST(OwnMatrixStack, AnswersForItsInterfacesOnly)
{
    ID3DXMatrixStack* stack = nullptr;
    ASSERT_EQ(d3dx9_windows::create_own_stack(&stack), D3D_OK);
    void* found = nullptr;
    ASSERT_EQ(stack->QueryInterface(IID_ID3DXMatrixStack, &found), S_OK);
    EXPECT_EQ(found, stack);
    ASSERT_EQ(stack->QueryInterface(__uuidof(IUnknown), &found), S_OK);
    EXPECT_EQ(found, stack);
    EXPECT_EQ(stack->QueryInterface(__uuidof(IClassFactory), &found), E_NOINTERFACE);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(stack->QueryInterface(IID_ID3DXMatrixStack, nullptr), E_POINTER);
    EXPECT_EQ(stack->Release(), 2u); // the two interfaces handed out still hold it
    EXPECT_EQ(stack->Release(), 1u);
    EXPECT_EQ(stack->Release(), 0u);
}

} // namespace
