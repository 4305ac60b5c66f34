// The D3DX 9 math that the tests' table of cases runs against: the stand-in in the Linux
// build, the platform's own d3dx9_43 in the Windows test program.
#pragma once

#if defined(_WIN32)
#include <windows.h> // first: the D3DX headers build on its types

#include <d3dx9.h>
#else
#include "d3dx9/d3dx9.h"
#include "d3dx9/standin.h"
#endif

#include <gtest/gtest.h>

namespace under_test {

#if defined(_WIN32)
// The platform has no reading of its live objects: there the tests check only the
// reference counts that Release returns.
inline constexpr bool kCountsLiveStacks = false;
inline long live_stacks()
{
    return 0;
}
#else
inline constexpr bool kCountsLiveStacks = true;
inline long live_stacks()
{
    return standin::d3dx9::live_objects();
}
#endif

} // namespace under_test

// Checks the number of live matrix stacks, where the implementation can tell it.
#define EXPECT_LIVE_STACKS(count)                                                                  \
    do {                                                                                           \
        if (under_test::kCountsLiveStacks) {                                                       \
            EXPECT_EQ(under_test::live_stacks(), (count));                                         \
        }                                                                                          \
    } while (false)

// Opens a case that pins a rule of the stand-in's own, where the platform's documentation
// is silent and the platform does otherwise: it dereferences null arguments, and a pop of
// its last entry keeps that entry. Such a case runs against the stand-in only.
#if defined(_WIN32)
#define STANDIN_RULE(reason) GTEST_SKIP() << "a rule of the stand-in's own: " << (reason)
#else
#define STANDIN_RULE(reason) static_cast<void>(reason)
#endif
