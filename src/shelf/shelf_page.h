#pragma once
// The File Shelf page: card-strip geometry, painting and pointer input. The
// page owns the shelf's items and its view state; everything it needs from the
// window goes through ShelfHost, so the logic runs natively against a fake.
//
// Coordinates are page coordinates in DIP: x from the page's left edge (page
// width 540), y from the panel's top with the content slide undone.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "render/paint.h"
#include "shelf/shelf.h"

namespace halvane::shelf {

// --- geometry -------------------------------------------------------------------

inline constexpr float kPageWidth = 540;
inline constexpr float kCardWidth = 120;
inline constexpr float kCardHeight = 118;
inline constexpr float kCardGap = 12;
inline constexpr float kCardY = 62;
inline constexpr float kCardRadius = 14;
inline constexpr float kStripView = 516;  // visible strip width before it scrolls
inline constexpr float kDragThreshold = 4;
inline constexpr float kBadgeDx = 16;
inline constexpr float kBadgeY = 76;
inline constexpr float kBadgeHitRadius = 10;
// The empty shelf's drop zone, [24, 516) x [62, 228).
inline constexpr RectF kDropZone{24, 62, 492, 166};

// pressed_element ids used by the shelf.
inline constexpr int kPressedDropZone = 200;
inline constexpr int kPressedBreadcrumb = 112;

// Width of a strip of n cards (0 for none).
float strip_width(size_t count);
// How far the strip can scroll: max(T - 516, 0).
float max_scroll(size_t count);
// Left edge of card `index` of `count`: centred while the strip fits, else
// starting at 12 and moved left by the scroll.
float card_x(size_t count, size_t index, float scroll);

struct CardHit {
    int card = -1;       // -1: no card
    bool badge = false;  // the card's remove badge (takes precedence over the card)
    friend bool operator==(const CardHit&, const CardHit&) = default;
};
CardHit hit_card(size_t count, float scroll, PointF p);

// The text under a card's name, in the interface language (valid while the
// item lives).
std::string_view card_subtitle(const ShelfItem& item);

// --- host -----------------------------------------------------------------------

// What the page asks of the window. Implemented by the app over the notch
// window; the tests use a fake.
class ShelfHost {
public:
    virtual ~ShelfHost() = default;
    virtual void set_capture() = 0;
    virtual void release_capture() = 0;
    // GetCursorPos outside GetWindowRect.
    virtual bool cursor_outside_window() = 0;
    // Close the panel (panel_open off, hover cleared, request_placement).
    virtual void close_panel() = 0;
    // Hand a drag of these files to the system: a DragOutRequest of kind
    // ShelfFiles plus a posted WM_APP_DRAG_OUT.
    virtual void request_drag_out(std::vector<std::string> paths) = 0;
    virtual void open_path(const std::string& path) = 0;
    virtual void reveal_path(const std::string& path) = 0;
    // The open-file dialog; empty when cancelled.
    virtual std::vector<std::string> choose_files() = 0;
    virtual void invalidate() = 0;
    // current_tab is File Shelf.
    virtual bool shelf_tab_current() = 0;
    // The cursor in page coordinates (GetCursorPos relative to the window,
    // divided by DpiScale, converted like WM_APP_DRAG_OVER's point); nullopt
    // when unknown.
    virtual std::optional<PointF> cursor_page_position() = 0;
    // Make File Shelf the current tab; open the panel (and resize the window)
    // when it is closed.
    virtual void show_shelf_tab() = 0;
};

// --- page -----------------------------------------------------------------------

struct CardPress {
    bool pressed = false;
    int card = -1;
    PointF press_point{};
    PointF pointer{};
};

// An image shown on a card instead of the page icon (the Screenshots page).
// draw receives the final destination (content slide and offset applied), the
// corner radius of the clip and the opacity.
struct CardThumbnail {
    uint32_t width = 0;
    uint32_t height = 0;
    std::function<void(const RectF& dest, float clip_radius, float opacity)> draw;
};
// Where a thumbnail of w x h lands on a card at (x, y): fitted into 96 x 48,
// centred in (x + 12, y + 10, 96, 48). Zero-sized images give an empty box.
RectF thumbnail_rect(uint32_t width, uint32_t height, float x, float y);

// The top-level items. Every change goes through here and is counted, so the
// periodic save sees at once that nothing changed since it last wrote.
// Mutable access to an item counts as a change.
class ShelfItems {
public:
    using const_iterator = std::vector<ShelfItem>::const_iterator;

    ShelfItems& operator=(std::vector<ShelfItem> items) {
        items_ = std::move(items);
        ++revision_;
        return *this;
    }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const ShelfItem& operator[](size_t i) const { return items_[i]; }
    ShelfItem& operator[](size_t i) {
        ++revision_;
        return items_[i];
    }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    void push_back(ShelfItem item) {
        items_.push_back(std::move(item));
        ++revision_;
    }
    void erase(size_t index) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        ++revision_;
    }
    void clear() {
        items_.clear();
        ++revision_;
    }
    operator std::span<const ShelfItem>() const { return items_; }
    operator const std::vector<ShelfItem>&() const { return items_; }
    // Counts every change.
    uint64_t revision() const { return revision_; }

private:
    std::vector<ShelfItem> items_;
    uint64_t revision_ = 0;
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

    // --- model operations ---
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

    // --- file ---
    // Loads shelf.txt (missing files dropped) and remembers it as saved.
    void load(const ReadDataFn& read);
    // Every 30th tick: writes shelf.txt when the list changed since the last
    // successful write. Returns true when it wrote. A failed write keeps the
    // text unsaved, so the next save tick tries again.
    bool save_tick(uint64_t tick, const WriteDataFn& write);

    // --- input (the app calls these while the page is gated) ---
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

// --- painting -------------------------------------------------------------------

// One card at (x, y) in page coordinates: the thumbnail, folder icon or page
// icon with its kind glyph, then the name and subtitle.
void draw_file_card(render::PaintContext& ctx, const ShelfItem& item, float x, float y,
                    float opacity, float dx, const CardThumbnail* thumbnail = nullptr);

// The page body (tab 4): drop zone or cards with rings, hover pills, remove
// badges and the floating dragged card.
void paint_shelf(render::PaintContext& ctx, const ShelfPage& page, float opacity, float dx);

// The breadcrumb of an opened group, drawn with the tab bar (panel
// coordinates, no page offset) in the tab bar's render::breadcrumb_rect, the
// box its hit-test uses. Draws nothing unless a group is open.
void paint_shelf_breadcrumb(render::PaintContext& ctx, const ShelfPage& page,
                            float tab_strip_end, float panel_width, bool hovered, bool pressed,
                            float opacity);

}  // namespace halvane::shelf
