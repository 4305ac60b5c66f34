#include "schedule.h"

#include <array>

namespace soak {
namespace {

// One key each frame, round a cycle of 20 that presses every camera key once and its
// opposite once, so the camera is back home after each cycle; the rest change nothing.
constexpr std::array<SDL_Scancode, 20> kCycle = {
    SDL_SCANCODE_UP,     SDL_SCANCODE_A,         SDL_SCANCODE_DOWN,     SDL_SCANCODE_SPACE,
    SDL_SCANCODE_LEFT,   SDL_SCANCODE_RETURN,    SDL_SCANCODE_RIGHT,    SDL_SCANCODE_ESCAPE,
    SDL_SCANCODE_PAGEUP, SDL_SCANCODE_F1,        SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_HOME,
    SDL_SCANCODE_TAB,    SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_7,        SDL_SCANCODE_DELETE,
    SDL_SCANCODE_Z,      SDL_SCANCODE_LSHIFT,    SDL_SCANCODE_F12,      SDL_SCANCODE_END};
static_assert(kPeriod % kCycle.size() == 0, "a period holds whole key cycles");

void move(SDL_Scancode key, int presses, Camera& camera)
{
    switch (key) {
    case SDL_SCANCODE_UP:
        camera.y += presses;
        break;
    case SDL_SCANCODE_DOWN:
        camera.y -= presses;
        break;
    case SDL_SCANCODE_LEFT:
        camera.x -= presses;
        break;
    case SDL_SCANCODE_RIGHT:
        camera.x += presses;
        break;
    case SDL_SCANCODE_PAGEUP:
        camera.z += presses;
        break;
    case SDL_SCANCODE_PAGEDOWN:
        camera.z -= presses;
        break;
    default:
        break;
    }
}

void push_key(SDL_Window* window, Uint32 type, SDL_Scancode key, bool repeat)
{
    SDL_Event event = {};
    event.type = type;
    event.key.windowID = SDL_GetWindowID(window);
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = key;
    event.key.keysym.sym = SDL_GetKeyFromScancode(key);
    SDL_PushEvent(&event);
}

// `count` separate presses, each down then up.
void press(SDL_Window* window, SDL_Scancode key, int count, Camera& camera)
{
    for (int i = 0; i < count; ++i) {
        push_key(window, SDL_KEYDOWN, key, false);
        push_key(window, SDL_KEYUP, key, false);
    }
    move(key, count, camera);
}

// A key held down: one press, `count` - 1 auto-repeats, one release.
void hold(SDL_Window* window, SDL_Scancode key, int count, Camera& camera)
{
    for (int i = 0; i < count; ++i) {
        push_key(window, SDL_KEYDOWN, key, i > 0);
    }
    push_key(window, SDL_KEYUP, key, false);
    move(key, count, camera);
}

void push_window_event(SDL_Window* window, SDL_WindowEventID id, int width, int height)
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(window);
    event.window.event = static_cast<Uint8>(id);
    event.window.data1 = width;
    event.window.data2 = height;
    SDL_PushEvent(&event);
}

// The bursts: held keys, runs of presses, interleaved opposites, and the eye taken to
// the camera's degenerate places (at the target, straight above it) and back. They land
// on phases where the key cycle has the camera home, and each is undone two frames on.
void push_bursts(int phase, SDL_Window* window, Camera& camera)
{
    switch (phase) {
    case 50:
        return hold(window, SDL_SCANCODE_LEFT, 40, camera);
    case 52:
        return hold(window, SDL_SCANCODE_RIGHT, 40, camera);
    case 150:
        return press(window, SDL_SCANCODE_UP, 30, camera);
    case 152:
        return press(window, SDL_SCANCODE_DOWN, 30, camera);
    case 250:
        for (int i = 0; i < 25; ++i) {
            press(window, SDL_SCANCODE_PAGEUP, 1, camera);
            press(window, SDL_SCANCODE_PAGEDOWN, 1, camera);
        }
        return;
    case 311: // the eye at the target: offsets -3, -3, +20
    case 331: // straight above it: the eye on the Y axis
        press(window, SDL_SCANCODE_LEFT, 3, camera);
        hold(window, phase == 311 ? SDL_SCANCODE_DOWN : SDL_SCANCODE_UP, phase == 311 ? 3 : 17,
             camera);
        return hold(window, SDL_SCANCODE_PAGEUP, 20, camera);
    case 313:
    case 333:
        press(window, SDL_SCANCODE_RIGHT, 3, camera);
        hold(window, phase == 313 ? SDL_SCANCODE_UP : SDL_SCANCODE_DOWN, phase == 313 ? 3 : 17,
             camera);
        return hold(window, SDL_SCANCODE_PAGEDOWN, 20, camera);
    default:
        return;
    }
}

// Sizes the client area goes through; the period ends at 800 x 600 again.
void push_resizes(int phase, SDL_Window* window)
{
    struct Resize {
        int phase;
        int width;
        int height;
    };
    static constexpr Resize kResizes[] = {{100, 1000, 500}, {110, 1, 1},       {140, 4096, 16},
                                          {160, 16, 4096},  {200, 4096, 4096}, {210, 3, 2},
                                          {220, 640, 480},  {400, 800, 600}};
    for (const Resize& resize : kResizes) {
        if (resize.phase == phase) {
            SDL_SetWindowSize(window, resize.width, resize.height);
        }
    }
    if (phase == 120) {
        push_window_event(window, SDL_WINDOWEVENT_MINIMIZED, 0, 0);
    } else if (phase == 125) {
        push_window_event(window, SDL_WINDOWEVENT_RESTORED, 0, 0);
    } else if (phase == 130) {
        // A client area of nothing, as a window manager may report one.
        push_window_event(window, SDL_WINDOWEVENT_SIZE_CHANGED, 0, 0);
    }
}

} // namespace

void push_events_before(int frame, SDL_Window* window, Camera& camera)
{
    const int phase = frame % kPeriod;
    push_bursts(phase, window, camera);
    press(window, kCycle[static_cast<std::size_t>(frame) % kCycle.size()], 1, camera);
    push_resizes(phase, window);
}

} // namespace soak
