// The key map, which both backends share: a physical key (its USB HID usage, key_usages.h)
// to the platform's virtual-key code, scan code (the PC keyboard's set 1, as Windows reports
// it) and extended flag; the key messages a key makes; and TranslateMessage, which turns the
// key-downs of character keys into WM_CHAR.
#include "win32/backend.h"
#include "win32/key_usages.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

using standin::win32::detail::KeyCode;
using enum standin::win32::detail::Usage;

struct KeyEntry {
    int usage;
    KeyCode key;
};

// The keys that are not in a run of letters, digits, F keys or numpad digits.
constexpr KeyEntry single_keys[] = {
    {usage_return, {VK_RETURN, 0x1C, false}},
    {usage_escape, {VK_ESCAPE, 0x01, false}},
    {usage_backspace, {VK_BACK, 0x0E, false}},
    {usage_tab, {VK_TAB, 0x0F, false}},
    {usage_space, {VK_SPACE, 0x39, false}},
    {usage_minus, {VK_OEM_MINUS, 0x0C, false}},
    {usage_equals, {VK_OEM_PLUS, 0x0D, false}},
    {usage_left_bracket, {VK_OEM_4, 0x1A, false}},
    {usage_right_bracket, {VK_OEM_6, 0x1B, false}},
    {usage_backslash, {VK_OEM_5, 0x2B, false}},
    {usage_non_us_hash, {VK_OEM_5, 0x2B, false}},
    {usage_semicolon, {VK_OEM_1, 0x27, false}},
    {usage_apostrophe, {VK_OEM_7, 0x28, false}},
    {usage_grave, {VK_OEM_3, 0x29, false}},
    {usage_comma, {VK_OEM_COMMA, 0x33, false}},
    {usage_period, {VK_OEM_PERIOD, 0x34, false}},
    {usage_slash, {VK_OEM_2, 0x35, false}},
    {usage_non_us_backslash, {VK_OEM_102, 0x56, false}},
    {usage_caps_lock, {VK_CAPITAL, 0x3A, false}},
    {usage_print_screen, {VK_SNAPSHOT, 0x37, true}},
    {usage_scroll_lock, {VK_SCROLL, 0x46, false}},
    {usage_pause, {VK_PAUSE, 0x45, false}},
    {usage_insert, {VK_INSERT, 0x52, true}},
    {usage_home, {VK_HOME, 0x47, true}},
    {usage_page_up, {VK_PRIOR, 0x49, true}},
    {usage_delete, {VK_DELETE, 0x53, true}},
    {usage_end, {VK_END, 0x4F, true}},
    {usage_page_down, {VK_NEXT, 0x51, true}},
    {usage_right, {VK_RIGHT, 0x4D, true}},
    {usage_left, {VK_LEFT, 0x4B, true}},
    {usage_down, {VK_DOWN, 0x50, true}},
    {usage_up, {VK_UP, 0x48, true}},
    {usage_num_lock, {VK_NUMLOCK, 0x45, true}},
    {usage_keypad_divide, {VK_DIVIDE, 0x35, true}},
    {usage_keypad_multiply, {VK_MULTIPLY, 0x37, false}},
    {usage_keypad_minus, {VK_SUBTRACT, 0x4A, false}},
    {usage_keypad_plus, {VK_ADD, 0x4E, false}},
    {usage_keypad_enter, {VK_RETURN, 0x1C, true}},
    {usage_keypad_period, {VK_DECIMAL, 0x53, false}},
    {usage_application, {VK_APPS, 0x5D, true}},
    // Windows reports the generic modifier codes in wParam; the scan code and the
    // extended flag tell left from right.
    {usage_left_control, {VK_CONTROL, 0x1D, false}},
    {usage_left_shift, {VK_SHIFT, 0x2A, false}},
    {usage_left_alt, {VK_MENU, 0x38, false}},
    {usage_left_gui, {VK_LWIN, 0x5B, true}},
    {usage_right_control, {VK_CONTROL, 0x1D, true}},
    {usage_right_shift, {VK_SHIFT, 0x36, false}},
    {usage_right_alt, {VK_MENU, 0x38, true}},
    {usage_right_gui, {VK_RWIN, 0x5C, true}},
};

// With Num Lock off the keypad's digit keys are the navigation keys printed on them: the
// same scan codes, without the extended flag that the separate navigation keys carry.
constexpr KeyEntry keypad_navigation_keys[] = {
    {usage_keypad_0, {VK_INSERT, 0x52, false}},      {usage_keypad_1, {VK_END, 0x4F, false}},
    {usage_keypad_1 + 1, {VK_DOWN, 0x50, false}},    {usage_keypad_1 + 2, {VK_NEXT, 0x51, false}},
    {usage_keypad_1 + 3, {VK_LEFT, 0x4B, false}},    {usage_keypad_1 + 4, {VK_CLEAR, 0x4C, false}},
    {usage_keypad_1 + 5, {VK_RIGHT, 0x4D, false}},   {usage_keypad_1 + 6, {VK_HOME, 0x47, false}},
    {usage_keypad_1 + 7, {VK_UP, 0x48, false}},      {usage_keypad_1 + 8, {VK_PRIOR, 0x49, false}},
    {usage_keypad_period, {VK_DELETE, 0x53, false}},
};

// Set-1 scan codes of A..Z, 1..9 0, F1..F24 and keypad 1..9 0, in the usages' order.
constexpr std::array<BYTE, 26> letter_scans = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                               0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                               0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
constexpr std::array<BYTE, 12> f1_to_f12_scans = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40,
                                                  0x41, 0x42, 0x43, 0x44, 0x57, 0x58};
constexpr std::array<BYTE, 12> f13_to_f24_scans = {0x64, 0x65, 0x66, 0x67, 0x68, 0x69,
                                                   0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x76};
constexpr std::array<BYTE, 9> keypad_scans = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

// Where a usage lies in a run that starts at first: its offset, or -1.
int offset_in(int usage, int first, int count)
{
    const int offset = usage - first;
    return offset >= 0 && offset < count ? offset : -1;
}

std::optional<KeyCode> key_in_runs(int s)
{
    const auto at = [](auto value) { return static_cast<std::size_t>(value); };
    if (const int i = offset_in(s, usage_a, 26); i >= 0) {
        return KeyCode{WPARAM{'A'} + at(i), letter_scans[at(i)], false};
    }
    if (const int i = offset_in(s, usage_1, 10); i >= 0) { // 1..9, then 0
        return KeyCode{WPARAM{'0'} + at((i + 1) % 10), static_cast<BYTE>(0x02 + i), false};
    }
    if (const int i = offset_in(s, usage_f1, 12); i >= 0) {
        return KeyCode{VK_F1 + at(i), f1_to_f12_scans[at(i)], false};
    }
    if (const int i = offset_in(s, usage_f13, 12); i >= 0) {
        return KeyCode{VK_F1 + 12 + at(i), f13_to_f24_scans[at(i)], false};
    }
    if (const int i = offset_in(s, usage_keypad_1, 9); i >= 0) {
        return KeyCode{VK_NUMPAD0 + 1 + at(i), keypad_scans[at(i)], false};
    }
    if (s == usage_keypad_0) {
        return KeyCode{VK_NUMPAD0, 0x52, false};
    }
    return std::nullopt;
}

struct KeyState {
    bool left_shift = false;
    bool right_shift = false;
    bool left_control = false;
    bool right_control = false;
};

KeyState keys;

// The punctuation keys of the US layout: the character each makes, then with shift.
struct PunctuationKey {
    WPARAM key;
    char plain;
    char shifted;
};

constexpr PunctuationKey punctuation_keys[] = {
    {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},
    {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},     {VK_OEM_102, '\\', '|'},
    {VK_MULTIPLY, '*', '*'},  {VK_ADD, '+', '+'},        {VK_SUBTRACT, '-', '-'},
    {VK_DECIMAL, '.', '.'},   {VK_DIVIDE, '/', '/'},
};

// The character a key-down makes with control held (US layout), or none: the letters and
// [ \ ] give the control codes, a few keys their own, the rest nothing.
std::optional<WPARAM> control_character_of(WPARAM key, bool shift)
{
    if (key >= 'A' && key <= 'Z') {
        return key - 'A' + 1;
    }
    switch (key) {
    case VK_OEM_4:
        return 0x1B;
    case VK_OEM_5:
    case VK_OEM_102:
        return 0x1C;
    case VK_OEM_6:
        return 0x1D;
    case VK_RETURN:
        return '\n';
    case VK_BACK:
        return 0x7F;
    case VK_SPACE:
        return ' ';
    case VK_ESCAPE:
        return 0x1B;
    case '2':
        return shift ? std::optional<WPARAM>(0x00) : std::nullopt;
    case '6':
        return shift ? std::optional<WPARAM>(0x1E) : std::nullopt;
    case VK_OEM_MINUS:
        return shift ? std::optional<WPARAM>(0x1F) : std::nullopt;
    default:
        return std::nullopt;
    }
}

// The character a key-down makes (US layout), or 0 for none. Caps Lock changes the case
// of the letters only.
WPARAM character_of(WPARAM key, bool shift, bool caps_lock)
{
    constexpr char shifted_digits[] = ")!@#$%^&*(";
    for (const PunctuationKey& p : punctuation_keys) {
        if (p.key == key) {
            return static_cast<WPARAM>(shift ? p.shifted : p.plain);
        }
    }
    if (key >= 'A' && key <= 'Z') {
        return shift != caps_lock ? key : key - 'A' + 'a';
    }
    if (key >= '0' && key <= '9') {
        return shift ? static_cast<WPARAM>(shifted_digits[key - '0']) : key;
    }
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) {
        return key - VK_NUMPAD0 + '0';
    }
    switch (key) {
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return '\r';
    case VK_BACK:
    case VK_TAB:
    case VK_ESCAPE:
        return key; // their virtual-key codes are their control characters
    default:
        return 0;
    }
}

// A key message's lParam: repeat count 1, scan code, extended flag, Alt held (the context
// code), previous state (1 for an auto-repeat and for every release), transition (1 for a
// release).
LPARAM key_lparam(const KeyCode& key, bool repeat, bool release, bool alt)
{
    LPARAM lParam = 1 | (LPARAM{key.scan_code} << 16);
    if (key.extended) {
        lParam |= KF_EXTENDED_BIT;
    }
    if (alt) {
        lParam |= KF_ALTDOWN_BIT;
    }
    if (repeat || release) {
        lParam |= KF_REPEAT_BIT;
    }
    if (release) {
        lParam |= KF_UP_BIT;
    }
    return lParam;
}

} // namespace

namespace standin::win32::detail {

std::optional<KeyCode> key_from_usage(int usage, bool num_lock)
{
    const auto is_key = [usage](const KeyEntry& e) { return e.usage == usage; };
    if (!num_lock) {
        const auto* found = std::find_if(std::begin(keypad_navigation_keys),
                                         std::end(keypad_navigation_keys), is_key);
        if (found != std::end(keypad_navigation_keys)) {
            return found->key;
        }
    }
    if (const auto key = key_in_runs(usage)) {
        return key;
    }
    const auto* found = std::find_if(std::begin(single_keys), std::end(single_keys), is_key);
    if (found == std::end(single_keys)) {
        return std::nullopt;
    }
    return found->key;
}

// Keys pressed with Alt held, and F10, are system keys unless Ctrl is held too. Alt's own
// release still comes as a system key, with the context code clear: Alt is up by then.
void post_key(HWND window, const KeyCode& key, bool release, bool repeat, bool alt, bool control)
{
    const bool system =
        !control && (alt || key.virtual_key == VK_F10 || (release && key.virtual_key == VK_MENU));
    const UINT message =
        system ? (release ? WM_SYSKEYUP : WM_SYSKEYDOWN) : (release ? WM_KEYUP : WM_KEYDOWN);
    post(window, message, key.virtual_key, key_lparam(key, repeat, release, alt));
}

bool is_key_message(UINT message)
{
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
           message == WM_SYSKEYUP;
}

void note_key_message(const MSG& msg)
{
    if (!is_key_message(msg.message) || (msg.wParam != VK_SHIFT && msg.wParam != VK_CONTROL)) {
        return;
    }
    const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    if (msg.wParam == VK_CONTROL) {
        ((msg.lParam & KF_EXTENDED_BIT) != 0 ? keys.right_control : keys.left_control) = down;
        return;
    }
    const BYTE scan = static_cast<BYTE>((msg.lParam >> 16) & 0xFF);
    (scan == 0x36 ? keys.right_shift : keys.left_shift) = down;
}

} // namespace standin::win32::detail

// Nonzero for every key message, whether or not it makes a character, as the platform
// answers; zero for any other message. A system key-down (Alt held) makes WM_SYSCHAR.
BOOL WINAPI TranslateMessage(const MSG* msg)
{
    if (msg == nullptr || !standin::win32::detail::is_key_message(msg->message)) {
        return FALSE;
    }
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) {
        return TRUE;
    }
    // A plain key-down with Alt held is one with Ctrl held too: AltGr, on which the US
    // layout has nothing.
    if (msg->message == WM_KEYDOWN && (msg->lParam & KF_ALTDOWN_BIT) != 0) {
        return TRUE;
    }
    const bool shift = keys.left_shift || keys.right_shift;
    const bool caps_lock = standin::win32::detail::caps_lock_on();
    std::optional<WPARAM> character;
    if (keys.left_control || keys.right_control) {
        character = control_character_of(msg->wParam, shift);
    } else if (const WPARAM plain = character_of(msg->wParam, shift, caps_lock); plain != 0) {
        character = plain;
    }
    if (!character) {
        return TRUE;
    }
    // At the front: the character is the next message, as the platform gives it.
    const UINT made = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    standin::win32::detail::post_front(msg->hwnd, made, *character, msg->lParam);
    return TRUE;
}
