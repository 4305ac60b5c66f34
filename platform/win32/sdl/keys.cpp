// Keys on SDL: a scancode (a key's place on the keyboard) is the key's USB HID usage, which
// the shared key map (key_map.cpp) turns into the platform's codes; and the Caps Lock state
// TranslateMessage asks for.
#include "win32/key_usages.h"
#include "win32/sdl/layer.h"

namespace {

using namespace standin::win32::detail;

constexpr bool same(SDL_Scancode scancode, int usage)
{
    return static_cast<int>(scancode) == usage;
}

// SDL numbers its scancodes by the usages, as its documentation says; the first of each run
// and a few of the keys that stand alone, checked.
static_assert(same(SDL_SCANCODE_A, usage_a) && same(SDL_SCANCODE_1, usage_1) &&
              same(SDL_SCANCODE_0, usage_0) && same(SDL_SCANCODE_F1, usage_f1) &&
              same(SDL_SCANCODE_F13, usage_f13) && same(SDL_SCANCODE_KP_1, usage_keypad_1) &&
              same(SDL_SCANCODE_KP_0, usage_keypad_0));
static_assert(same(SDL_SCANCODE_RETURN, usage_return) &&
              same(SDL_SCANCODE_NUMLOCKCLEAR, usage_num_lock) && same(SDL_SCANCODE_UP, usage_up) &&
              same(SDL_SCANCODE_PAGEUP, usage_page_up) &&
              same(SDL_SCANCODE_APPLICATION, usage_application) &&
              same(SDL_SCANCODE_NONUSBACKSLASH, usage_non_us_backslash) &&
              same(SDL_SCANCODE_LCTRL, usage_left_control) &&
              same(SDL_SCANCODE_RGUI, usage_right_gui));

} // namespace

namespace standin::win32::detail {

std::optional<KeyCode> key_from_scancode(SDL_Scancode scancode, bool num_lock)
{
    return key_from_usage(static_cast<int>(scancode), num_lock);
}

bool caps_lock_on()
{
    // The lock's state as SDL keeps it, from the display's own word on it.
    return (SDL_GetModState() & KMOD_CAPS) != 0;
}

} // namespace standin::win32::detail
