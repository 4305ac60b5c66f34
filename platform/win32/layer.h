// Inside the window layer only: what its shared pieces (windows, classes, the queue,
// DefWindowProcW, the key map, errors, text) and the backend under them tell each other,
// whichever backend it is: SDL's on Linux (sdl/), the page's in a browser (browser/); the
// hooks a backend provides are in backend.h. The program never sees these; it calls the
// Windows user interface through win32.h.
#pragma once

#include "win32/win32.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace standin::win32::detail {

// errors.cpp: a failure records its code and, where there is one, the detail (what the
// backend said) that FormatMessageA appends to the code's text.
void fail(DWORD code, std::string detail = {});

// classes.cpp: what a window keeps of its class when it is created.
struct ClassInfo {
    ATOM atom = 0;
    WNDPROC procedure = nullptr;
    HCURSOR cursor = nullptr;
};
std::optional<ClassInfo> find_class(LPCWSTR name, HINSTANCE instance);
HINSTANCE module_instance();
bool is_arrow_cursor(HCURSOR cursor);

} // namespace standin::win32::detail

namespace standin::win32::backend {

// The backend's part of a window record (sdl/layer.h, browser/layer.h); the deleter, which
// the backend defines, takes the frame away from the screen.
struct Frame;
struct FrameDeleter {
    void operator()(Frame* frame) const;
};
using FramePtr = std::unique_ptr<Frame, FrameDeleter>;

} // namespace standin::win32::backend

namespace standin::win32::detail {

// windows.cpp: the table of windows, one record a window: what every backend keeps of a
// window, and the backend's own part. A record's address is good until the next call that
// may run a window procedure; look it up again after one.
struct WindowRecord {
    ClassInfo window_class;
    DWORD style = 0;
    bool visible = false;
    bool dying = false;
    // The WM_SIZE the window was told last, so the window system's echo of it is not sent
    // twice.
    bool size_reported = false;
    WPARAM size_kind = 0;
    LPARAM size = 0;
    // The picture Present last showed in it (win32/client_area.h), 0 once it may be lost.
    std::uint64_t picture = 0;
    backend::FramePtr frame;
};
// The record of a window in the table, one being destroyed too; null for any other.
WindowRecord* find_window(HWND window);
// The windows not being destroyed, oldest first.
std::vector<HWND> live_windows();
// The procedure of a window in the table (one being destroyed too, which still gets its
// last messages), or null; whether a class has windows.
WNDPROC procedure_of(HWND window);
bool class_has_windows(ATOM atom);
// Marks the window as on its way out; false when it already is (or is no window).
bool start_dying(HWND window);
// Takes the window out of the table once its procedure has had its last message.
void remove_window(HWND window);
// The client size as WM_SIZE carries it.
LPARAM client_size(const WindowRecord& record);
// Tells the window its size now (WM_SIZE, sent) and remembers it.
void send_size(HWND window, WPARAM kind);
// Posts WM_SIZE unless the window was told this very size last (the window system echoes
// the sizes the layer itself sets).
void post_size(HWND window, WPARAM kind, LPARAM size);

// creation.cpp: whether CreateWindowExW's arguments can make a window (else the failure is
// recorded), and the rest of its work once the backend has added the window to its table:
// the creation messages, the first WM_SIZE, the show that WS_VISIBLE asks for. Returns the
// window, or null when it did not survive.
bool valid_window_arguments(LPCWSTR className, int width, int height, HWND parent, HMENU menu);
HWND finish_creation(HWND window, CREATESTRUCTW& create);
// Whether ShowWindow knows the command (SW_HIDE, SW_SHOW and the rest the layer gives).
bool known_show_command(int command);

// queue.cpp: the one message queue.
void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void post_front(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool is_queued(HWND window, UINT message);
void remove_messages_of(HWND window);

// key_map.cpp: a physical key (win32/key_usages.h) as the platform reports it in a key
// message. With Num Lock off the keypad's digits are the navigation keys printed on them.
struct KeyCode {
    WPARAM virtual_key = 0;
    BYTE scan_code = 0;
    bool extended = false;
};
std::optional<KeyCode> key_from_usage(int usage, bool num_lock);
// Posts the key message a press, auto-repeat or release of the key makes: WM_KEYDOWN and
// WM_KEYUP, or their system forms when Alt is held (and Ctrl is not), for F10, and for
// Alt's own release.
void post_key(HWND window, const KeyCode& key, bool release, bool repeat, bool alt, bool control);
// WM_KEYDOWN, WM_KEYUP and their system forms.
bool is_key_message(UINT message);
// Follows the shift and control keys through the key messages the program takes from the
// queue.
void note_key_message(const MSG& msg);

// Wide text (UTF-32 or UTF-16 wchar_t) to UTF-8; bad code units become U+FFFD.
std::string to_utf8(LPCWSTR text);

} // namespace standin::win32::detail
