/*
 * Silences the system's error dialogs and sends unhandled structured exceptions and std::terminate
 * to fatal_error.
 */
#include <windows.h>

#include <exception>

#include "base/fatal.h"

namespace halvane {

namespace {
LONG WINAPI on_unhandled(EXCEPTION_POINTERS*) { fatal_error("unhandled exception"); }
}  // namespace

void install_fatal_error_hook() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(on_unhandled);
    std::set_terminate([] { fatal_error("terminate"); });
}

}  // namespace halvane
