// For test builds of the program only: the update server from
// HALVANE_UPDATE_BASE (e.g. "http://127.0.0.1:PORT", a loopback server), the
// key from HALVANE_UPDATE_KEY (44 characters of base64) and both jobs'
// deadline from HALVANE_UPDATE_DEADLINE (whole seconds, so that a test of a
// slow server is short), each falling back to the build's. Each job event
// goes to the event log of support/event_log.h. The shipped program never
// links this.
#include <cstdlib>
#include <string>
#include <type_traits>
#include <variant>

#include "base/text.h"
#include "support/event_log.h"
#include "update/update_config.h"
#include "update/update_system.h"

namespace halvane::update {

UpdateServer program_update_server() {
    UpdateServer server{std::string(kUpdateEndpoint), std::string(kUpdatePublicKey)};
    if (const char* v = std::getenv("HALVANE_UPDATE_BASE"); v != nullptr && *v != '\0') server.endpoint = v;
    if (const char* v = std::getenv("HALVANE_UPDATE_KEY"); v != nullptr && *v != '\0') server.key_text = v;
    if (const char* v = std::getenv("HALVANE_UPDATE_DEADLINE"); v != nullptr) {
        if (const auto seconds = parse_u32(v); seconds && *seconds > 0) {
            server.check_deadline = server.download_deadline = std::chrono::seconds(*seconds);
        }
    }
    server.observe = [](const UpdateEvent& event) {
        std::visit(
            [](const auto& e) {
                using T = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<T, UpToDate>) {
                    testing::log_event("update UpToDate");
                } else if constexpr (std::is_same_v<T, Available>) {
                    testing::log_event("update Available " + e.info.version);
                } else if constexpr (std::is_same_v<T, InstallerReady>) {
                    testing::log_event("update InstallerReady");
                } else if constexpr (std::is_same_v<T, Failed>) {
                    testing::log_event("update Failed " + std::to_string(int(e.error)));
                } else {
                    testing::log_event("update Progress " + std::to_string(int(e.percent)));
                }
            },
            event);
    };
    return server;
}

}  // namespace halvane::update
