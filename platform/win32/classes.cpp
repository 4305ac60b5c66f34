// Window classes and module handles: RegisterClassExW, UnregisterClassW, LoadCursorW,
// GetModuleHandleW. A class is known by its name (compared without regard to case, as
// the platform does) within the instance that registered it, or by its atom.
#include "win32/layer.h"

#include <algorithm>
#include <cwctype>
#include <vector>

namespace {

// Keeps the registered window classes in one process-wide list. Registering checks its argument,
// refuses a name already taken within the instance, then gives the class a fresh atom and appends
// it. Unregistering and the layer's own lookup go through the same search, so they agree on what a
// name, an atom or a null instance means. The module and cursor calls hand out fixed tokens and
// leave the list alone.
struct WindowClass {
    std::wstring name;
    HINSTANCE instance = nullptr;
    standin::win32::detail::ClassInfo info;
};

struct ClassRegistry {
    std::vector<WindowClass> classes;
    // Counts up and never reuses an atom, even after its class is unregistered. After 0xFFFF the
    // 16-bit value wraps to 0, which RegisterClassExW takes as exhausted.
    ATOM next_atom = 0xC000; // where the platform's registered atoms start
};

ClassRegistry registry;

// The one module of this process; a token, never dereferenced.
HINSTANCE const process_module = reinterpret_cast<HINSTANCE>(std::uintptr_t{0x400000});
// The system arrow; the backend shows its own arrow when a window of it shows it.
HCURSOR const arrow_cursor = reinterpret_cast<HCURSOR>(std::uintptr_t{0x10003});
constexpr WORD arrow_resource = 32512;

// Names below 0x10000 are atoms passed where a string is expected.
bool is_atom(LPCWSTR name)
{
    // Null passes this test too, so callers check for it first where it needs its own answer.
    return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF;
}

bool same_name(const std::wstring& a, LPCWSTR b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != L'\0'; ++i) {
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i]))) {
            return false;
        }
    }
    // Both must end together, or a prefix would match: "Main" against "MainWindow" stops at index
    // 4 with b still on 'W'.
    return i == a.size() && b[i] == L'\0';
}

// Null and the process's module count as one instance, both when a class is stored and when it is
// looked up.
HINSTANCE normal_instance(HINSTANCE instance)
{
    return instance == nullptr ? process_module : instance;
}

std::vector<WindowClass>::iterator find(LPCWSTR name, HINSTANCE instance)
{
    auto& classes = registry.classes;
    return std::find_if(classes.begin(), classes.end(), [&](const WindowClass& c) {
        // This test comes first because an atom is a number, not memory same_name could read. An
        // atom identifies its class alone, so the instance is ignored.
        if (is_atom(name)) {
            return c.info.atom == static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name));
        }
        return c.instance == normal_instance(instance) && same_name(c.name, name);
    });
}

} // namespace

namespace standin::win32::detail {

std::optional<ClassInfo> find_class(LPCWSTR name, HINSTANCE instance)
{
    if (name == nullptr) {
        return std::nullopt;
    }
    const auto found = find(name, instance);
    if (found == registry.classes.end()) {
        return std::nullopt;
    }
    // Returns a copy, which stays valid when later registrations or removals move the vector's
    // elements.
    return found->info;
}

HINSTANCE module_instance()
{
    return process_module;
}

bool is_arrow_cursor(HCURSOR cursor)
{
    return cursor == arrow_cursor;
}

} // namespace standin::win32::detail

using standin::win32::detail::fail;

ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc)
{
    // The order matters: the pointer is checked before its fields, and is_atom runs before the
    // name's first character is read.
    if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXW) || wc->lpfnWndProc == nullptr ||
        wc->lpszClassName == nullptr || is_atom(wc->lpszClassName) ||
        wc->lpszClassName[0] == L'\0') {
        fail(ERROR_INVALID_PARAMETER,
             "RegisterClassExW needs cbSize, a window procedure and a class name");
        return 0;
    }
    if (find(wc->lpszClassName, wc->hInstance) != registry.classes.end()) {
        fail(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    if (registry.next_atom == 0) {
        fail(ERROR_NOT_ENOUGH_MEMORY, "no class atoms are left");
        return 0;
    }
    WindowClass entry;
    entry.name = wc->lpszClassName;
    entry.instance = normal_instance(wc->hInstance);
    entry.info = {registry.next_atom++, wc->lpfnWndProc, wc->hCursor};
    registry.classes.push_back(std::move(entry));
    return registry.classes.back().info.atom;
}

BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE instance)
{
    if (className == nullptr) {
        fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto found = find(className, instance);
    if (found == registry.classes.end()) {
        fail(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Asks by the stored atom, since className may itself be a name or an atom.
    if (standin::win32::detail::class_has_windows(found->info.atom)) {
        fail(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    registry.classes.erase(found);
    return TRUE;
}

HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR cursorName)
{
    // The cursor name is compared as a number and never read as a string.
    if (instance != nullptr ||
        reinterpret_cast<std::uintptr_t>(cursorName) != std::uintptr_t{arrow_resource}) {
        fail(ERROR_RESOURCE_NAME_NOT_FOUND, "only the system arrow (IDC_ARROW) is available");
        return nullptr;
    }
    return arrow_cursor;
}

HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName)
{
    if (moduleName != nullptr) {
        fail(ERROR_MOD_NOT_FOUND, "only the process's own module (a null name) is known");
        return nullptr;
    }
    return process_module;
}
