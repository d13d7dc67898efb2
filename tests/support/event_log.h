#pragma once
// For test builds of the program only: what the workers report, one line a
// report, appended to the file HALVANE_EVENT_LOG names (nothing when it is
// not set). Each line starts with the wall-clock time in seconds since 1970,
// so that a script can set it against its own clock and its server's log.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace halvane::testing {

inline void log_event(const std::string& what) {
    static std::mutex m;
    const char* path = std::getenv("HALVANE_EVENT_LOG");
    if (path == nullptr || *path == '\0') return;
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::lock_guard lock(m);
    if (FILE* f = std::fopen(path, "ab")) {
        std::fprintf(f, "%.3f %s\n", now, what.c_str());
        std::fclose(f);
    }
}

}  // namespace halvane::testing
