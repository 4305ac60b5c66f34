// The process entry point in a page: calls WinMain, then tells the page that the program
// ended and with which exit code (WinMain's result), so the page can say so. Nothing of the
// program runs after it: no animation frame is asked for, no timer is left.
#include "win32/win32.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(void, tell_page_program_ended, (int code), {
    if (typeof Module.onProgramEnd == "function") {
        Module.onProgramEnd(code);
    }
});
// clang-format on

int main()
{
    char commandLine[] = "";
    const int code = WinMain(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
    tell_page_program_ended(code);
    return code;
}
