// The process entry point in a page: calls WinMain, then tells the page that the program
// ended and with which exit code (WinMain's result), so the page can say so. Nothing of the
// program runs after it: no animation frame is asked for, no timer is left. And what a C++
// exception the program did not catch says, for the page to show.
#include "win32/win32.h"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <typeinfo>

// clang-format off
EM_JS(void, tell_page_program_ended, (int code), {
    if (typeof Module.onProgramEnd == "function") {
        Module.onProgramEnd(code);
    }
});
EM_JS(void, tell_page_exception, (const char* text), {
    Module.page.exception = UTF8ToString(text);
});
// clang-format on

// The C++ runtime's own test of whether a handler of one type catches an exception of
// another, adjusting the thrown object's address to the handler's type where it does.
extern "C" int __cxa_can_catch(const std::type_info* handler, const std::type_info* thrown,
                               void** object);

namespace {

// Where exceptions are not caught in WebAssembly, a throw hands the page the thrown object's
// address. Before the object the runtime keeps a header: a reference count, then the type.
struct ThrownHeader {
    std::size_t references;
    const std::type_info* type;
    void (*destructor)(void*);
    std::uint8_t caught;
    std::uint8_t rethrown;
};

} // namespace

// A std::exception's message; for another type, its name as the compiler writes it (the
// runtime's demangler would add half again to the program's size).
extern "C" EMSCRIPTEN_KEEPALIVE void describe_exception(std::uintptr_t address)
{
    void* object = reinterpret_cast<void*>(address);
    const auto* header = static_cast<const ThrownHeader*>(object) - 1;
    if (__cxa_can_catch(&typeid(std::exception), header->type, &object) != 0) {
        tell_page_exception(static_cast<const std::exception*>(object)->what());
    } else {
        tell_page_exception((std::string("of type ") + header->type->name()).c_str());
    }
}

int main()
{
    char commandLine[] = "";
    const int code = WinMain(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
    tell_page_program_ended(code);
    return code;
}
