// box_text: what the program's message box says, read from another process on the same
// desktop as a Windows user's tools would: its owner's window class and title, then the
// box's message text. Exits 1 when there is no such box.
//   box_text.exe TITLE
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const std::wstring& text)
{
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(size > 0 ? size - 1 : 0, '\0');
    if (size > 1) {
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
    }
    return out;
}

std::wstring text_of(HWND window)
{
    wchar_t text[2048] = {};
    GetWindowTextW(window, text, static_cast<int>(std::size(text)));
    return text;
}

std::wstring class_of(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return name;
}

// The message is the box's static control with text (the other static shows the icon).
BOOL CALLBACK take_message(HWND child, LPARAM found)
{
    if (class_of(child) == L"Static" && (GetWindowLongW(child, GWL_STYLE) & SS_ICON) == 0 &&
        !text_of(child).empty()) {
        *reinterpret_cast<std::wstring*>(found) = text_of(child);
        return FALSE;
    }
    return TRUE;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fputs("usage: box_text.exe TITLE\n", stderr);
        return 2;
    }
    // #32770: the class of dialog boxes, message boxes among them.
    HWND box = FindWindowW(L"#32770", argv[1]);
    if (box == nullptr) {
        std::fputs("box_text: no message box of that title\n", stderr);
        return 1;
    }
    const HWND owner = GetWindow(box, GW_OWNER);
    std::printf("owner %s %s\n", owner ? utf8(class_of(owner)).c_str() : "none",
                owner ? utf8(text_of(owner)).c_str() : "");
    std::wstring message;
    EnumChildWindows(box, take_message, reinterpret_cast<LPARAM>(&message));
    std::printf("%s\n", utf8(message).c_str());
    return 0;
}
