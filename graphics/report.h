// One-line reports on stderr of what the program could not have at start, and why.
#pragma once

#include "graphics/platform.h"

// "Our Direct3D Program: could not <what>: <why>"
void report_failure(const char* what, const char* why);

// report_failure with the text of the platform's last error.
void report_last_error(const char* what);

// report_failure with a Direct3D result code.
void report_result(const char* what, HRESULT result);
