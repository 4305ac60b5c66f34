/*
 * Records what a window procedure is sent and feeds the queue with made-up SDL events. SetUp
 * registers the class, create_window makes windows whose messages land in one shared record, and
 * TearDown destroys them before it unregisters the class. The record and the scripted answers are
 * shared by the whole process and reset in SetUp, so a script must be changed after that and
 * before the window is created.
 */
#include "window_fixture.h"

#include "win32/sdl/bridge.h"

namespace {

// Outside the fixture because the procedure is a plain function with no way to reach the test
// object.
std::vector<Sent> sent_messages;
ProcedureScript current_script;

LRESULT CALLBACK recording_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Sent sent{window, message, wParam, lParam, std::nullopt};
    if ((message == WM_NCCREATE || message == WM_CREATE) && lParam != 0) {
        sent.create = *reinterpret_cast<const CREATESTRUCTW*>(lParam);
    }
    // Recorded before it is answered, so messages that DefWindowProcW sends from inside this call,
    // such as WM_DESTROY during WM_CLOSE, come later in the record.
    sent_messages.push_back(sent);
    switch (message) {
    case WM_NCCREATE:
        return current_script.nccreate;
    case WM_CREATE:
        return current_script.create;
    case WM_CLOSE:
        return current_script.close_destroys ? DefWindowProcW(window, message, wParam, lParam) : 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

void WindowTest::SetUp()
{
    sent_messages.clear();
    current_script = {};
    instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = recording_procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = class_name;
    ASSERT_NE(RegisterClassExW(&wc), 0);
    // Drops anything left waiting by an earlier test.
    take_all();
}

void WindowTest::TearDown()
{
    for (HWND window : windows) {
        // Tests may have destroyed their windows already.
        if (IsWindow(window)) {
            DestroyWindow(window);
        }
    }
    take_all();
    EXPECT_TRUE(UnregisterClassW(class_name, instance));
}

HWND WindowTest::create_window(DWORD style, bool keep_messages)
{
    HWND window = CreateWindowExW(0, class_name, L"test", style, 10, 20, 800, 600, nullptr, nullptr,
                                  instance, nullptr);
    EXPECT_NE(window, nullptr) << "last error " << GetLastError();
    // Kept for TearDown, as the class cannot be unregistered while a window of it exists.
    windows.push_back(window);
    if (!keep_messages) {
        sent_messages.clear();
    }
    return window;
}

std::vector<MSG> WindowTest::take_all()
{
    std::vector<MSG> taken;
    MSG msg = {};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        taken.push_back(msg);
    }
    return taken;
}

std::vector<UINT> WindowTest::messages_sent()
{
    std::vector<UINT> messages;
    for (const Sent& s : sent_messages) {
        messages.push_back(s.message);
    }
    return messages;
}

void WindowTest::push_key(HWND window, SDL_Scancode scancode, bool down, Uint8 repeat, Uint16 mod)
{
    SDL_Event event = {};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SDL_GetWindowID(standin::win32::sdl_window(window));
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void WindowTest::push_window_event(HWND window, SDL_WindowEventID id, int data1, int data2)
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(standin::win32::sdl_window(window));
    event.window.event = static_cast<Uint8>(id);
    event.window.data1 = data1;
    event.window.data2 = data2;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

std::vector<Sent>& WindowTest::sent()
{
    return sent_messages;
}

ProcedureScript& WindowTest::script()
{
    return current_script;
}
