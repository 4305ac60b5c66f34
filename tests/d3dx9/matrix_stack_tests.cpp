// The matrix stack: creation, the order of the two products, push/pop balance,
// the never-empty rule, bad arguments and the reference count.

#include "reference.h"

#include <gtest/gtest.h>

namespace {

// Drives a matrix stack through its interface and checks the top entry after each step. The
// fixture creates one stack per test and owns its first reference, while the creation tests at the
// end manage their own pointers. Expected matrices come from the small builders here and are
// compared with the bitwise operator==, so they must be computed by the same products in the same
// grouping as the stack's. The live-stack count from under_test, taken relative to a starting
// value, shows that each last Release really frees its stack.
D3DXMATRIX identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

D3DXMATRIX translation(float x, float y, float z)
{
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

D3DXMATRIX rotation_y(float angle)
{
    D3DXMATRIX m;
    D3DXMatrixRotationY(&m, angle);
    return m;
}

// A fresh stack per test; the stack must be gone again afterwards.
class MatrixStack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Read before the create, so the later checks measure only this test's stack, whatever
        // else is alive.
        baseline_ = under_test::live_stacks();
        ASSERT_EQ(D3DXCreateMatrixStack(0, &stack_), D3D_OK);
        ASSERT_NE(stack_, nullptr);
        EXPECT_LIVE_STACKS(baseline_ + 1);
    }

    void TearDown() override
    {
        // A return of 0 means the fixture held the last reference, so a test that calls AddRef
        // must balance it before it ends.
        EXPECT_EQ(stack_->Release(), 0u);
        EXPECT_LIVE_STACKS(baseline_);
    }

    ID3DXMatrixStack* stack_ = nullptr;
    long baseline_ = 0;
};

TEST_F(MatrixStack, StartsWithOneIdentity)
{
    EXPECT_TRUE(*stack_->GetTop() == identity());
    // Popping the only entry succeeds and leaves an identity on top, not an empty stack.
    EXPECT_EQ(stack_->Pop(), D3D_OK);
    EXPECT_TRUE(*stack_->GetTop() == identity());
}

// With T a translation and R a turn, T * R and R * T differ, so each order shows:
// MultMatrixLocal puts the argument first (argument * top), MultMatrix last.
TEST_F(MatrixStack, EachProductHasItsOrder)
{
    // The lambdas capture nothing and so convert to plain function pointers, which lets one loop
    // call both methods.
    struct Case {
        const char* call;
        HRESULT (*multiply)(ID3DXMatrixStack* stack, const D3DXMATRIX* matrix);
        bool argumentFirst;
    };
    const Case cases[] = {
        {"MultMatrixLocal",
         [](ID3DXMatrixStack* stack, const D3DXMATRIX* m) { return stack->MultMatrixLocal(m); },
         true},
        {"MultMatrix",
         [](ID3DXMatrixStack* stack, const D3DXMATRIX* m) { return stack->MultMatrix(m); }, false},
    };
    const D3DXMATRIX t = translation(1, 2, 3);
    const D3DXMATRIX r = rotation_y(0.7f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Reloading R on each pass keeps the second case from building on the first one's product.
        ASSERT_EQ(stack_->LoadMatrix(&r), D3D_OK);
        ASSERT_EQ(c.multiply(stack_, &t), D3D_OK);
        // T * R turns the offset (1, 2, 3) along with the axes, while R * T leaves it as the
        // fourth row unchanged.
        const D3DXMATRIX expected = c.argumentFirst ? t * r : r * t;
        const D3DXMATRIX otherOrder = c.argumentFirst ? r * t : t * r;
        EXPECT_TRUE(*stack_->GetTop() == expected);
        EXPECT_FALSE(*stack_->GetTop() == otherOrder);
    }
}

TEST_F(MatrixStack, MultipliesByItsOwnTop)
{
    const D3DXMATRIX r = rotation_y(0.4f);
    stack_->LoadMatrix(&r);
    // The argument points at the entry being overwritten, so the product must read all of its
    // input before it stores a result.
    ASSERT_EQ(stack_->MultMatrix(stack_->GetTop()), D3D_OK);
    EXPECT_TRUE(*stack_->GetTop() == r * r);
    ASSERT_EQ(stack_->MultMatrixLocal(stack_->GetTop()), D3D_OK);
    // The top was r * r, so multiplying it by itself gives four turns of 0.4; the brackets repeat
    // that grouping because the comparison is bitwise.
    EXPECT_TRUE(*stack_->GetTop() == (r * r) * (r * r));
}

TEST_F(MatrixStack, PushDuplicatesAndPopRestoresExactly)
{
    const D3DXMATRIX base = rotation_y(1.1f) * translation(-4, 0.5f, 9);
    stack_->LoadMatrix(&base);
    const D3DXMATRIX changes[] = {translation(1, 0, 0), rotation_y(0.3f), translation(0, -2, 5)};
    for (const D3DXMATRIX& change : changes) {
        // Copied by value, since the entry behind GetTop changes in the steps below.
        const D3DXMATRIX before = *stack_->GetTop();
        ASSERT_EQ(stack_->Push(), D3D_OK);
        EXPECT_TRUE(*stack_->GetTop() == before);
        stack_->MultMatrixLocal(&change);
        EXPECT_FALSE(*stack_->GetTop() == before);
    }
    // Three pops undo the loop's three pushes. The result must match base bit for bit, which a
    // stored copy gives and multiplying by inverses would not.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stack_->Pop(), D3D_OK);
    }
    EXPECT_TRUE(*stack_->GetTop() == base);
}

TEST_F(MatrixStack, OverPopLeavesIdentity)
{
    STANDIN_RULE("the platform keeps its last entry when it is popped");
    const D3DXMATRIX t = translation(5, 6, 7);
    stack_->LoadMatrix(&t);
    stack_->Push();
    stack_->Pop();
    EXPECT_TRUE(*stack_->GetTop() == t);
    // The first pop replaces T with an identity; the next two find that identity and must still
    // succeed.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(stack_->Pop(), D3D_OK);
        EXPECT_TRUE(*stack_->GetTop() == identity());
    }
    stack_->Push(); // still usable afterwards
    EXPECT_TRUE(*stack_->GetTop() == identity());
}

TEST_F(MatrixStack, LoadIdentityAndLoadMatrixReplaceOnlyTheTop)
{
    const D3DXMATRIX t = translation(1, 2, 3);
    const D3DXMATRIX r = rotation_y(2.0f);
    stack_->LoadMatrix(&t);
    stack_->Push();
    EXPECT_EQ(stack_->LoadMatrix(&r), D3D_OK);
    EXPECT_TRUE(*stack_->GetTop() == r);
    EXPECT_EQ(stack_->LoadIdentity(), D3D_OK);
    EXPECT_TRUE(*stack_->GetTop() == identity());
    // Both loads changed the pushed copy only, so T reappears from beneath it.
    stack_->Pop();
    EXPECT_TRUE(*stack_->GetTop() == t);
}

TEST_F(MatrixStack, NullMatricesAreRefused)
{
    STANDIN_RULE("the platform dereferences null arguments");
    const D3DXMATRIX t = translation(1, 2, 3);
    stack_->LoadMatrix(&t);
    EXPECT_EQ(stack_->LoadMatrix(nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(stack_->MultMatrix(nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(stack_->MultMatrixLocal(nullptr), D3DERR_INVALIDCALL);
    EXPECT_TRUE(*stack_->GetTop() == t);
}

TEST_F(MatrixStack, ReferenceCountCountsEachHolder)
{
    // Creation already counts as one holder, so the returns run 2, 3, 2, 1 and the last reference
    // is left for TearDown.
    EXPECT_EQ(stack_->AddRef(), 2u);
    EXPECT_EQ(stack_->AddRef(), 3u);
    EXPECT_EQ(stack_->Release(), 2u);
    EXPECT_EQ(stack_->Release(), 1u);
    EXPECT_LIVE_STACKS(baseline_ + 1); // the fixture still holds it
}

TEST(MatrixStackCreate, RefusesANullOutPointer)
{
    STANDIN_RULE("the platform dereferences null arguments");
    const long before = under_test::live_stacks();
    EXPECT_EQ(D3DXCreateMatrixStack(0, nullptr), D3DERR_INVALIDCALL);
    EXPECT_LIVE_STACKS(before);
}

TEST(MatrixStackCreate, IgnoresFlags)
{
    ID3DXMatrixStack* stack = nullptr;
    ASSERT_EQ(D3DXCreateMatrixStack(0x5u, &stack), D3D_OK);
    ASSERT_NE(stack, nullptr);
    EXPECT_TRUE(*stack->GetTop() == identity());
    EXPECT_EQ(stack->Release(), 0u);
}

TEST(MatrixStackCreate, EachStackIsSeparate)
{
    const long before = under_test::live_stacks();
    ID3DXMatrixStack* first = nullptr;
    ID3DXMatrixStack* second = nullptr;
    ASSERT_EQ(D3DXCreateMatrixStack(0, &first), D3D_OK);
    ASSERT_EQ(D3DXCreateMatrixStack(0, &second), D3D_OK);
    EXPECT_LIVE_STACKS(before + 2);
    const D3DXMATRIX t = translation(1, 1, 1);
    first->LoadMatrix(&t);
    // A matrix loaded into one stack must not show in the other.
    EXPECT_TRUE(*second->GetTop() == identity());
    EXPECT_EQ(first->Release(), 0u);
    EXPECT_LIVE_STACKS(before + 1);
    EXPECT_EQ(second->Release(), 0u);
    EXPECT_LIVE_STACKS(before);
}

} // namespace
