// Stands in for the Windows user interface (winuser.h) on SDL2.
// Implements: RegisterClassExW, UnregisterClassW, CreateWindowExW, ShowWindow,
// DestroyWindow, IsWindow, GetClientRect, GetWindowRect, PeekMessageW,
// TranslateMessage, DispatchMessageW, SendMessageW, PostMessageW, DefWindowProcW,
// PostQuitMessage, LoadCursorW, GetModuleHandleW, GetLastError, SetLastError,
// FormatMessageA, Sleep. One thread, one queue, as the platform gives a single-threaded program.
#pragma once

#include "win32/types.h"

using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

// The field order is the platform's, so positional initialisers written for it still fit. The
// platform expects cbSize to hold sizeof(WNDCLASSEXW) before registration.
struct WNDCLASSEXW {
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCWSTR lpszMenuName;
    LPCWSTR lpszClassName;
    HICON hIconSm;
};

// What WM_NCCREATE and WM_CREATE carry in lParam.
struct CREATESTRUCTW {
    // The last argument of CreateWindowExW, the usual way to hand an object pointer to the window
    // procedure before creation returns.
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    // Height comes before width and y before x, the reverse of CreateWindowExW's parameters;
    // positional use must follow this order.
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCWSTR lpszName;
    LPCWSTR lpszClass;
    DWORD dwExStyle;
};

// One queue entry. WM_QUIT belongs to the thread and not to a window, so its hwnd is null and its
// wParam is the exit code.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// Messages.
inline constexpr UINT WM_NULL = 0x0000;
// Sent after WM_NCCREATE while CreateWindowExW is still running, so the caller has no handle yet;
// a result of -1 abandons the creation.
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
// lParam packs the new client size, width in the low word and height in the high word, as
// MAKELPARAM(width, height) builds it.
inline constexpr UINT WM_SIZE = 0x0005;
// A request and not yet the end: a window procedure may decline it by handling it without
// destroying the window.
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
// The first of the two creation messages; a zero result makes CreateWindowExW fail, so a procedure
// that handles it must return TRUE to go on.
inline constexpr UINT WM_NCCREATE = 0x0081;
// The last message a window gets, after WM_DESTROY, and so the place to drop state tied to the
// handle.
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
// Carries a character, not a virtual key; it comes from TranslateMessage, so a loop that skips
// that call gets key messages only.
inline constexpr UINT WM_CHAR = 0x0102;
// Used in place of WM_KEYDOWN for keys pressed with Alt held, and for F10. Passing it on to
// DefWindowProcW keeps system keys such as Alt+F4 working.
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
// Mask wParam with 0xFFF0 before comparing: 0xF063 & 0xFFF0 is 0xF060, SC_CLOSE.
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
// Start of the range a program may use for its own messages.
inline constexpr UINT WM_USER = 0x0400;

// WM_SIZE wParam.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// Key message lParam flags (bits of the high word).
inline constexpr LPARAM KF_EXTENDED_BIT = LPARAM{1} << 24;
inline constexpr LPARAM KF_ALTDOWN_BIT = LPARAM{1} << 29;
inline constexpr LPARAM KF_REPEAT_BIT = LPARAM{1} << 30;
// The shift is done in LPARAM, not int. With 64-bit LPARAM the result is the positive 0x80000000,
// so test it with & and not by the sign of lParam.
inline constexpr LPARAM KF_UP_BIT = LPARAM{1} << 31;

// WM_SYSCOMMAND wParam (its low four bits are the platform's own).
inline constexpr WPARAM SC_CLOSE = 0xF060;

// PeekMessageW options.
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

// Class and window styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
// Zero, so it cannot be tested with &; it only names the absence of other style bits.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// The union of the five bits above: 0xC00000 + 0x80000 + 0x40000 + 0x20000 + 0x10000 = 0xCF0000.
inline constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;

// Virtual-key codes. Letters and digits are their ASCII upper-case codes.
inline constexpr WPARAM VK_BACK = 0x08;
inline constexpr WPARAM VK_TAB = 0x09;
inline constexpr WPARAM VK_CLEAR = 0x0C;
inline constexpr WPARAM VK_RETURN = 0x0D;
// Shift, Ctrl and Alt without a side, the codes key messages carry in wParam; the sided codes are
// VK_LSHIFT to VK_RMENU.
inline constexpr WPARAM VK_SHIFT = 0x10;
inline constexpr WPARAM VK_CONTROL = 0x11;
inline constexpr WPARAM VK_MENU = 0x12;
inline constexpr WPARAM VK_PAUSE = 0x13;
inline constexpr WPARAM VK_CAPITAL = 0x14;
inline constexpr WPARAM VK_ESCAPE = 0x1B;
inline constexpr WPARAM VK_SPACE = 0x20;
inline constexpr WPARAM VK_PRIOR = 0x21;
inline constexpr WPARAM VK_NEXT = 0x22;
inline constexpr WPARAM VK_END = 0x23;
inline constexpr WPARAM VK_HOME = 0x24;
inline constexpr WPARAM VK_LEFT = 0x25;
inline constexpr WPARAM VK_UP = 0x26;
inline constexpr WPARAM VK_RIGHT = 0x27;
inline constexpr WPARAM VK_DOWN = 0x28;
inline constexpr WPARAM VK_SNAPSHOT = 0x2C;
inline constexpr WPARAM VK_INSERT = 0x2D;
inline constexpr WPARAM VK_DELETE = 0x2E;
inline constexpr WPARAM VK_LWIN = 0x5B;
inline constexpr WPARAM VK_RWIN = 0x5C;
inline constexpr WPARAM VK_APPS = 0x5D;
// The keypad digits run on from here, so digit n is VK_NUMPAD0 + n, and 9 is 0x69, just below
// VK_MULTIPLY.
inline constexpr WPARAM VK_NUMPAD0 = 0x60;
inline constexpr WPARAM VK_MULTIPLY = 0x6A;
inline constexpr WPARAM VK_ADD = 0x6B;
inline constexpr WPARAM VK_SUBTRACT = 0x6D;
inline constexpr WPARAM VK_DECIMAL = 0x6E;
inline constexpr WPARAM VK_DIVIDE = 0x6F;
// Function keys are consecutive: Fn is VK_F1 + n - 1, so F24 is 0x70 + 23 = 0x87.
inline constexpr WPARAM VK_F1 = 0x70;
inline constexpr WPARAM VK_F4 = 0x73;
inline constexpr WPARAM VK_F10 = 0x79;
inline constexpr WPARAM VK_F12 = 0x7B;
inline constexpr WPARAM VK_F24 = 0x87;
inline constexpr WPARAM VK_NUMLOCK = 0x90;
inline constexpr WPARAM VK_SCROLL = 0x91;
inline constexpr WPARAM VK_LSHIFT = 0xA0;
inline constexpr WPARAM VK_RSHIFT = 0xA1;
inline constexpr WPARAM VK_LCONTROL = 0xA2;
inline constexpr WPARAM VK_RCONTROL = 0xA3;
inline constexpr WPARAM VK_LMENU = 0xA4;
inline constexpr WPARAM VK_RMENU = 0xA5;
inline constexpr WPARAM VK_OEM_1 = 0xBA;      // ;:
inline constexpr WPARAM VK_OEM_PLUS = 0xBB;   // =+
inline constexpr WPARAM VK_OEM_COMMA = 0xBC;  // ,<
inline constexpr WPARAM VK_OEM_MINUS = 0xBD;  // -_
inline constexpr WPARAM VK_OEM_PERIOD = 0xBE; // .>
inline constexpr WPARAM VK_OEM_2 = 0xBF;      // /?
inline constexpr WPARAM VK_OEM_3 = 0xC0;      // `~
inline constexpr WPARAM VK_OEM_4 = 0xDB;      // [{
inline constexpr WPARAM VK_OEM_5 = 0xDC;      // \|
inline constexpr WPARAM VK_OEM_6 = 0xDD;      // ]}
inline constexpr WPARAM VK_OEM_7 = 0xDE;      // '"
inline constexpr WPARAM VK_OEM_102 = 0xE2;    // the extra key of ISO keyboards

// Last-error codes the layer reports.
inline constexpr DWORD ERROR_SUCCESS = 0;
// For window creation this is reported only when SDL's text contains "Out of memory"; other SDL
// failures there become ERROR_NOT_SUPPORTED.
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_NOT_SUPPORTED = 50;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_CANCELLED = 1223;
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
inline constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
inline constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
// Set by video_acquire when no acceptable video driver starts.
inline constexpr DWORD ERROR_DEVICE_NOT_AVAILABLE = 4319;

// FormatMessageA flags.
inline constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
inline constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;

// Resource identifiers passed where a string is expected, as the platform does.
inline LPCWSTR MAKEINTRESOURCEW(WORD id)
{
    // The number itself becomes the pointer value, so the result must never be read as a string.
    // WORD keeps it at 0xFFFF or below, which is how a callee tells an identifier from a real
    // string.
    return reinterpret_cast<LPCWSTR>(std::uintptr_t{id});
}
#define IDC_ARROW MAKEINTRESOURCEW(32512)

// Zero means failure, with the reason in GetLastError.
ATOM WINAPI RegisterClassExW(const WNDCLASSEXW* wc);
BOOL WINAPI UnregisterClassW(LPCWSTR className, HINSTANCE instance);
// The window procedure runs inside this call, so whatever it needs must be ready beforehand. A
// null result means failure.
HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                            int x, int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param);
// The result tells whether the window was visible before, not whether the call succeeded.
BOOL WINAPI ShowWindow(HWND window, int showCommand);
BOOL WINAPI DestroyWindow(HWND window);
BOOL WINAPI IsWindow(HWND window);
// Client coordinates: left and top are 0, so right and bottom are the width and height.
// GetWindowRect uses screen coordinates.
BOOL WINAPI GetClientRect(HWND window, RECT* rect);
BOOL WINAPI GetWindowRect(HWND window, RECT* rect);

// Returns at once, FALSE when nothing is waiting. WM_QUIT also returns TRUE, so the loop has to
// check message itself. Both filters 0 means no filtering.
BOOL WINAPI PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg);
BOOL WINAPI TranslateMessage(const MSG* msg);
LRESULT WINAPI DispatchMessageW(const MSG* msg);
// Runs the window procedure and returns its result, whereas PostMessageW only queues the message
// and returns before it is handled.
LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Does not end the program: it makes the queue deliver WM_QUIT, and the message loop must then
// leave by itself.
void WINAPI PostQuitMessage(int exitCode);

HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR cursorName);
HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName);

// Suspends the thread for at least `milliseconds`.
void WINAPI Sleep(DWORD milliseconds);

// Read it right after the failing call, since a later call may overwrite the code.
DWORD WINAPI GetLastError();
void WINAPI SetLastError(DWORD error);
// Writes the text of a last-error code (FORMAT_MESSAGE_FROM_SYSTEM) into buffer,
// NUL-terminated and truncated to size; returns the characters written, 0 on failure.
DWORD WINAPI FormatMessageA(DWORD flags, const void* source, DWORD messageId, DWORD languageId,
                            LPSTR buffer, DWORD size, void* arguments);

// The program's entry point, defined by the program and called by the process entry point.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand);
