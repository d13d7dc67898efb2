// For test builds of the program only: the update server from
// HALVANE_UPDATE_BASE (e.g. "http://127.0.0.1:PORT", a loopback server) and
// the key from HALVANE_UPDATE_KEY (44 characters of base64), each falling
// back to the build's. The shipped program never links this.
#include <cstdlib>
#include <string>

#include "update/update_config.h"
#include "update/update_system.h"

namespace halvane::update {

UpdateServer program_update_server() {
    UpdateServer server{std::string(kUpdateEndpoint), std::string(kUpdatePublicKey)};
    if (const char* v = std::getenv("HALVANE_UPDATE_BASE"); v != nullptr && *v != '\0') server.endpoint = v;
    if (const char* v = std::getenv("HALVANE_UPDATE_KEY"); v != nullptr && *v != '\0') server.key_text = v;
    return server;
}

}  // namespace halvane::update
