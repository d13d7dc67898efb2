#include "update/update_system.h"

#include "base/text.h"
#include "update/update_config.h"

namespace halvane::update {

UpdateServer program_update_server() {
    return UpdateServer{std::string(kUpdateEndpoint), std::string(kUpdatePublicKey)};
}

std::u16string installer_command_line(const std::string& path) {
    return u"\"" + utf8_to_utf16(path) + u"\" /S";
}

}  // namespace halvane::update
