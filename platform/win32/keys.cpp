// Keys: SDL's scancode (a key's place on the keyboard) to the platform's virtual-key
// code, scan code (the PC keyboard's set 1, as Windows reports it) and extended flag;
// and TranslateMessage, which turns the key-downs of character keys into WM_CHAR.
#include "win32/layer.h"

#include <algorithm>
#include <array>

namespace {

using standin::win32::detail::KeyCode;

struct KeyEntry {
    SDL_Scancode scancode;
    KeyCode key;
};

// The keys that are not in a run of letters, digits, F keys or numpad digits.
constexpr KeyEntry single_keys[] = {
    {SDL_SCANCODE_RETURN, {VK_RETURN, 0x1C, false}},
    {SDL_SCANCODE_ESCAPE, {VK_ESCAPE, 0x01, false}},
    {SDL_SCANCODE_BACKSPACE, {VK_BACK, 0x0E, false}},
    {SDL_SCANCODE_TAB, {VK_TAB, 0x0F, false}},
    {SDL_SCANCODE_SPACE, {VK_SPACE, 0x39, false}},
    {SDL_SCANCODE_MINUS, {VK_OEM_MINUS, 0x0C, false}},
    {SDL_SCANCODE_EQUALS, {VK_OEM_PLUS, 0x0D, false}},
    {SDL_SCANCODE_LEFTBRACKET, {VK_OEM_4, 0x1A, false}},
    {SDL_SCANCODE_RIGHTBRACKET, {VK_OEM_6, 0x1B, false}},
    {SDL_SCANCODE_BACKSLASH, {VK_OEM_5, 0x2B, false}},
    {SDL_SCANCODE_NONUSHASH, {VK_OEM_5, 0x2B, false}},
    {SDL_SCANCODE_SEMICOLON, {VK_OEM_1, 0x27, false}},
    {SDL_SCANCODE_APOSTROPHE, {VK_OEM_7, 0x28, false}},
    {SDL_SCANCODE_GRAVE, {VK_OEM_3, 0x29, false}},
    {SDL_SCANCODE_COMMA, {VK_OEM_COMMA, 0x33, false}},
    {SDL_SCANCODE_PERIOD, {VK_OEM_PERIOD, 0x34, false}},
    {SDL_SCANCODE_SLASH, {VK_OEM_2, 0x35, false}},
    {SDL_SCANCODE_NONUSBACKSLASH, {VK_OEM_102, 0x56, false}},
    {SDL_SCANCODE_CAPSLOCK, {VK_CAPITAL, 0x3A, false}},
    {SDL_SCANCODE_PRINTSCREEN, {VK_SNAPSHOT, 0x37, true}},
    {SDL_SCANCODE_SCROLLLOCK, {VK_SCROLL, 0x46, false}},
    {SDL_SCANCODE_PAUSE, {VK_PAUSE, 0x45, false}},
    {SDL_SCANCODE_INSERT, {VK_INSERT, 0x52, true}},
    {SDL_SCANCODE_HOME, {VK_HOME, 0x47, true}},
    {SDL_SCANCODE_PAGEUP, {VK_PRIOR, 0x49, true}},
    {SDL_SCANCODE_DELETE, {VK_DELETE, 0x53, true}},
    {SDL_SCANCODE_END, {VK_END, 0x4F, true}},
    {SDL_SCANCODE_PAGEDOWN, {VK_NEXT, 0x51, true}},
    {SDL_SCANCODE_RIGHT, {VK_RIGHT, 0x4D, true}},
    {SDL_SCANCODE_LEFT, {VK_LEFT, 0x4B, true}},
    {SDL_SCANCODE_DOWN, {VK_DOWN, 0x50, true}},
    {SDL_SCANCODE_UP, {VK_UP, 0x48, true}},
    {SDL_SCANCODE_NUMLOCKCLEAR, {VK_NUMLOCK, 0x45, true}},
    {SDL_SCANCODE_KP_DIVIDE, {VK_DIVIDE, 0x35, true}},
    {SDL_SCANCODE_KP_MULTIPLY, {VK_MULTIPLY, 0x37, false}},
    {SDL_SCANCODE_KP_MINUS, {VK_SUBTRACT, 0x4A, false}},
    {SDL_SCANCODE_KP_PLUS, {VK_ADD, 0x4E, false}},
    {SDL_SCANCODE_KP_ENTER, {VK_RETURN, 0x1C, true}},
    {SDL_SCANCODE_KP_PERIOD, {VK_DECIMAL, 0x53, false}},
    {SDL_SCANCODE_APPLICATION, {VK_APPS, 0x5D, true}},
    // Windows reports the generic modifier codes in wParam; the scan code and the
    // extended flag tell left from right.
    {SDL_SCANCODE_LCTRL, {VK_CONTROL, 0x1D, false}},
    {SDL_SCANCODE_LSHIFT, {VK_SHIFT, 0x2A, false}},
    {SDL_SCANCODE_LALT, {VK_MENU, 0x38, false}},
    {SDL_SCANCODE_LGUI, {VK_LWIN, 0x5B, true}},
    {SDL_SCANCODE_RCTRL, {VK_CONTROL, 0x1D, true}},
    {SDL_SCANCODE_RSHIFT, {VK_SHIFT, 0x36, false}},
    {SDL_SCANCODE_RALT, {VK_MENU, 0x38, true}},
    {SDL_SCANCODE_RGUI, {VK_RWIN, 0x5C, true}},
};

// With Num Lock off the keypad's digit keys are the navigation keys printed on them: the
// same scan codes, without the extended flag that the separate navigation keys carry.
constexpr KeyEntry keypad_navigation_keys[] = {
    {SDL_SCANCODE_KP_0, {VK_INSERT, 0x52, false}},
    {SDL_SCANCODE_KP_1, {VK_END, 0x4F, false}},
    {SDL_SCANCODE_KP_2, {VK_DOWN, 0x50, false}},
    {SDL_SCANCODE_KP_3, {VK_NEXT, 0x51, false}},
    {SDL_SCANCODE_KP_4, {VK_LEFT, 0x4B, false}},
    {SDL_SCANCODE_KP_5, {VK_CLEAR, 0x4C, false}},
    {SDL_SCANCODE_KP_6, {VK_RIGHT, 0x4D, false}},
    {SDL_SCANCODE_KP_7, {VK_HOME, 0x47, false}},
    {SDL_SCANCODE_KP_8, {VK_UP, 0x48, false}},
    {SDL_SCANCODE_KP_9, {VK_PRIOR, 0x49, false}},
    {SDL_SCANCODE_KP_PERIOD, {VK_DELETE, 0x53, false}},
};

// Set-1 scan codes of A..Z, 1..9 0, F1..F24 and keypad 1..9 0, in SDL's order.
constexpr std::array<BYTE, 26> letter_scans = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                               0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                               0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
constexpr std::array<BYTE, 12> f1_to_f12_scans = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40,
                                                  0x41, 0x42, 0x43, 0x44, 0x57, 0x58};
constexpr std::array<BYTE, 12> f13_to_f24_scans = {0x64, 0x65, 0x66, 0x67, 0x68, 0x69,
                                                   0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x76};
constexpr std::array<BYTE, 9> keypad_scans = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};

// Where a scancode lies in a run that starts at first: its offset, or -1.
int offset_in(SDL_Scancode scancode, SDL_Scancode first, int count)
{
    const int offset = static_cast<int>(scancode) - static_cast<int>(first);
    return offset >= 0 && offset < count ? offset : -1;
}

std::optional<KeyCode> key_in_runs(SDL_Scancode s)
{
    const auto at = [](auto value) { return static_cast<std::size_t>(value); };
    if (const int i = offset_in(s, SDL_SCANCODE_A, 26); i >= 0) {
        return KeyCode{WPARAM{'A'} + at(i), letter_scans[at(i)], false};
    }
    if (const int i = offset_in(s, SDL_SCANCODE_1, 10); i >= 0) { // 1..9, then 0
        return KeyCode{WPARAM{'0'} + at((i + 1) % 10), static_cast<BYTE>(0x02 + i), false};
    }
    if (const int i = offset_in(s, SDL_SCANCODE_F1, 12); i >= 0) {
        return KeyCode{VK_F1 + at(i), f1_to_f12_scans[at(i)], false};
    }
    if (const int i = offset_in(s, SDL_SCANCODE_F13, 12); i >= 0) {
        return KeyCode{VK_F1 + 12 + at(i), f13_to_f24_scans[at(i)], false};
    }
    if (const int i = offset_in(s, SDL_SCANCODE_KP_1, 9); i >= 0) {
        return KeyCode{VK_NUMPAD0 + 1 + at(i), keypad_scans[at(i)], false};
    }
    if (s == SDL_SCANCODE_KP_0) {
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

} // namespace

namespace standin::win32::detail {

std::optional<KeyCode> key_from_scancode(SDL_Scancode scancode, bool num_lock)
{
    const auto is_key = [scancode](const KeyEntry& e) { return e.scancode == scancode; };
    if (!num_lock) {
        const auto* found = std::find_if(std::begin(keypad_navigation_keys),
                                         std::end(keypad_navigation_keys), is_key);
        if (found != std::end(keypad_navigation_keys)) {
            return found->key;
        }
    }
    if (const auto key = key_in_runs(scancode)) {
        return key;
    }
    const auto* found = std::find_if(std::begin(single_keys), std::end(single_keys), is_key);
    if (found == std::end(single_keys)) {
        return std::nullopt;
    }
    return found->key;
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
    // The lock's state as SDL keeps it, from the display's own word on it.
    const bool caps_lock = (SDL_GetModState() & KMOD_CAPS) != 0;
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
