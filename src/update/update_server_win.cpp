// The shipped program's update server and key: the build's constants.
// Linked only into halvane.exe; test builds of the program link their own.
#include "update/update_config.h"
#include "update/update_system.h"

namespace halvane::update {

UpdateServer program_update_server() {
    return UpdateServer{std::string(kUpdateEndpoint), std::string(kUpdatePublicKey)};
}

}  // namespace halvane::update
