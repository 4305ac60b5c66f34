#include "capture/headless_program.h"

#include "app/winmain.h"
#include "d3d9/standin.h"
#include "win32/sdl/bridge.h"

// The program's own start, shown as WinMain is shown by the process entry point; only the
// waiting differs: Present does not wait for the display.
HeadlessProgram::HeadlessProgram() : instance_(GetModuleHandleW(nullptr))
{
    standin::d3d9::set_present_immediately(true);
    window_ = start_program(instance_, SW_SHOWDEFAULT);
    if (window_ == nullptr) {
        error_ = "the program could not start (it said why above)";
    }
}

// As the program ends: its window destroyed, the quit message that posts taken, then the
// device and the class released.
HeadlessProgram::~HeadlessProgram()
{
    if (window_ == nullptr) {
        return;
    }
    if (IsWindow(window_)) {
        DestroyWindow(window_);
    }
    MSG msg = {};
    while (dispatch_messages(msg)) {
    }
    stop_program(instance_);
}

bool HeadlessProgram::ready() const
{
    return window_ != nullptr;
}

SDL_Window* HeadlessProgram::sdl() const
{
    return standin::win32::sdl_window(window_);
}
