// The last-error code and its text: GetLastError, SetLastError, FormatMessageA.
// A failure may carry a detail (what SDL said) that the text of its code ends with.
#include "win32/layer.h"

#include <algorithm>
#include <cstring>

namespace {

// Keeps a single last error for the whole program: fail records a code with an optional detail,
// SetLastError replaces the code and drops the detail, and GetLastError reads the code without
// clearing it. FormatMessageA turns a code into text and adds the detail only for the code it was
// recorded with. A caller that wants the detail must therefore format the message before the next
// fail or SetLastError.
struct ErrorState {
    DWORD code = ERROR_SUCCESS;
    DWORD detail_code = ERROR_SUCCESS;
    std::string detail;
};

ErrorState errors;

// FORMAT_MESSAGE_ALLOCATE_BUFFER, which would hand back memory the caller frees with a
// call this layer does not have.
constexpr DWORD allocate_buffer_flag = 0x00000100;

std::string base_text(DWORD code)
{
    switch (code) {
    case ERROR_SUCCESS:
        return "The operation completed successfully.";
    case ERROR_NOT_ENOUGH_MEMORY:
        return "Not enough memory is available to process this command.";
    case ERROR_NOT_SUPPORTED:
        return "The request is not supported.";
    case ERROR_INVALID_PARAMETER:
        return "The parameter is incorrect.";
    case ERROR_MOD_NOT_FOUND:
        return "The module could not be found.";
    case ERROR_CANCELLED:
        return "The operation was canceled.";
    case ERROR_INVALID_WINDOW_HANDLE:
        return "Invalid window handle.";
    case ERROR_CANNOT_FIND_WND_CLASS:
        return "Cannot find window class.";
    case ERROR_CLASS_ALREADY_EXISTS:
        return "Class already exists.";
    case ERROR_CLASS_DOES_NOT_EXIST:
        return "Class does not exist.";
    case ERROR_CLASS_HAS_WINDOWS:
        return "Class still has open windows.";
    case ERROR_RESOURCE_NAME_NOT_FOUND:
        return "The resource name cannot be found in the image file.";
    case ERROR_DEVICE_NOT_AVAILABLE:
        return "No display is available";
    default:
        // Codes not listed still get a text, 4242 giving "Unknown error 4242.", so the result is
        // never empty.
        return "Unknown error " + std::to_string(code) + ".";
    }
}

std::string full_text(DWORD code)
{
    std::string text = base_text(code);
    // After fail(ERROR_CANCELLED, "x") that code reads "The operation was canceled. (x)"; another
    // code gets its base text alone.
    if (code == errors.detail_code && !errors.detail.empty()) {
        text += " (" + errors.detail + ")";
    }
    return text;
}

} // namespace

namespace standin::win32::detail {

void fail(DWORD code, std::string detail)
{
    errors.code = code;
    errors.detail_code = code;
    // An empty detail also overwrites the former one, so old words never attach to a new failure.
    errors.detail = std::move(detail);
}

} // namespace standin::win32::detail

DWORD WINAPI GetLastError()
{
    return errors.code;
}

void WINAPI SetLastError(DWORD error)
{
    errors.code = error;
    errors.detail_code = ERROR_SUCCESS;
    errors.detail.clear();
}

DWORD WINAPI FormatMessageA(DWORD flags, const void* /*source*/, DWORD messageId,
                            DWORD /*languageId*/, LPSTR buffer, DWORD size, void* /*arguments*/)
{
    if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || (flags & allocate_buffer_flag) != 0 ||
        buffer == nullptr || size == 0) {
        // Replaces the recorded error, so a detail not yet formatted is gone after a refused call.
        standin::win32::detail::fail(ERROR_INVALID_PARAMETER,
                                     "FormatMessageA: only FORMAT_MESSAGE_FROM_SYSTEM into a "
                                     "caller's buffer is supported");
        return 0;
    }
    const std::string text = full_text(messageId);
    // `size` counts the terminator and is at least 1 here, so the subtraction cannot wrap. Longer
    // text is cut: "Class already exists." with size 8 gives "Class a" and returns 7.
    const std::size_t count = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<DWORD>(count);
}
