#pragma once
// The Windows clipboard behind the history: the listener, the sequence
// number and the worker threads on the UI side (ClipboardSystem), and the
// clipboard calls a worker makes (ClipboardAccess). The window handle is
// passed as an opaque pointer so that this header needs no system header.

#include <cstdint>
#include <memory>

#include "clipboard/clipboard_history.h"
#include "clipboard/clipboard_jobs.h"

namespace halvane::clipboard {

// The clipboard as seen from `window`: it listens for changes, owns the
// program's writes, and receives `done_message` (posted, 0 / 0) from each
// worker when its job has ended.
std::unique_ptr<ClipboardSystem> make_win32_clipboard_system(void* window, uint32_t done_message);

// The clipboard calls of one worker thread; `window` is the owner of writes
// and the program's own window for the owner checks.
std::unique_ptr<ClipboardAccess> make_win32_clipboard_access(void* window);

}  // namespace halvane::clipboard
