// planted d3dx9_43.dll: a DLL of the D3DX runtime's name, as one lying beside the program in
// a downloads folder would. It exports nothing; loaded, it leaves a file beside itself,
// d3dx9_43.loaded, so a test can tell whether any process ever loaded it.
#include <windows.h>

#include <cwchar>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason != DLL_PROCESS_ATTACH) {
        return TRUE;
    }
    static constexpr wchar_t mark[] = L".loaded";
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(instance, path, MAX_PATH);
    wchar_t* dot = length > 0 && length < MAX_PATH ? std::wcsrchr(path, L'.') : nullptr;
    if (dot != nullptr && (dot - path) + sizeof mark / sizeof mark[0] <= MAX_PATH) {
        std::wcscpy(dot, mark);
        const HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
        }
    }
    return TRUE;
}
