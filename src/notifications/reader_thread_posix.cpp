// Natively there is no notification database: no reader runs.
#include "notifications/reader_thread.h"

namespace halvane::notify {

std::optional<ReaderHandle> start_notification_reader() { return std::nullopt; }

}  // namespace halvane::notify
