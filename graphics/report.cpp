#include "graphics/report.h"

#include <cstdio>

void report_failure(const char* what, const char* why)
{
    if (why != nullptr && *why != '\0') {
        std::fprintf(stderr, "Our Direct3D Program: could not %s: %s\n", what, why);
    } else {
        std::fprintf(stderr, "Our Direct3D Program: could not %s\n", what);
    }
    show_failure(what, why);
}

void report_last_error(const char* what)
{
    const DWORD error = GetLastError();
    // A call that failed without setting a code has no text to give: the text of code 0,
    // "The operation completed successfully.", would say the opposite.
    if (error == ERROR_SUCCESS) {
        report_failure(what, nullptr);
        return;
    }
    char text[512];
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, text, sizeof text, nullptr) == 0) {
        std::snprintf(text, sizeof text, "error %lu", static_cast<unsigned long>(error));
    }
    // System texts may end in a line break; the report stays one line.
    for (char* c = text; *c != '\0'; ++c) {
        if (*c == '\r' || *c == '\n') {
            *c = '\0';
            break;
        }
    }
    report_failure(what, text);
}

static const char* result_name(HRESULT result)
{
    switch (result) {
    case D3DERR_INVALIDCALL:
        return "invalid call (D3DERR_INVALIDCALL)";
    case D3DERR_NOTAVAILABLE:
        return "the device does not support these settings (D3DERR_NOTAVAILABLE)";
    case D3DERR_OUTOFVIDEOMEMORY:
        return "out of video memory (D3DERR_OUTOFVIDEOMEMORY)";
    case E_OUTOFMEMORY:
        return "out of memory (E_OUTOFMEMORY)";
    default:
        return nullptr;
    }
}

void report_result(const char* what, HRESULT result)
{
    if (const char* name = result_name(result)) {
        report_failure(what, name);
        return;
    }
    char text[64];
    std::snprintf(text, sizeof text, "error 0x%08X", static_cast<unsigned>(result));
    report_failure(what, text);
}
