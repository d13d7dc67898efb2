/*
 * Builds the installer's command line as the quoted UTF-16 path followed by /S.
 */
#include "update/update_system.h"

#include "base/text.h"

namespace halvane::update {

std::u16string installer_command_line(const std::string& path) {
    return u"\"" + utf8_to_utf16(path) + u"\" /S";
}

}  // namespace halvane::update
