#pragma once
// What the Clipboard page asks of the program around it: the system side of
// the history, the two stored settings and their saving, and repainting.
// The app implements it over the notch window; tests use a fake.

#include "clipboard/clipboard_history.h"

namespace halvane::clipboard {

class ClipboardHost {
public:
    virtual ~ClipboardHost() = default;
    // The listener, the clipboard sequence and the worker start.
    virtual ClipboardSystem& system() = 0;
    // The stored settings `clipboard_history` and `clipboard_images`.
    virtual bool history_setting() = 0;
    virtual bool images_setting() = 0;
    // Stores both settings and saves the settings file.
    virtual void save_settings(bool history_on, bool images_on) = 0;
    virtual void invalidate() = 0;
};

}  // namespace halvane::clipboard
