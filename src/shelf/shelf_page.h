#pragma once
// The File Shelf page: the shelf's items with the page's view state, the
// operations on them, the file, and pointer input. Everything it needs from the
// window goes through ShelfHost, so the logic runs natively against a fake.
//
// The page is split by concern: shelf_page.cpp holds the operations on the
// items, shelf_file.cpp the load and the periodic save, shelf_input.cpp the
// pointer handlers; geometry, painting and the host have headers of their own,
// included here.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "shelf/shelf.h"
#include "shelf/shelf_file.h"
#include "shelf/shelf_geometry.h"
#include "shelf/shelf_host.h"
#include "shelf/shelf_paint.h"

namespace halvane::shelf {

struct CardPress {
    bool pressed = false;
    int card = -1;
    PointF press_point{};
    PointF pointer{};
};

class ShelfPage {
public:
    explicit ShelfPage(MetadataFn meta = read_file_meta) : meta_(std::move(meta)) {}

    // --- the model (owned here, read by the painters and the tab bar) ---
    ShelfItems items;

    // --- view state ---
    bool folder_open = false;  // FolderView
    size_t folder_index = 0;
    float scroll = 0;
    int hover_card = -1;
    int hover_badge = -1;
    bool zone_hover = false;
    int pressed_element = -1;  // kPressedDropZone while the empty zone is pressed
    int pressed_badge = -1;    // card whose remove badge is pressed (acts on release)
    CardPress press;
    bool dragging = false;
    int internal_target = -1;  // card a dragged card would be dropped on
    int external_target = -1;  // card files from another program would go into
    std::string saved_text;    // shelf.txt as last written (or loaded)

    // The group FolderView shows, or nullptr when it is closed or stale.
    const ShelfItem* open_group() const;
    // The cards on screen: the open group's members, else the top-level items.
    std::span<const ShelfItem> shown() const;
    // The tab badge number.
    size_t count() const { return shelf_count(items); }
    // A press or drag owns the pointer (the panel must not close on leave).
    bool holds_pointer() const { return press.pressed || dragging; }

    // --- model operations (shelf_page.cpp) ---
    // Adds dropped or chosen paths (empty ones skipped): into the open group,
    // into the card under the cursor, or appended. Returns the number of paths
    // that went in.
    size_t add_paths(std::span<const std::string> paths, ShelfHost& host);
    void group_items(size_t from, size_t to);
    void remove_member(size_t group, size_t member);
    void remove_item(size_t index);
    void clear();
    void open_folder(size_t group);
    void close_folder();

    // --- file (shelf_file.cpp) ---
    // Loads shelf.txt (missing files dropped) and remembers it as saved.
    void load(const ReadDataFn& read);
    // Every 30th tick: writes shelf.txt when the list changed since the last
    // successful write. Returns true when it wrote. A failed write keeps the
    // text unsaved, so the next save tick tries again.
    bool save_tick(uint64_t tick, const WriteDataFn& write);

    // --- input (shelf_input.cpp; the app calls these while the page is gated) ---
    // inside_panel: the pointer lies within the panel (0 <= x < panel width,
    // 0 <= y <= panel height, window coordinates).
    void on_move(PointF p, bool inside_panel, ShelfHost& host);
    // Returns true when the press was taken (card press or drop zone).
    bool on_press(PointF p, ShelfHost& host);
    void on_release(PointF p, ShelfHost& host);
    void on_right_click(PointF p, ShelfHost& host);
    // delta in wheel units (120 a notch): scroll - 0.5 x delta, so a positive
    // delta moves back toward the first card.
    void on_wheel(PointF p, float delta, ShelfHost& host);
    // Files of another program dragged over the panel.
    void on_drag_over(PointF p, ShelfHost& host);
    // Clears hover state; returns true when something changed.
    bool clear_hover();
    // Ends a press or drag without acting (input no longer gated, panel
    // closed, capture lost); releases the capture it held.
    void cancel_press(ShelfHost& host);
    // Everything transient: hover, press, drag and both drop targets.
    void reset_transient(ShelfHost& host);

private:
    struct Pressed {
        int element = -1;  // pressed_element
        int card = -1;     // an unmoved card press
        int badge = -1;
    };
    void complete_click(PointF p, ShelfHost& host, Pressed pressed);
    void hand_off_drag(ShelfHost& host);
    void clamp_scroll();

    MetadataFn meta_;
    uint64_t saved_revision_ = 0;  // items.revision() when saved_text was last right
};

}  // namespace halvane::shelf
