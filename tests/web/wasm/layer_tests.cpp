// The window layer's browser backend in WebAssembly under node, over the tests' stand-in page
// (tests/web/fake_page.mjs, run by tests/web/layer.mjs): the key map from KeyboardEvent.code,
// system keys, sizes, the close request, ShowWindow's states and the title bar's, one window a
// page, and the client area Present draws into. The expected codes are written here, apart from the
// map. Prints one line a failed check, then "N passed, M failed".
#include "win32/client_area.h"
#include "win32/win32.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// clang-format off
EM_JS(void, push_key, (const char* code, int up, int repeat, int alt, int ctrl, int num_lock,
                       int caps_lock), {
    Module.page.key(UTF8ToString(code), up != 0, { repeat: repeat != 0, alt: alt != 0,
                    ctrl: ctrl != 0, numLock: num_lock != 0, capsLock: caps_lock != 0 });
});
EM_JS(void, push_event, (const char* kind, int width, int height), {
    Module.page.events.push({ kind: UTF8ToString(kind), width: width, height: height });
});
EM_JS(void, resize_page, (int width, int height), { Module.page.resizeClient(width, height); });
// The person minimises, maximises or restores the frame: the page sizes its canvas (not while
// minimised) and queues the state.
EM_JS(void, person_sets_state, (int state, int width, int height), {
    const page = Module.page;
    page.state = state;
    if (state != 1) {
        page.canvas.width = width;
        page.canvas.height = height;
        page.canvas.rgba = new Uint8Array(width * height * 4);
    }
    page.events.push({ kind: "state", state: state, width: width, height: height });
});
EM_JS(void, lose_canvas, (), { Module.page.lost = true; });
EM_JS(void, refuse_page, (const char* why), { Module.page.refuse = UTF8ToString(why); });
EM_JS(int, page_closed, (), { return Module.page.closed ? 1 : 0; });
// The canvas's RGBA pixel at (x, y) as 0xAABBGGRR.
EM_JS(unsigned, canvas_pixel, (int x, int y), {
    const c = Module.page.canvas;
    const at = (y * c.width + x) * 4;
    return (c.rgba[at] | c.rgba[at + 1] << 8 | c.rgba[at + 2] << 16 | c.rgba[at + 3] << 24) >>> 0;
});
// clang-format on

int passed = 0;
int failed = 0;

void expect(bool ok, const std::string& what)
{
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAIL %s\n", what.c_str());
    }
}

std::vector<MSG> sent; // what the window procedure was sent, in order

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    sent.push_back({window, message, wParam, lParam, 0, {0, 0}});
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND open_window()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(WNDCLASSEXW);
        wc.lpfnWndProc = procedure;
        wc.lpszClassName = L"LayerTests";
        registered = RegisterClassExW(&wc) != 0;
    }
    HWND window = CreateWindowExW(0, L"LayerTests", L"Our Direct3D Program", WS_OVERLAPPEDWINDOW, 0,
                                  0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOWDEFAULT);
    sent.clear();
    return window;
}

std::vector<MSG> take_all()
{
    std::vector<MSG> taken;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        taken.push_back(msg);
    }
    return taken;
}

struct KeyCase {
    const char* code;
    WPARAM virtual_key;
    LPARAM scan_code;
    bool extended;
};

constexpr KeyCase key_cases[] = {
    {"KeyA", 'A', 0x1E, false},
    {"KeyQ", 'Q', 0x10, false},
    {"KeyZ", 'Z', 0x2C, false},
    {"Digit1", '1', 0x02, false},
    {"Digit0", '0', 0x0B, false},
    {"F1", VK_F1, 0x3B, false},
    {"F12", VK_F12, 0x58, false},
    {"F13", VK_F12 + 1, 0x64, false},
    {"F24", VK_F24, 0x76, false},
    {"ArrowLeft", VK_LEFT, 0x4B, true},
    {"ArrowUp", VK_UP, 0x48, true},
    {"ArrowRight", VK_RIGHT, 0x4D, true},
    {"ArrowDown", VK_DOWN, 0x50, true},
    {"PageUp", VK_PRIOR, 0x49, true},
    {"PageDown", VK_NEXT, 0x51, true},
    {"Home", VK_HOME, 0x47, true},
    {"End", VK_END, 0x4F, true},
    {"Insert", VK_INSERT, 0x52, true},
    {"Delete", VK_DELETE, 0x53, true},
    {"Numpad0", VK_NUMPAD0, 0x52, false},
    {"Numpad5", VK_NUMPAD0 + 5, 0x4C, false},
    {"NumpadAdd", VK_ADD, 0x4E, false},
    {"NumpadEnter", VK_RETURN, 0x1C, true},
    {"NumpadDivide", VK_DIVIDE, 0x35, true},
    {"NumLock", VK_NUMLOCK, 0x45, true},
    {"ShiftLeft", VK_SHIFT, 0x2A, false},
    {"ShiftRight", VK_SHIFT, 0x36, false},
    {"ControlLeft", VK_CONTROL, 0x1D, false},
    {"ControlRight", VK_CONTROL, 0x1D, true},
    {"MetaLeft", VK_LWIN, 0x5B, true},
    {"Enter", VK_RETURN, 0x1C, false},
    {"Escape", VK_ESCAPE, 0x01, false},
    {"Space", VK_SPACE, 0x39, false},
    {"Tab", VK_TAB, 0x0F, false},
    {"Backspace", VK_BACK, 0x0E, false},
    {"Semicolon", VK_OEM_1, 0x27, false},
    {"Quote", VK_OEM_7, 0x28, false},
    {"Backquote", VK_OEM_3, 0x29, false},
    {"IntlBackslash", VK_OEM_102, 0x56, false},
    {"ContextMenu", VK_APPS, 0x5D, true},
    {"CapsLock", VK_CAPITAL, 0x3A, false},
    {"PrintScreen", VK_SNAPSHOT, 0x37, true},
    // Num Lock off: the keypad's navigation keys, on the digits' scan codes, not extended.
    {"Numpad8/off", VK_UP, 0x48, false},
    {"NumpadDecimal/off", VK_DELETE, 0x53, false},
};

// Each key pressed, auto-repeated and released: WM_KEYDOWN, again with the previous-state
// bit, then WM_KEYUP with both high bits.
void keys_carry_their_codes()
{
    for (const KeyCase& key : key_cases) {
        const std::string code = key.code;
        const bool num_lock = code.find("/off") == std::string::npos;
        const std::string name = code.substr(0, code.find('/'));
        push_key(name.c_str(), 0, 0, 0, 0, num_lock, 0);
        push_key(name.c_str(), 0, 1, 0, 0, num_lock, 0);
        push_key(name.c_str(), 1, 0, 0, 0, num_lock, 0);
        const std::vector<MSG> m = take_all();
        const LPARAM lParam = 1 | (key.scan_code << 16) | (key.extended ? KF_EXTENDED_BIT : 0);
        expect(m.size() == 3 && m[0].message == WM_KEYDOWN && m[0].wParam == key.virtual_key &&
                   m[0].lParam == lParam && m[1].lParam == (lParam | KF_REPEAT_BIT) &&
                   m[2].message == WM_KEYUP && m[2].lParam == (lParam | KF_REPEAT_BIT | KF_UP_BIT),
               "the key messages of " + code);
    }
    for (const char* unknown : {"", "Lang1", "Fn", "KeyAA", "F25", "Digit10", "Numpad"}) {
        push_key(unknown, 0, 0, 0, 0, 1, 0);
        expect(take_all().empty(), std::string("no message for the code '") + unknown + "'");
    }
}

// With Alt held a key is a system key (the context bit set); F10 too; with Ctrl as well it
// is a plain one (AltGr).
void system_keys()
{
    push_key("ArrowUp", 0, 0, 1, 0, 1, 0);
    push_key("ArrowUp", 1, 0, 1, 0, 1, 0);
    push_key("F10", 0, 0, 0, 0, 1, 0);
    push_key("KeyA", 0, 0, 1, 1, 1, 0);
    const std::vector<MSG> m = take_all();
    expect(m.size() == 4 && m[0].message == WM_SYSKEYDOWN && (m[0].lParam & KF_ALTDOWN_BIT) &&
               m[1].message == WM_SYSKEYUP && m[2].message == WM_SYSKEYDOWN &&
               m[2].wParam == VK_F10 && m[3].message == WM_KEYDOWN,
           "Alt+Up, F10 and Ctrl+Alt+A");
}

// TranslateMessage makes the letter's character, its case from Caps Lock as the page said.
void characters_follow_caps_lock()
{
    for (const int caps : {0, 1}) {
        push_key("KeyB", 0, 0, 0, 0, 1, caps);
        std::vector<MSG> m = take_all();
        expect(m.size() == 1 && TranslateMessage(&m[0]) != 0, "a key message is translated");
        MSG character{};
        const bool made = PeekMessageW(&character, nullptr, 0, 0, PM_REMOVE) != 0;
        expect(made && character.message == WM_CHAR &&
                   character.wParam == static_cast<WPARAM>(caps ? 'B' : 'b'),
               caps ? "B with Caps Lock" : "b without Caps Lock");
        take_all();
    }
}

// The corner's resize is one WM_SIZE with the client size; the page's echo of a size the
// window was told already is none; a second close request waits behind the first.
void sizes_and_close(HWND window)
{
    resize_page(1000, 500);
    push_event("resize", 1000, 500);
    std::vector<MSG> m = take_all();
    expect(m.size() == 1 && m[0].message == WM_SIZE && m[0].wParam == SIZE_RESTORED &&
               m[0].lParam == MAKELPARAM(1000, 500),
           "one WM_SIZE of 1000 x 500");
    RECT client{};
    expect(GetClientRect(window, &client) && client.right == 1000 && client.bottom == 500,
           "GetClientRect gives the canvas's size");
    push_event("close", 0, 0);
    push_event("close", 0, 0);
    m = take_all();
    expect(m.size() == 1 && m[0].message == WM_CLOSE, "one WM_CLOSE for two requests");
    DispatchMessageW(&m[0]);
    expect(!IsWindow(window) && page_closed() != 0, "WM_CLOSE destroys the window and its frame");
}

WPARAM last_size_kind()
{
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
        if (it->message == WM_SIZE) {
            return it->wParam;
        }
    }
    return ~WPARAM{0};
}

// Minimised the client area is empty and WM_SIZE says SIZE_MINIMIZED with 0 x 0; restored,
// it is the canvas again.
void show_states(HWND window)
{
    standin::win32::ClientPixels pixels;
    ShowWindow(window, SW_MINIMIZE);
    expect(last_size_kind() == SIZE_MINIMIZED && sent.back().lParam == 0, "minimised: 0 x 0");
    expect(standin::win32::client_pixels(window, pixels) == standin::win32::Client::empty,
           "nothing to draw into while minimised");
    ShowWindow(window, SW_RESTORE);
    expect(last_size_kind() == SIZE_RESTORED && sent.back().lParam == MAKELPARAM(800, 600),
           "restored: 800 x 600");
    ShowWindow(window, SW_SHOWMAXIMIZED);
    expect(last_size_kind() == SIZE_MAXIMIZED, "maximised");
    ShowWindow(window, SW_SHOWNORMAL);
    expect(last_size_kind() == SIZE_RESTORED, "normal again");
    expect(ShowWindow(window, 99) == FALSE && GetLastError() == ERROR_INVALID_PARAMETER,
           "an unknown show command");
}

// The title bar's minimise, maximise and restore: one WM_SIZE each, of the state's kind with
// the client size (0 x 0 minimised), and the picture the canvas held is forgotten; a
// maximised frame that follows the browser's window is SIZE_MAXIMIZED at its new size.
void person_states(HWND window)
{
    using namespace standin::win32;
    struct StateCase {
        const char* name;
        int state, width, height;
        WPARAM kind;
    };
    constexpr StateCase cases[] = {
        {"minimised", 1, 800, 600, SIZE_MINIMIZED},
        {"restored", 0, 800, 600, SIZE_RESTORED},
        {"maximised", 2, 820, 610, SIZE_MAXIMIZED},
        {"minimised from maximised", 1, 820, 610, SIZE_MINIMIZED},
        {"maximised again", 2, 820, 610, SIZE_MAXIMIZED},
        {"restored from maximised", 0, 800, 600, SIZE_RESTORED},
    };
    const ClientRect all = {0, 0, 1, 1};
    for (const StateCase& c : cases) {
        ClientPixels p;
        if (client_pixels(window, p) == Client::ready) {
            show_client_rects(window, &all, 1, 5);
        }
        person_sets_state(c.state, c.width, c.height);
        const std::vector<MSG> m = take_all();
        const LPARAM size =
            c.state == 1 ? 0 : MAKELPARAM(static_cast<WORD>(c.width), static_cast<WORD>(c.height));
        expect(m.size() == 1 && m[0].message == WM_SIZE && m[0].wParam == c.kind &&
                   m[0].lParam == size,
               std::string("one WM_SIZE when ") + c.name);
        const Client found = client_pixels(window, p);
        expect(c.state == 1 ? found == Client::empty : found == Client::ready && p.picture == 0,
               std::string("no picture kept when ") + c.name);
    }
    // Minimised and restored between two presents: the canvas, sized again, was cleared.
    ClientPixels p;
    expect(client_pixels(window, p) == Client::ready, "the client area to draw into");
    show_client_rects(window, &all, 1, 6);
    person_sets_state(1, 800, 600);
    person_sets_state(0, 800, 600);
    expect(take_all().size() == 2 && client_pixels(window, p) == Client::ready && p.picture == 0,
           "no picture kept when minimised and restored between two presents");
    person_sets_state(2, 820, 610);
    resize_page(810, 605);
    std::vector<MSG> m = take_all();
    expect(m.size() == 2 && m[1].message == WM_SIZE && m[1].wParam == SIZE_MAXIMIZED &&
               m[1].lParam == MAKELPARAM(810, 605),
           "a maximised frame's new size");
    person_sets_state(0, 800, 600);
    take_all();
}

// Only the rectangles shown reach the canvas, converted to RGBA; the picture is kept until a
// resize or a lost canvas forgets it.
void client_area(HWND window)
{
    using namespace standin::win32;
    ClientPixels p;
    expect(client_pixels(window, p) == Client::ready && p.width == 800 && p.height == 600 &&
               p.picture == 0,
           "the client area at first: 800 x 600, no picture");
    for (int i = 0; i < p.width * p.height; ++i) {
        p.pixels[i] = 0x00112233u + static_cast<std::uint32_t>(i % 7);
    }
    const ClientRect rects[] = {{10, 20, 13, 22}, {700, 500, 800, 600}};
    expect(show_client_rects(window, rects, 2, 7) == Shown::kept, "shown and kept");
    int wrong = 0; // every pixel: in a rectangle the source's in RGBA, elsewhere untouched
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            const bool inside = (x >= 10 && x < 13 && y >= 20 && y < 22) || (x >= 700 && y >= 500);
            const std::uint32_t k = static_cast<std::uint32_t>((y * 800 + x) % 7);
            wrong += canvas_pixel(x, y) != (inside ? 0xFF332211u + (k << 16) : 0u) ? 1 : 0;
        }
    }
    expect(wrong == 0,
           "the rectangles in RGBA, nothing else (" + std::to_string(wrong) + " pixels wrong)");
    expect(client_pixels(window, p) == Client::ready && p.picture == 7, "the picture is kept");
    lose_canvas();
    expect(show_client_rects(window, rects, 2, 8) == Shown::lost, "a lost canvas is told");
    expect(client_pixels(window, p) == Client::ready && p.picture == 0, "and forgets it");
    expect(show_client_rects(window, rects, 1, 9) == Shown::kept, "shown again");
    // Every state change clears the canvas: the picture is forgotten, so that the next
    // present sends all of it, not only what changed.
    const std::pair<int, const char*> states[] = {{SW_SHOWMAXIMIZED, "maximised"},
                                                  {SW_SHOWNORMAL, "restored"},
                                                  {SW_MINIMIZE, "minimised"},
                                                  {SW_RESTORE, "restored from minimised"}};
    std::uint64_t picture = 9; // the picture shown last, while the window shows one
    for (const auto& [command, what] : states) {
        ShowWindow(window, command);
        const Client client = client_pixels(window, p);
        expect(client == Client::empty || (client == Client::ready && p.picture == 0),
               std::string(what) + ": the picture is forgotten");
        if (client == Client::ready) {
            expect(show_client_rects(window, rects, 1, ++picture) == Shown::kept &&
                       client_pixels(window, p) == Client::ready && p.picture == picture,
                   std::string(what) + ": shown and kept");
        }
    }
    resize_page(640, 480);
    expect(client_pixels(window, p) == Client::ready && p.width == 640 && p.picture == 0,
           "a resize forgets the picture");
    take_all();
}

// The page shows one window; without a page, or a 2-D context, there is none.
void one_window_a_page(HWND window)
{
    expect(CreateWindowExW(0, L"LayerTests", L"second", 0, 0, 0, 100, 100, nullptr, nullptr,
                           nullptr, nullptr) == nullptr &&
               GetLastError() == ERROR_NOT_SUPPORTED,
           "a second window is refused");
    DestroyWindow(window);
    take_all();
    refuse_page("the canvas has no 2-D context");
    expect(CreateWindowExW(0, L"LayerTests", L"refused", 0, 0, 0, 100, 100, nullptr, nullptr,
                           nullptr, nullptr) == nullptr &&
               GetLastError() == ERROR_NOT_SUPPORTED,
           "no window where the canvas has no 2-D context");
    refuse_page("");
}

} // namespace

int main()
{
    HWND window = open_window();
    expect(window != nullptr, "the window opens");
    keys_carry_their_codes();
    system_keys();
    characters_follow_caps_lock();
    show_states(window);
    person_states(window);
    client_area(window);
    one_window_a_page(window);
    sizes_and_close(open_window());
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
