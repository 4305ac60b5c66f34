// Inside the window layer only: what its pieces (classes, windows, queue, events, keys,
// errors, video) tell each other. The program never sees these; it calls the
// Windows user interface through win32.h.
#pragma once

#include "win32/win32.h"

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

namespace standin::win32::detail {

// errors.cpp: a failure records its code and, where there is one, the SDL detail that
// FormatMessageA appends to the code's text.
void fail(DWORD code, std::string detail = {});

// video.cpp: SDL's video starts on first need and stops at process exit.
bool video_acquire();
bool video_running();

// classes.cpp: what a window keeps of its class when it is created.
struct ClassInfo {
    ATOM atom = 0;
    WNDPROC procedure = nullptr;
    HCURSOR cursor = nullptr;
};
std::optional<ClassInfo> find_class(LPCWSTR name, HINSTANCE instance);
HINSTANCE module_instance();
bool is_arrow_cursor(HCURSOR cursor);

// windows.cpp: the table of live windows. A record's address is good until the next
// call that may run a window procedure; look it up again after one.
struct WindowRecord {
    SDL_Window* sdl = nullptr;
    Uint32 sdl_id = 0;
    ClassInfo window_class;
    DWORD style = 0;
    POINT outer_origin = {0, 0};
    int outer_width = 0;
    int outer_height = 0;
    bool visible = false;
    bool frame_fitted = false;
    bool dying = false;
    // The WM_SIZE the window was told last, so SDL's echo of it is not sent twice.
    bool size_reported = false;
    WPARAM size_kind = 0;
    LPARAM size = 0;
};
WindowRecord* find_window(HWND window);
HWND window_from_sdl_id(Uint32 id);
std::vector<HWND> live_windows();
bool class_has_windows(ATOM atom);
// Tells the window its size now (WM_SIZE, sent) and remembers it.
void send_size(HWND window, WPARAM kind);
// The client size as WM_SIZE carries it.
LPARAM client_size(const WindowRecord& record);

// queue.cpp: the one message queue.
void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void post_front(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool is_queued(HWND window, UINT message);
void remove_messages_of(HWND window);

// events.cpp: SDL's events, drained into the queue as messages.
void drain_sdl_events();

// keys.cpp: a physical key as the platform reports it in a key message.
struct KeyCode {
    WPARAM virtual_key = 0;
    BYTE scan_code = 0;
    bool extended = false;
};
std::optional<KeyCode> key_from_scancode(SDL_Scancode scancode);
// Follows the shift keys through the key messages the program takes from the queue.
void note_key_message(const MSG& msg);

// x11_display.cpp: whether something on the display frames the window, and a clean
// exit when the display goes away under the program.
bool window_manager_running(SDL_Window* window);
void watch_display_connection();

// Wide text (UTF-32 or UTF-16 wchar_t) to UTF-8; bad code units become U+FFFD.
std::string to_utf8(LPCWSTR text);

} // namespace standin::win32::detail
