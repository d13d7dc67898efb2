/*
 * Sends render fatal errors to the base fatal hook. Re-entry reports get a fixed prefix naming the
 * re-entered use.
 */
#include "render/fatal.h"

#include <string>

#include "base/fatal.h"

namespace halvane::render {

void fatal(std::string_view message) { halvane::fatal_error(message); }

void ExclusiveUse::fatal_reentry(std::string_view what) {
    std::string m = "Re-entered while in use: ";
    m += what;
    fatal(m);
}

}  // namespace halvane::render
