// One-line reports on stderr of what the program could not have at start, and why, also
// shown where the platform gives its users no terminal.
#pragma once

#include "graphics/platform.h"

// "Our Direct3D Program: could not <what>: <why>" on stderr, then show_failure. With no
// why (null or empty) the line ends after <what>.
void report_failure(const char* what, const char* why);

// Shows the report to a user who has no terminal to read stderr: on Windows, whose GUI
// programs have no console, a message box that also says what the user can do about it;
// nothing where the program runs from a terminal. The build picks the platform's
// definition.
void show_failure(const char* what, const char* why);

// report_failure with the text of the platform's last error, or with none when the
// failed call set no error code.
void report_last_error(const char* what);

// report_failure with a Direct3D result code.
void report_result(const char* what, HRESULT result);
