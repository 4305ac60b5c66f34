// The key map: every key's virtual-key code, scan code and extended flag, as the
// platform reports them in WM_KEYDOWN; and the system keys (Alt and what is pressed with
// it, F10), which come as WM_SYSKEYDOWN and WM_SYSKEYUP.
#include "window_fixture.h"

#include <cctype>
#include <string>

namespace {

// Checks how SDL key events turn into key messages: the virtual-key code in wParam, and the scan
// code and flags packed into lParam. A table of keys drives one parameterised test, which presses,
// repeats and releases each key. A second table holds sequences with Alt, Ctrl and F10, where the
// modifiers decide between system and plain messages. A final sweep covers all letters and digits.
// In each test events are pushed first and the queue is then emptied, so messages can be matched
// to events by position.
struct KeyCase {
    // GoogleTest finds this through argument-dependent lookup when it prints a parameter, so it
    // must stay a friend here or move to the same namespace as the struct.
    friend void PrintTo(const KeyCase& key, std::ostream* out)
    {
        *out << "scancode " << static_cast<int>(key.scancode); // names such as ";" upset CTest
    }

    SDL_Scancode scancode;
    WPARAM virtual_key;
    BYTE scan_code;
    bool extended;
    // Rows that leave this out run with Num Lock on.
    Uint16 mod = KMOD_NUM; // the keypad's digits are digits only while Num Lock is on
};

// Letters and digits use their ASCII codes as virtual keys. Some pairs differ only in the extended
// flag: Return and the keypad's Enter share VK_RETURN and 0x1C. Others share a scan code but not a
// virtual key, such as Pause and Num Lock on 0x45. The last row shows that the separate Up arrow
// stays extended with Num Lock off, unlike the keypad's 8.
constexpr KeyCase key_cases[] = {
    {SDL_SCANCODE_A, 'A', 0x1E, false},
    {SDL_SCANCODE_M, 'M', 0x32, false},
    {SDL_SCANCODE_Q, 'Q', 0x10, false},
    {SDL_SCANCODE_Z, 'Z', 0x2C, false},
    {SDL_SCANCODE_1, '1', 0x02, false},
    {SDL_SCANCODE_9, '9', 0x0A, false},
    {SDL_SCANCODE_0, '0', 0x0B, false},
    {SDL_SCANCODE_F1, VK_F1, 0x3B, false},
    {SDL_SCANCODE_F11, VK_F1 + 10, 0x57, false},
    {SDL_SCANCODE_F12, VK_F12, 0x58, false},
    {SDL_SCANCODE_F13, VK_F12 + 1, 0x64, false},
    {SDL_SCANCODE_F24, VK_F24, 0x76, false},
    {SDL_SCANCODE_LEFT, VK_LEFT, 0x4B, true},
    {SDL_SCANCODE_UP, VK_UP, 0x48, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, 0x4D, true},
    {SDL_SCANCODE_DOWN, VK_DOWN, 0x50, true},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, 0x49, true},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, 0x51, true},
    {SDL_SCANCODE_HOME, VK_HOME, 0x47, true},
    {SDL_SCANCODE_END, VK_END, 0x4F, true},
    {SDL_SCANCODE_INSERT, VK_INSERT, 0x52, true},
    {SDL_SCANCODE_DELETE, VK_DELETE, 0x53, true},
    {SDL_SCANCODE_KP_0, VK_NUMPAD0, 0x52, false},
    {SDL_SCANCODE_KP_1, VK_NUMPAD0 + 1, 0x4F, false},
    {SDL_SCANCODE_KP_5, VK_NUMPAD0 + 5, 0x4C, false},
    {SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, 0x49, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, 0x4A, false},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, 0x35, true},
    {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL, 0x53, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, 0x45, true},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, 0x2A, false},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, 0x36, false},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, 0x1D, false},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, 0x1D, true},
    {SDL_SCANCODE_LGUI, VK_LWIN, 0x5B, true},
    {SDL_SCANCODE_RETURN, VK_RETURN, 0x1C, false},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, 0x01, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, 0x39, false},
    {SDL_SCANCODE_TAB, VK_TAB, 0x0F, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, 0x0E, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, 0x3A, false},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, 0x37, true},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, 0x45, false},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, 0x27, false},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, 0x0D, false},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, 0x33, false},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, 0x0C, false},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, VK_OEM_2, 0x35, false},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, 0x29, false},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, 0x1A, false},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, 0x2B, false},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, 0x1B, false},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, 0x28, false},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, 0x56, false},
    // Num Lock off: the keypad's navigation keys, on the digits' scan codes, not extended.
    {SDL_SCANCODE_KP_0, VK_INSERT, 0x52, false, KMOD_NONE},
    {SDL_SCANCODE_KP_1, VK_END, 0x4F, false, KMOD_NONE},
    {SDL_SCANCODE_KP_2, VK_DOWN, 0x50, false, KMOD_NONE},
    {SDL_SCANCODE_KP_3, VK_NEXT, 0x51, false, KMOD_NONE},
    {SDL_SCANCODE_KP_4, VK_LEFT, 0x4B, false, KMOD_NONE},
    {SDL_SCANCODE_KP_5, VK_CLEAR, 0x4C, false, KMOD_NONE},
    {SDL_SCANCODE_KP_6, VK_RIGHT, 0x4D, false, KMOD_NONE},
    {SDL_SCANCODE_KP_7, VK_HOME, 0x47, false, KMOD_NONE},
    {SDL_SCANCODE_KP_8, VK_UP, 0x48, false, KMOD_NONE},
    {SDL_SCANCODE_KP_9, VK_PRIOR, 0x49, false, KMOD_NONE},
    {SDL_SCANCODE_KP_PERIOD, VK_DELETE, 0x53, false, KMOD_NONE},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, 0x4E, false, KMOD_NONE},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, 0x1C, true, KMOD_NONE},
    {SDL_SCANCODE_UP, VK_UP, 0x48, true, KMOD_NONE},
};

// WindowTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class KeyMap : public WindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyMap, KeyDownCarriesTheKeysCodes)
{
    HWND window = create_window();
    const KeyCase& key = GetParam();
    push_key(window, key.scancode, true, 0, key.mod);
    push_key(window, key.scancode, true, 1, key.mod);
    push_key(window, key.scancode, false, 0, key.mod);
    const std::vector<MSG> msgs = take_all();
    ASSERT_EQ(msgs.size(), 3u);
    // The lParam of a first press: count 1, scan code from bit 16, extended flag in bit 24. For
    // the keypad's divide key, 0x35 and extended, it is 0x01350001; the repeat then gives
    // 0x41350001 and the release 0xC1350001.
    const LPARAM expected = 1 | (LPARAM{key.scan_code} << 16) | (key.extended ? 1 << 24 : 0);
    EXPECT_EQ(msgs[0].message, WM_KEYDOWN);
    EXPECT_EQ(msgs[0].wParam, key.virtual_key);
    EXPECT_EQ(msgs[0].lParam, expected);
    EXPECT_EQ(msgs[1].wParam, key.virtual_key);
    EXPECT_EQ(msgs[1].lParam, expected | (LPARAM{1} << 30));
    EXPECT_EQ(msgs[2].message, WM_KEYUP);
    EXPECT_EQ(msgs[2].wParam, key.virtual_key);
    EXPECT_EQ(msgs[2].lParam, expected | (LPARAM{1} << 30) | (LPARAM{1} << 31));
}

// GoogleTest accepts only unique names of letters, digits and underscores, so key names are
// rewritten to fit. The keypad's 0 becomes sc98_Keypad0.
INSTANTIATE_TEST_SUITE_P(Keys, KeyMap, ::testing::ValuesIn(key_cases), [](const auto& param_info) {
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + string.
    std::string name = "sc";
    // The number keeps different keys apart whatever their names turn into.
    name += std::to_string(static_cast<int>(param_info.param.scancode));
    name += '_';
    for (const char c : std::string(SDL_GetScancodeName(param_info.param.scancode))) {
        if (c == ' ') {
            continue;
        }
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += c;
        } else {
            // Punctuation is replaced by its character code, so the semicolon key, scancode 51,
            // becomes sc51_x59.
            name += 'x';
            name += std::to_string(int{c});
        }
    }
    // Several keypad keys are in the table twice, once for each Num Lock state; without this
    // suffix their names would clash.
    if ((param_info.param.mod & KMOD_NUM) == 0) {
        name += "_NumLockOff";
    }
    return name;
});

// What SDL reports (key, down or up, auto-repeat, modifiers as SDL has them with the
// event) and the messages the platform gives for it.
struct PushedKey {
    SDL_Scancode scancode;
    bool down;
    Uint8 repeat;
    Uint16 mod;
};
struct KeyMessage {
    UINT message;
    WPARAM virtual_key;
    LPARAM lParam;
};
// The text in what labels failures, since all cases run inside one test.
struct SystemKeyCase {
    const char* what;
    std::vector<PushedKey> pushed;
    std::vector<KeyMessage> expected;
};

// Bit 29 says that Alt is held while the key changes.
constexpr LPARAM alt_down = LPARAM{1} << 29;
constexpr LPARAM repeated = LPARAM{1} << 30;
// A release has both bits, since a key going up was down before.
constexpr LPARAM released = (LPARAM{1} << 30) | (LPARAM{1} << 31);
constexpr LPARAM extended = LPARAM{1} << 24;
// Left Alt, 0x00380001. The right Alt has the same scan code and adds the extended flag.
constexpr LPARAM alt_key = 1 | (LPARAM{0x38} << 16);
// The separate arrow key, 0x01480001. Pressed with Alt it becomes 0x21480001, and released with
// Alt still held 0xE1480001.
constexpr LPARAM up_key = 1 | (LPARAM{0x48} << 16) | extended;

TEST_F(WindowTest, SystemKeysComeAsSystemKeyMessages)
{
    HWND window = create_window();
    // Alt alone makes a key a system key, and so does being F10; holding Ctrl makes either plain
    // again. The message type and bit 29 are independent: with Ctrl and Alt the message is plain
    // but the bit stays set, while F10 alone is a system key without it. The modifiers are those
    // after the event, so Alt's own release carries none and lacks bit 29.
    const SystemKeyCase cases[] = {
        {"Alt pressed, repeated and released: Alt is up at its own release",
         {{SDL_SCANCODE_LALT, true, 0, KMOD_LALT},
          {SDL_SCANCODE_LALT, true, 1, KMOD_LALT},
          {SDL_SCANCODE_LALT, false, 0, KMOD_NONE}},
         {{WM_SYSKEYDOWN, VK_MENU, alt_key | alt_down},
          {WM_SYSKEYDOWN, VK_MENU, alt_key | alt_down | repeated},
          {WM_SYSKEYUP, VK_MENU, alt_key | released}}},
        {"the right Alt, an extended key",
         {{SDL_SCANCODE_RALT, true, 0, KMOD_RALT}, {SDL_SCANCODE_RALT, false, 0, KMOD_NONE}},
         {{WM_SYSKEYDOWN, VK_MENU, alt_key | extended | alt_down},
          {WM_SYSKEYUP, VK_MENU, alt_key | extended | released}}},
        {"Up with Alt held",
         {{SDL_SCANCODE_UP, true, 0, KMOD_LALT}, {SDL_SCANCODE_UP, false, 0, KMOD_LALT}},
         {{WM_SYSKEYDOWN, VK_UP, up_key | alt_down},
          {WM_SYSKEYUP, VK_UP, up_key | alt_down | released}}},
        {"Up with Ctrl and Alt held: a plain key, Alt still told",
         {{SDL_SCANCODE_UP, true, 0, KMOD_LCTRL | KMOD_LALT},
          {SDL_SCANCODE_UP, false, 0, KMOD_LCTRL | KMOD_LALT}},
         {{WM_KEYDOWN, VK_UP, up_key | alt_down}, {WM_KEYUP, VK_UP, up_key | alt_down | released}}},
        {"F10 alone",
         {{SDL_SCANCODE_F10, true, 0, KMOD_NONE}, {SDL_SCANCODE_F10, false, 0, KMOD_NONE}},
         {{WM_SYSKEYDOWN, VK_F10, 1 | (LPARAM{0x44} << 16)},
          {WM_SYSKEYUP, VK_F10, 1 | (LPARAM{0x44} << 16) | released}}},
        {"F10 with Ctrl held: a plain key",
         {{SDL_SCANCODE_F10, true, 0, KMOD_LCTRL}},
         {{WM_KEYDOWN, VK_F10, 1 | (LPARAM{0x44} << 16)}}},
    };
    for (const SystemKeyCase& c : cases) {
        for (const PushedKey& key : c.pushed) {
            push_key(window, key.scancode, key.down, key.repeat, key.mod);
        }
        // Emptying the queue here keeps one case's messages out of the next, as all share one
        // window.
        const std::vector<MSG> msgs = take_all();
        // The sizes must agree before the loop below uses one index for both lists.
        ASSERT_EQ(msgs.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < msgs.size(); ++i) {
            EXPECT_EQ(msgs[i].message, c.expected[i].message) << c.what << ", message " << i;
            EXPECT_EQ(msgs[i].wParam, c.expected[i].virtual_key) << c.what << ", message " << i;
            EXPECT_EQ(msgs[i].lParam, c.expected[i].lParam) << c.what << ", message " << i;
        }
    }
}

// Every letter and every digit, not just the samples above: distinct codes, in order.
TEST_F(WindowTest, LettersAndDigitsMapInOrder)
{
    HWND window = create_window();
    for (int i = 0; i < 26; ++i) {
        // SDL numbers the letter keys consecutively from A to Z, so adding the index steps through
        // the alphabet.
        push_key(window, static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), true);
    }
    for (int i = 0; i < 10; ++i) {
        // SDL's digit keys run from 1 to 9 and then 0, so the tenth step is the 0 key.
        push_key(window, static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i), true);
    }
    const std::vector<MSG> msgs = take_all();
    ASSERT_EQ(msgs.size(), 36u);
    std::vector<LPARAM> scans;
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(msgs[static_cast<std::size_t>(i)].wParam, static_cast<WPARAM>('A' + i));
    }
    for (int i = 0; i < 10; ++i) {
        // The digits follow the 26 letters in the queue. The remainder turns the key order into
        // characters: index 0 gives '1', 8 gives '9' and 9 gives '0'.
        EXPECT_EQ(msgs[static_cast<std::size_t>(26 + i)].wParam,
                  static_cast<WPARAM>('0' + (i + 1) % 10));
    }
    for (const MSG& m : msgs) {
        // Shifting and masking keeps just the scan code byte, without the count below it or the
        // flags above it.
        scans.push_back((m.lParam >> 16) & 0xFF);
    }
    // Sorting puts equal codes side by side, which is all that adjacent_find can detect.
    std::sort(scans.begin(), scans.end());
    EXPECT_EQ(std::adjacent_find(scans.begin(), scans.end()), scans.end())
        << "two keys share a scan code";
}

} // namespace
