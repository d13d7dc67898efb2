#pragma once
// Names the calling thread for debuggers (best effort; nothing when the
// system has no way to).

namespace halvane {

void set_current_thread_name(const char* name);

}  // namespace halvane
