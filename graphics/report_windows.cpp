// Reports on Windows: a GUI-subsystem program has no console, so besides the line on
// stderr (seen only when something captures it) the user gets a message box that says
// what failed and what to do about it. It is owned by the program's window while that
// exists, so it stays in front of it and the window waits for it. It blocks until
// dismissed; the program then ends with its exit code 1 as before.
#include "graphics/report.h"

#include <cstdio>
#include <cstring>

namespace {

// What a user can do. Direct3D 9 is missing almost only where the graphics driver has
// none: Windows' basic display driver, or a virtual machine or remote session without
// 3-D acceleration. The window and the matrix stack fail only when Windows runs short.
const char* remedy_for(const char* what)
{
    if (std::strstr(what, "Direct3D") != nullptr) {
        return "Direct3D 9 is not available. Update the graphics driver (from the maker of the "
               "graphics card, or through Windows Update). In a virtual machine or over Remote "
               "Desktop, turn on 3-D acceleration.";
    }
    return "Windows is short of memory or other resources. Close some programs and try again; "
           "if it happens again, restart Windows.";
}

BOOL CALLBACK take_if_visible(HWND window, LPARAM found)
{
    if (IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// The program's window: the one visible top-level window of this thread, if any (the
// thread's hidden helper windows, an input method's say, are left out).
HWND program_window()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), take_if_visible, reinterpret_cast<LPARAM>(&found));
    return found;
}

} // namespace

void show_failure(const char* what, const char* why)
{
    std::fflush(stderr); // the line is out before the box waits
    char text[1024];
    if (why != nullptr && *why != '\0') {
        std::snprintf(text, sizeof text, "Could not %s:\n%s\n\n%s", what, why, remedy_for(what));
    } else {
        std::snprintf(text, sizeof text, "Could not %s.\n\n%s", what, remedy_for(what));
    }
    // The system's error texts come in the ANSI code page, so the ANSI form shows them.
    MessageBoxA(program_window(), text, "Our Direct3D Program",
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
