// Last-error codes and their texts.
#include "win32/sdl/layer.h"
#include "win32/win32.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

// Checks the last-error code and the texts FormatMessageA makes from it, including the detail a
// failed call adds. The tests read texts through text_of, which also checks that the returned
// length matches the terminated string. The code and its detail are state that outlasts a call, so
// tests set the code first where old detail could colour a text. The last test feeds SDL's error
// strings straight to fail_window_creation and reads back the code and the text.
std::string text_of(DWORD code)
{
    std::array<char, 512> buffer{};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0, buffer.data(),
                                        static_cast<DWORD>(buffer.size()), nullptr);
    EXPECT_EQ(length, std::strlen(buffer.data()));
    return buffer.data();
}

TEST(LastError, SetThenGet)
{
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
}

TEST(FormatMessage, EveryCodeHasADistinctText)
{
    const DWORD codes[] = {ERROR_SUCCESS,
                           ERROR_NOT_ENOUGH_MEMORY,
                           ERROR_INVALID_PARAMETER,
                           ERROR_INVALID_WINDOW_HANDLE,
                           ERROR_CANNOT_FIND_WND_CLASS,
                           ERROR_CLASS_ALREADY_EXISTS,
                           ERROR_DEVICE_NOT_AVAILABLE,
                           123456};
    std::vector<std::string> texts;
    for (DWORD code : codes) {
        // Drops detail left by an earlier failure, which could otherwise be added to one of the
        // texts.
        SetLastError(ERROR_SUCCESS);
        texts.push_back(text_of(code));
        EXPECT_FALSE(texts.back().empty()) << code;
    }
    // std::unique only finds equal neighbours, so the texts are sorted first; it returns the end
    // when there are no duplicates.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(std::unique(texts.begin(), texts.end()), texts.end());
    // A code without a text of its own must still show its number to the reader.
    EXPECT_NE(text_of(123456).find("123456"), std::string::npos);
}

TEST(FormatMessage, TruncatesToTheBufferAndTerminates)
{
    const std::string whole = text_of(ERROR_CANNOT_FIND_WND_CLASS);
    // Makes sure the text is too long for the 8 bytes offered below, so that it really is cut.
    ASSERT_GT(whole.size(), 8u);
    std::array<char, 12> buffer;
    // The buffer has 12 bytes but the call is told 8. Seven characters and the terminator fill
    // indexes 0 to 7, so index 8 must still hold the filler.
    buffer.fill('#');
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
                                        ERROR_CANNOT_FIND_WND_CLASS, 0, buffer.data(), 8, nullptr);
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(std::string(buffer.data()), whole.substr(0, 7));
    EXPECT_EQ(buffer[8], '#') << "wrote past the size it was given";

    // One byte has room for the terminator alone: the length is 0 and the first character left by
    // the previous call is overwritten.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_CANNOT_FIND_WND_CLASS, 0,
                             buffer.data(), 1, nullptr),
              0u);
    EXPECT_EQ(buffer[0], '\0');
}

TEST(FormatMessage, RefusesWhatItCannotDo)
{
    std::array<char, 32> buffer{};
    const DWORD size = static_cast<DWORD>(buffer.size());
    // Without a flag naming where the text comes from, there is nothing to format.
    EXPECT_EQ(FormatMessageA(0, nullptr, ERROR_SUCCESS, 0, buffer.data(), size, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0, 0, nullptr, size, nullptr),
              0u);
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0, 0, buffer.data(), 0, nullptr),
              0u);
}

TEST(FormatMessage, KeepsTheDetailOfTheLastFailureOnly)
{
    // Starts without detail, so that the plain text is a fair baseline for the comparison.
    SetLastError(ERROR_SUCCESS);
    const std::string plain = text_of(ERROR_INVALID_PARAMETER);
    EXPECT_EQ(
        CreateWindowExW(0, L"AnyClass", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    ASSERT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    const std::string detailed = text_of(ERROR_INVALID_PARAMETER);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix:
    // the detail follows the usual text.
    EXPECT_EQ(detailed.rfind(plain, 0), 0u);
    EXPECT_GT(detailed.size(), plain.size() + 3) << detailed;
    // Setting the same code again must drop the detail, or an old reason would be shown for a new
    // error.
    SetLastError(ERROR_INVALID_PARAMETER);
    EXPECT_EQ(text_of(ERROR_INVALID_PARAMETER), plain);
}

// SDL reports every failure to make a window alike; its text tells them apart. No EGL
// driver is no shortage of memory, and the line a user reads must not say it is.
TEST(WindowCreationFailure, TakesTheCodeOfWhatSdlSays)
{
    // The expected start may stop short of the full text, since the layer can put words of its own
    // before SDL's.
    struct Case {
        const char* sdl_error;
        DWORD code;
        const char* text_starts;
    };
    const Case cases[] = {
        {"EGL not initialized", ERROR_NOT_SUPPORTED,
         "The request is not supported. (SDL: a window on "},
        {"Could not create GLES window surface", ERROR_NOT_SUPPORTED,
         "The request is not supported. (SDL: "},
        {"Out of memory", ERROR_NOT_ENOUGH_MEMORY,
         "Not enough memory is available to process this command. (SDL: Out of memory)"},
        {"Couldn't find matching GLX visual", ERROR_NOT_SUPPORTED,
         "The request is not supported. (SDL: Couldn't find matching GLX visual)"},
    };
    for (const Case& c : cases) {
        // Called directly, so each message can be tried without making SDL fail that way.
        standin::win32::detail::fail_window_creation(c.sdl_error);
        EXPECT_EQ(GetLastError(), c.code) << c.sdl_error;
        const std::string text = text_of(GetLastError());
        EXPECT_EQ(text.rfind(c.text_starts, 0), 0u) << text;
        // SDL's own words must survive wherever they end up in the text.
        EXPECT_NE(text.find(c.sdl_error), std::string::npos) << text;
    }
    // The EGL message alone is also checked for the explanation added to it.
    standin::win32::detail::fail_window_creation("EGL not initialized");
    EXPECT_NE(text_of(GetLastError()).find("OpenGL (EGL), which found no working driver"),
              std::string::npos);
}

} // namespace
