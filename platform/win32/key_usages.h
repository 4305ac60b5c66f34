// Inside the window layer only: a physical key by its USB HID usage (the keyboard page),
// the number by which both backends name a key's place on the keyboard: SDL's scancodes are
// these numbers, and a browser's KeyboardEvent.code names map onto them one to one. The key
// map (key_map.cpp) turns a usage into the platform's virtual-key and scan codes.
#pragma once

namespace standin::win32::detail {

// The first of each run, then the keys that stand alone.
enum Usage : int {
    usage_a = 0x04, // A..Z follow
    usage_1 = 0x1E, // 1..9, then 0
    usage_0 = 0x27,
    usage_return = 0x28,
    usage_escape = 0x29,
    usage_backspace = 0x2A,
    usage_tab = 0x2B,
    usage_space = 0x2C,
    usage_minus = 0x2D,
    usage_equals = 0x2E,
    usage_left_bracket = 0x2F,
    usage_right_bracket = 0x30,
    usage_backslash = 0x31,
    usage_non_us_hash = 0x32,
    usage_semicolon = 0x33,
    usage_apostrophe = 0x34,
    usage_grave = 0x35,
    usage_comma = 0x36,
    usage_period = 0x37,
    usage_slash = 0x38,
    usage_caps_lock = 0x39,
    usage_f1 = 0x3A, // F1..F12 follow
    usage_print_screen = 0x46,
    usage_scroll_lock = 0x47,
    usage_pause = 0x48,
    usage_insert = 0x49,
    usage_home = 0x4A,
    usage_page_up = 0x4B,
    usage_delete = 0x4C,
    usage_end = 0x4D,
    usage_page_down = 0x4E,
    usage_right = 0x4F,
    usage_left = 0x50,
    usage_down = 0x51,
    usage_up = 0x52,
    usage_num_lock = 0x53,
    usage_keypad_divide = 0x54,
    usage_keypad_multiply = 0x55,
    usage_keypad_minus = 0x56,
    usage_keypad_plus = 0x57,
    usage_keypad_enter = 0x58,
    usage_keypad_1 = 0x59, // keypad 1..9 follow, then keypad 0
    usage_keypad_0 = 0x62,
    usage_keypad_period = 0x63,
    usage_non_us_backslash = 0x64,
    usage_application = 0x65,
    usage_f13 = 0x68, // F13..F24 follow
    usage_left_control = 0xE0,
    usage_left_shift = 0xE1,
    usage_left_alt = 0xE2,
    usage_left_gui = 0xE3,
    usage_right_control = 0xE4,
    usage_right_shift = 0xE5,
    usage_right_alt = 0xE6,
    usage_right_gui = 0xE7,
};

} // namespace standin::win32::detail
