// The page's events become the messages the platform would post: key presses (while the
// window has the focus) and the pad's, auto-repeats included, a new client size from the
// frame's corner, the title bar's minimise, maximise and restore, and the close button's
// request; a key with no virtual-key code is dropped.
// KeyboardEvent.code names a key's place on the keyboard, as a USB HID usage does. And
// Sleep's wait, which gives control back to the browser.
#include "win32/browser/layer.h"
#include "win32/key_usages.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

using namespace standin::win32::detail;

struct EventState {
    bool caps_lock = false;
    double started_ms = emscripten_get_now();
};

EventState events;

struct NamedKey {
    const char* code;
    int usage;
};

// The codes that are not in a run of letters, digits, F keys or keypad digits.
constexpr NamedKey named_keys[] = {
    {"Enter", usage_return},
    {"Escape", usage_escape},
    {"Backspace", usage_backspace},
    {"Tab", usage_tab},
    {"Space", usage_space},
    {"Minus", usage_minus},
    {"Equal", usage_equals},
    {"BracketLeft", usage_left_bracket},
    {"BracketRight", usage_right_bracket},
    {"Backslash", usage_backslash},
    {"Semicolon", usage_semicolon},
    {"Quote", usage_apostrophe},
    {"Backquote", usage_grave},
    {"Comma", usage_comma},
    {"Period", usage_period},
    {"Slash", usage_slash},
    {"CapsLock", usage_caps_lock},
    {"PrintScreen", usage_print_screen},
    {"ScrollLock", usage_scroll_lock},
    {"Pause", usage_pause},
    {"Insert", usage_insert},
    {"Home", usage_home},
    {"PageUp", usage_page_up},
    {"Delete", usage_delete},
    {"End", usage_end},
    {"PageDown", usage_page_down},
    {"ArrowRight", usage_right},
    {"ArrowLeft", usage_left},
    {"ArrowDown", usage_down},
    {"ArrowUp", usage_up},
    {"NumLock", usage_num_lock},
    {"NumpadDivide", usage_keypad_divide},
    {"NumpadMultiply", usage_keypad_multiply},
    {"NumpadSubtract", usage_keypad_minus},
    {"NumpadAdd", usage_keypad_plus},
    {"NumpadEnter", usage_keypad_enter},
    {"NumpadDecimal", usage_keypad_period},
    {"IntlBackslash", usage_non_us_backslash},
    {"ContextMenu", usage_application},
    {"ControlLeft", usage_left_control},
    {"ShiftLeft", usage_left_shift},
    {"AltLeft", usage_left_alt},
    {"MetaLeft", usage_left_gui},
    {"ControlRight", usage_right_control},
    {"ShiftRight", usage_right_shift},
    {"AltRight", usage_right_alt},
    {"MetaRight", usage_right_gui},
};

// The number after `prefix` in `code`, within [low, high], or -1.
int number_after(const std::string& code, const char* prefix, int low, int high)
{
    const std::size_t length = std::strlen(prefix);
    if (code.size() <= length || code.size() > length + 2 || code.compare(0, length, prefix) != 0) {
        return -1;
    }
    int number = 0;
    for (std::size_t i = length; i < code.size(); ++i) {
        if (code[i] < '0' || code[i] > '9') {
            return -1;
        }
        number = number * 10 + (code[i] - '0');
    }
    return number >= low && number <= high ? number : -1;
}

int usage_in_runs(const std::string& code)
{
    if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z') {
        return usage_a + (code[3] - 'A');
    }
    if (const int digit = number_after(code, "Digit", 0, 9); digit >= 0) {
        return digit == 0 ? usage_0 : usage_1 + digit - 1;
    }
    if (const int f = number_after(code, "F", 1, 24); f >= 0) {
        return f <= 12 ? usage_f1 + f - 1 : usage_f13 + f - 13;
    }
    if (const int digit = number_after(code, "Numpad", 0, 9); digit >= 0) {
        return digit == 0 ? usage_keypad_0 : usage_keypad_1 + digit - 1;
    }
    return 0;
}

void translate_key(HWND window, const PageEvent& event)
{
    events.caps_lock = event.caps_lock;
    const auto key = key_from_usage(usage_from_code(event.code), event.num_lock);
    if (key) {
        post_key(window, *key, event.release, event.repeat, event.alt, event.control);
    }
}

// The person minimised, maximised or restored the frame: WM_SIZE says so, with the client
// size (0 x 0 minimised), and the canvas, sized again, holds no picture.
void translate_state(HWND window, const PageEvent& event)
{
    WindowRecord* record = find_window(window);
    record->frame->minimized = event.state == 1;
    record->frame->maximized = event.state == 2;
    record->picture = 0;
    const WPARAM kind = standin::win32::backend::current_kind(*record);
    const LPARAM size = record->frame->minimized ? 0
                                                 : MAKELPARAM(static_cast<WORD>(event.size.width),
                                                              static_cast<WORD>(event.size.height));
    post_size(window, kind, size);
}

void translate(HWND window, const PageEvent& event)
{
    switch (event.kind) {
    case PageEvent::Kind::key:
        translate_key(window, event);
        break;
    case PageEvent::Kind::resize:
        post_size(
            window, find_window(window)->frame->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
            MAKELPARAM(static_cast<WORD>(event.size.width), static_cast<WORD>(event.size.height)));
        break;
    case PageEvent::Kind::state:
        translate_state(window, event);
        break;
    case PageEvent::Kind::close:
        if (!is_queued(window, WM_CLOSE)) {
            post(window, WM_CLOSE, 0, 0);
        }
        break;
    case PageEvent::Kind::none:
        break;
    }
}

} // namespace

namespace standin::win32::detail {

int usage_from_code(const std::string& code)
{
    if (const int usage = usage_in_runs(code); usage != 0) {
        return usage;
    }
    const auto* found = std::find_if(std::begin(named_keys), std::end(named_keys),
                                     [&code](const NamedKey& k) { return code == k.code; });
    return found == std::end(named_keys) ? 0 : found->usage;
}

// Events that came with no window shown are dropped.
void drain_events()
{
    if (!page_present()) {
        return;
    }
    for (PageEvent event = page_next_event(); event.kind != PageEvent::Kind::none;
         event = page_next_event()) {
        HWND window = page_window();
        if (window == nullptr) {
            continue;
        }
        translate(window, event);
    }
}

DWORD message_time()
{
    return static_cast<DWORD>(emscripten_get_now() - events.started_ms);
}

bool caps_lock_on()
{
    return events.caps_lock;
}

} // namespace standin::win32::detail

namespace standin::win32::backend {

// In a page the wait gives control back to the browser, which runs on meanwhile.
void wait(DWORD milliseconds)
{
    emscripten_sleep(milliseconds);
}

} // namespace standin::win32::backend
