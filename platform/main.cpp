// The process entry point: hands the program its command line the way the platform
// does (the arguments after the program's name, joined by spaces) and returns what
// WinMain returns. SIGINT and SIGTERM close the window from the first line on.
#include "win32/signals.h"
#include "win32/win32.h"

#include <string>

int main(int argc, char** argv)
{
    standin::win32::close_windows_on_signals();
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            commandLine += ' ';
        }
        commandLine += argv[i];
    }
    return WinMain(GetModuleHandleW(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
}
