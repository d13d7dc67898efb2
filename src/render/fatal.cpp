#include "render/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace halvane::render {

void fatal(std::string_view message) {
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::_Exit(3);
}

void ExclusiveUse::fatal_reentry(std::string_view what) {
    std::string m = "Re-entered while in use: ";
    m += what;
    fatal(m);
}

}  // namespace halvane::render
