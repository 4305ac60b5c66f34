// Window classes, cursors and module handles.
#include "window_fixture.h"

#include <ostream>
#include <string>

namespace {

// Checks how window classes are registered, found and unregistered, and what the cursor and module
// handle lookups give back. Most class tests start from valid_class, which fills in a class that
// registers, and then change a field or register it as it stands; its windows hand their messages
// to DefWindowProcW. Registered classes outlive the test that made them, so a test unregisters its
// own, after destroying the windows that use them. The tests that need a window or an instance
// build on the WindowTest fixture.
LRESULT CALLBACK quiet_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

WNDCLASSEXW valid_class(LPCWSTR name)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = quiet_procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = name;
    return wc;
}

// One way to make a valid class unacceptable. The edit is a plain function pointer, so only
// lambdas without captures fit, and the label doubles as the test's name suffix.
struct Refusal {
    const char* what;
    void (*spoil)(WNDCLASSEXW&);
};

// The case by its name, in test names and failure lines.
void PrintTo(const Refusal& c, std::ostream* os)
{
    *os << c.what;
}

class RegisterRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(RegisterRefusal, ReturnsZeroWithInvalidParameter)
{
    WNDCLASSEXW wc = valid_class(L"RefusedClass");
    GetParam().spoil(wc);
    // Clears the code, so that an ERROR_INVALID_PARAMETER left by an earlier case cannot satisfy
    // the check below.
    SetLastError(0);
    EXPECT_EQ(RegisterClassExW(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // Nothing was registered under the name.
    EXPECT_FALSE(UnregisterClassW(L"RefusedClass", GetModuleHandleW(nullptr)));
}

// The size must match exactly: zero, 8 bytes short and 1 byte long are all refused. GoogleTest
// accepts only letters, digits and underscores in the generated names, so a new label must keep to
// these and be unique.
INSTANTIATE_TEST_SUITE_P(
    Classes, RegisterRefusal,
    ::testing::Values(Refusal{"size_zero", [](WNDCLASSEXW& wc) { wc.cbSize = 0; }},
                      Refusal{"size_short", [](WNDCLASSEXW& wc) { wc.cbSize -= 8; }},
                      Refusal{"size_long", [](WNDCLASSEXW& wc) { wc.cbSize += 1; }},
                      Refusal{"no_procedure", [](WNDCLASSEXW& wc) { wc.lpfnWndProc = nullptr; }},
                      Refusal{"no_name", [](WNDCLASSEXW& wc) { wc.lpszClassName = nullptr; }},
                      Refusal{"empty_name", [](WNDCLASSEXW& wc) { wc.lpszClassName = L""; }}),
    [](const auto& param_info) { return std::string(param_info.param.what); });

TEST(Classes, NullClassIsRefused)
{
    SetLastError(0);
    EXPECT_EQ(RegisterClassExW(nullptr), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(Classes, SecondRegistrationOfANameInAnyCaseIsRefused)
{
    const WNDCLASSEXW first = valid_class(L"TwiceClass");
    const ATOM atom = RegisterClassExW(&first);
    ASSERT_NE(atom, 0);
    // Differs from the first name only in case, so the lookup has to fold case to find the clash.
    const WNDCLASSEXW again = valid_class(L"TWICEclass");
    EXPECT_EQ(RegisterClassExW(&again), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

    // A third spelling removes the class too, which frees the name for the registration that
    // follows.
    EXPECT_TRUE(UnregisterClassW(L"twiceCLASS", GetModuleHandleW(nullptr)));
    const ATOM next = RegisterClassExW(&again);
    EXPECT_NE(next, 0);
    EXPECT_NE(next, atom) << "atoms are not reused";
    EXPECT_TRUE(UnregisterClassW(L"TWICEclass", GetModuleHandleW(nullptr)));
}

TEST(Classes, NamesAreKeptPerInstance)
{
    WNDCLASSEXW mine = valid_class(L"SharedName");
    WNDCLASSEXW other = valid_class(L"SharedName");
    // Only the instance differs, so a second success shows that a class is identified by name and
    // instance together.
    other.hInstance = reinterpret_cast<HINSTANCE>(std::uintptr_t{0x7000});
    ASSERT_NE(RegisterClassExW(&mine), 0);
    EXPECT_NE(RegisterClassExW(&other), 0);
    // Removing one class must leave its namesake in place, or the next call would fail.
    EXPECT_TRUE(UnregisterClassW(L"SharedName", other.hInstance));
    EXPECT_TRUE(UnregisterClassW(L"SharedName", mine.hInstance));
}

TEST(Classes, UnregisteringAnUnknownClassFails)
{
    EXPECT_FALSE(UnregisterClassW(L"NeverRegistered", GetModuleHandleW(nullptr)));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
    // A missing name is a bad argument, not an unknown class. The two codes differ, so this check
    // cannot pass on the code left by the call before.
    EXPECT_FALSE(UnregisterClassW(nullptr, GetModuleHandleW(nullptr)));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

using ClassWithWindows = WindowTest;

TEST_F(ClassWithWindows, CannotBeUnregisteredWhileAWindowLives)
{
    HWND window = create_window();
    // A live window still depends on its class, so the class stays registered and the refusal has
    // a code of its own.
    EXPECT_FALSE(UnregisterClassW(class_name, instance));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(window); // TearDown then unregisters it
}

TEST_F(ClassWithWindows, CreatesByAtom)
{
    const WNDCLASSEXW wc = valid_class(L"AtomClass");
    const ATOM atom = RegisterClassExW(&wc);
    ASSERT_NE(atom, 0);
    // MAKEINTRESOURCEW carries the atom in the pointer's value, with no string behind it, so the
    // class must be looked up by number here.
    HWND window = CreateWindowExW(0, MAKEINTRESOURCEW(atom), L"", 0, 0, 0, 100, 100, nullptr,
                                  nullptr, instance, nullptr);
    EXPECT_NE(window, nullptr);
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_TRUE(UnregisterClassW(L"AtomClass", instance));
}

TEST(Cursors, OnlyTheSystemArrowLoads)
{
    EXPECT_NE(LoadCursorW(nullptr, IDC_ARROW), nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(32513)), nullptr); // the I-beam
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    // The arrow belongs to the system and is found only with a null instance; the process's own
    // handle does not lead to it.
    EXPECT_EQ(LoadCursorW(GetModuleHandleW(nullptr), IDC_ARROW), nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, L"arrow"), nullptr);
}

TEST(Modules, OnlyTheProcessItselfHasAHandle)
{
    EXPECT_NE(GetModuleHandleW(nullptr), nullptr);
    // Even a library that Windows programs commonly have loaded gets no handle here.
    EXPECT_EQ(GetModuleHandleW(L"user32.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
}

using ModuleHandle = WindowTest;

// The process's handle is the instance its classes live under: a class registered with
// it, or with no instance at all, makes windows and unregisters with it, and is not
// found under any other handle.
TEST_F(ModuleHandle, IsTheInstanceClassesAndWindowsAreKeptUnder)
{
    const HINSTANCE other = reinterpret_cast<HINSTANCE>(std::uintptr_t{0x7000});
    // Both passes expect the same results, which shows that a null instance is taken as the
    // process's own handle.
    for (const HINSTANCE registeredWith : {GetModuleHandleW(nullptr), HINSTANCE{nullptr}}) {
        SCOPED_TRACE(registeredWith == nullptr ? "registered with no instance"
                                               : "registered with the module handle");
        WNDCLASSEXW wc = valid_class(L"ModuleClass");
        wc.hInstance = registeredWith;
        ASSERT_NE(RegisterClassExW(&wc), 0);

        // The name exists, but under another instance, so no window may come of it.
        EXPECT_EQ(CreateWindowExW(0, L"ModuleClass", L"", 0, 0, 0, 100, 100, nullptr, nullptr,
                                  other, nullptr),
                  nullptr);
        HWND window = CreateWindowExW(0, L"ModuleClass", L"", 0, 0, 0, 100, 100, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(window, nullptr) << "last error " << GetLastError();
        EXPECT_TRUE(DestroyWindow(window));

        EXPECT_FALSE(UnregisterClassW(L"ModuleClass", other));
        EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
        // Also clears the way for the second pass, which registers the same name under the same
        // effective instance.
        EXPECT_TRUE(UnregisterClassW(L"ModuleClass", GetModuleHandleW(nullptr)));
    }
}

} // namespace
