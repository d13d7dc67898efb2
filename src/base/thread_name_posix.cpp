#include "base/thread_name.h"

namespace halvane {

// Native builds run the tests only; threads stay unnamed there.
void set_current_thread_name(const char*) {}

}  // namespace halvane
