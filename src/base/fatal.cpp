/*
 * Writes the translated fatal-error line to stderr and ends the process. On non-Windows builds,
 * std::terminate is routed here too.
 */
#include "base/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "text/translate.h"

namespace halvane {

namespace {
constexpr int kFatalExitCode = 3;
}

std::string_view fatal_error_line() {
    return translate("Halvane Tirrel Edition encountered an internal error.");
}

void fatal_error(std::string_view what) {
    (void)what;
    const std::string_view line = fatal_error_line();
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    // _Exit skips atexit handlers and static destructors, so no cleanup runs after a fatal error.
    std::_Exit(kFatalExitCode);
}

#if !defined(_WIN32)
void install_fatal_error_hook() {
    std::set_terminate([] { fatal_error("terminate"); });
}
#endif

}  // namespace halvane
