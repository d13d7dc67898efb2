#pragma once
// The system's media-session broker (Windows.Media.Control). Under Wine its
// activation fails and every request gives no manager.

#include <memory>

#include "media/media_broker.h"

namespace halvane::media {

class WinrtMediaBroker final : public MediaBroker {
public:
    std::unique_ptr<MediaManager> request_manager() override;
    int64_t utc_now_ticks() override;
    void thread_ending() override;

    // The calling thread initialised the runtime for itself (ended again at
    // thread_ending).
    static void note_thread_initialised();
};

std::shared_ptr<MediaBroker> make_winrt_media_broker();

}  // namespace halvane::media
