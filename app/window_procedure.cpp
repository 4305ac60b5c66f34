#include "app/window_procedure.h"

#include "graphics/device.h"
#include "scene/scene_state.h"

// Each key-down, auto-repeats included, moves the eye one unit; other keys do nothing.
static void move_eye(WPARAM key)
{
    switch (key) {
    case VK_PRIOR:
        eyeOffsetZ += 1.0f;
        break;
    case VK_NEXT:
        eyeOffsetZ -= 1.0f;
        break;
    case VK_LEFT:
        eyeOffsetX -= 1.0f;
        break;
    case VK_UP:
        eyeOffsetY += 1.0f;
        break;
    case VK_RIGHT:
        eyeOffsetX += 1.0f;
        break;
    case VK_DOWN:
        eyeOffsetY -= 1.0f;
        break;
    default:
        break;
    }
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        // Sizes sent while the window is made come before the device and change nothing.
        if (device != nullptr) {
            set_projection(LOWORD(lParam), HIWORD(lParam));
        }
        return 0;
    case WM_KEYDOWN:
        move_eye(wParam);
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
