// The end of the process when the display goes away under the program, whichever the
// display: one line, "NAME: what happened", and exit code 1 at once, never a success.
#include "win32/sdl/layer.h"

#include <unistd.h>

namespace standin::win32::detail {

namespace {

// The name the program's lines start with: its window's title, as every other line of the
// program begins "Our Direct3D Program: ". Read from SDL's own copy, no request.
const char* program_name()
{
    for (HWND window : live_windows()) {
        const WindowRecord* record = find_window(window);
        if (record != nullptr && record->frame != nullptr) {
            return SDL_GetWindowTitle(record->frame->sdl);
        }
    }
    return "";
}

} // namespace

// Without the exit handlers: they would shut SDL down over the dead connection.
void leave_display_lost(const char* what)
{
    const char* name = program_name();
    char line[320] = {};
    const int length = SDL_snprintf(line, sizeof line, "%s%s%s\n", name, *name ? ": " : "", what);
    const ssize_t written =
        write(STDERR_FILENO, line, static_cast<size_t>(SDL_clamp(length, 0, 319)));
    static_cast<void>(written);
    _exit(1);
}

} // namespace standin::win32::detail
