// Reports on Windows: a GUI-subsystem program has no console, so besides the line on
// stderr (seen only when something captures it) the user gets a message box. It blocks
// until dismissed; the program then ends with its exit code 1 as before.
#include "graphics/report.h"

#include <cstdio>

void show_failure(const char* what, const char* why)
{
    std::fflush(stderr); // the line is out before the box waits
    char text[1024];
    std::snprintf(text, sizeof text, "Could not %s:\n%s", what, why);
    // The system's error texts come in the ANSI code page, so the ANSI form shows them.
    MessageBoxA(nullptr, text, "Our Direct3D Program", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
