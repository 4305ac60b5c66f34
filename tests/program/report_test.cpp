// The start-failure reports: one line on stderr, the text of the last error's code when
// the failed call set one, and nothing after <what> when it set none (the text of code 0
// would report success).

#include "graphics/report.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct LastErrorCase {
    const char* name;
    DWORD code;
    const char* line;
};

// The case by its name, in test names and failure lines.
void PrintTo(const LastErrorCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReportLastError : public ::testing::TestWithParam<LastErrorCase> {};

TEST_P(ReportLastError, NamesTheCodesTextOrNone)
{
    SetLastError(GetParam().code);
    testing::internal::CaptureStderr();
    report_last_error("register the window class");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Report, ReportLastError,
    ::testing::Values(
        LastErrorCase{"no_code", ERROR_SUCCESS,
                      "Our Direct3D Program: could not register the window class\n"},
        LastErrorCase{"a_code", ERROR_CLASS_ALREADY_EXISTS,
                      "Our Direct3D Program: could not register the window class: Class "
                      "already exists.\n"},
        LastErrorCase{"unknown_code", 123456,
                      "Our Direct3D Program: could not register the window class: Unknown "
                      "error 123456.\n"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ReportFailure, EndsAfterWhatWithoutAWhy)
{
    testing::internal::CaptureStderr();
    report_failure("create the window", nullptr);
    report_failure("create the window", "");
    report_failure("create the window", "No display is available");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Our Direct3D Program: could not create the window\n"
              "Our Direct3D Program: could not create the window\n"
              "Our Direct3D Program: could not create the window: No display is available\n");
}

} // namespace
