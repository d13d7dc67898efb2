// The shipped program's broker: the system's. Linked only into halvane.exe;
// the fake-broker test build links its own scripted one instead.
#include "lyrics/lyrics_lookup.h"
#include "media/media_broker_win.h"

namespace halvane::media {

std::shared_ptr<MediaBroker> make_media_broker() { return make_winrt_media_broker(); }

}  // namespace halvane::media

namespace halvane {

LyricsServices program_lyrics_services() { return default_lyrics_services(); }

}  // namespace halvane
