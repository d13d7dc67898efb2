#pragma once
// Fatal internal errors: the program writes one line, in the interface
// language, to the standard error stream and ends. Nothing else is shown.

#include <string_view>

namespace halvane {

// The one line written for a fatal error, in the current interface language.
std::string_view fatal_error_line();

// Writes the line and ends the process with a non-zero code. `what` names
// the cause for a debugger; it is not shown.
[[noreturn]] void fatal_error(std::string_view what);

// Routes uncaught C++ exceptions and (on Windows) unhandled structured
// exceptions to fatal_error instead of the default error report.
void install_fatal_error_hook();

}  // namespace halvane
