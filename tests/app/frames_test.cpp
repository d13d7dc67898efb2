// The frames the user sees, pinned: the collapsed notch, the opening at a few
// steps, every page, a banner and the minimal bar, each recorded through the
// recording canvas and put through the silhouette pass, and compared with
// stored hashes. A change to how or when frames are drawn and presented must
// leave these frames as they are; a change meant to alter the look updates
// the table (the failure message prints the new hashes).
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "app/notch_app.h"
#include "notifications/banner.h"
#include "render/recording_canvas.h"
#include "render/silhouette.h"
#include "support/app_rig.h"

namespace halvane {
namespace {

using render::DrawOp;

// FNV-1a, 64 bits.
struct Hash {
    uint64_t h = 1469598103934665603ull;
    void bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    void u(uint64_t v) { bytes(&v, sizeof v); }
    void f(float v) { u(std::bit_cast<uint32_t>(v)); }
    void rect(const RectF& r) {
        f(r.x);
        f(r.y);
        f(r.w);
        f(r.h);
    }
};

void hash_op(Hash& h, const DrawOp& op) {
    h.u(uint64_t(op.kind));
    h.rect(op.rect);
    for (float v : {op.radius, op.radius_y, op.width, op.start, op.sweep, op.opacity}) h.f(v);
    h.u(op.colour);
    h.u(op.points.size());
    for (const PointF& p : op.points) {
        h.f(p.x);
        h.f(p.y);
    }
    h.u(op.closed);
    h.u(op.text.size());
    h.bytes(op.text.data(), op.text.size());
    h.u(uint64_t(op.font));
    h.u(uint64_t(op.align));
    h.u(uint64_t(op.mode));
    h.u(uint64_t(op.icon));
    h.u(uint64_t(op.variant));
    h.u(op.image_width);
    h.u(op.image_height);
    h.bytes(op.pixels.data(), op.pixels.size() * sizeof(uint32_t));
    h.u(op.clip.has_value());
    if (op.clip) h.rect(*op.clip);
}

// One frame as the window shows it: what is drawn, the window's size, and
// the silhouette cut out of an opaque frame of that size.
uint64_t frame_hash(testing::AppRig& rig) {
    render::RecordingCanvas canvas;
    rig.app->paint(canvas);
    Hash h;
    for (const DrawOp& op : canvas.ops) hash_op(h, op);
    const RectI r = rig.host.rect;
    h.u(uint64_t(r.width()));
    h.u(uint64_t(r.height()));
    std::vector<uint32_t> pixels(size_t(r.width()) * size_t(r.height()), 0xFF000000u);
    const AppState& s = rig.s();
    render::apply_silhouette(pixels.data(), r.width(), r.height(), r.width(), s.anim.open.value,
                             s.anim.banner.value, s.dpi_scale);
    h.bytes(pixels.data(), pixels.size() * sizeof(uint32_t));
    return h.h;
}

struct Expected {
    const char* name;
    uint64_t hash;
};

struct Recorded {
    std::string name;
    uint64_t hash;
};

// Records the named frames of every scene at one scale.
std::vector<Recorded> record_frames(double scale) {
    std::vector<Recorded> out;
    auto add = [&](std::string name, testing::AppRig& rig) { out.push_back({std::move(name), frame_hash(rig)}); };
    set_ui_english(true);
    {
        AppConfig c;
        c.dpi_scale = scale;
        c.settings.open_on_hover = true;
        testing::AppRig rig(c);
        rig.settle();
        add("collapsed", rig);
        // The opening, a few frames in, then settled on each page.
        rig.app->open_panel();
        for (int step = 1; step <= 24; ++step) {
            rig.tick();
            if (step == 1 || step == 3 || step == 6 || step == 12 || step == 24) {
                add("opening " + std::to_string(step), rig);
            }
        }
        rig.app->on_drop_files({"C:\\work\\report.pdf", "C:\\work\\a.txt", "C:\\work\\b.png"});
        for (int i = 0; i < kTabCount; ++i) {
            rig.open_on(Tab(i));
            add("page " + std::to_string(i), rig);
        }
        // The closing, half way and at rest.
        rig.app->close_panel();
        for (int step = 1; step <= 6; ++step) rig.tick();
        add("closing 6", rig);
        rig.settle();
        add("closed", rig);
        // The minimal bar of a covered notch.
        rig.s().covering.minimal_active = true;
        for (int step = 1; step <= 6; ++step) rig.tick();
        add("minimal 6", rig);
        rig.settle();
        add("minimal", rig);
    }
    {
        // A banner growing out of the notch and at rest.
        Sender<notify::Banner> reader;
        testing::AppRig rig(testing::AppRig::kDeferred);
        AppConfig c;
        c.dpi_scale = scale;
        c.settings.notifications = true;
        c.start_notification_reader = [&reader]() -> std::optional<notify::ReaderHandle> {
            auto [tx, rx] = make_channel<notify::Banner>();
            reader = std::move(tx);
            return notify::ReaderHandle{std::move(rx), std::make_shared<std::atomic<bool>>(false)};
        };
        rig.start(c);
        rig.settle(0.5);
        notify::Banner b;
        b.app_id = "mail";
        b.app_name = "Mail";
        b.title = "Quarterly report";
        b.body = "The figures are in; see the attached file before Friday.";
        b.received = rig.clock.now();
        reader.send(std::move(b));
        for (int step = 1; step <= 6; ++step) rig.tick();
        add("banner 6", rig);
        rig.settle(1);
        add("banner", rig);
    }
    set_ui_english(false);
    return out;
}

void expect_frames(double scale, const std::vector<Expected>& expected) {
    const std::vector<Recorded> got = record_frames(scale);
    std::string table;
    bool same = got.size() == expected.size();
    EXPECT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        char line[128];
        std::snprintf(line, sizeof line, "        {\"%s\", 0x%016llxull},\n", got[i].name.c_str(),
                      static_cast<unsigned long long>(got[i].hash));
        table += line;
        if (i >= expected.size()) continue;
        EXPECT_EQ(got[i].name, expected[i].name);
        if (got[i].hash != expected[i].hash) {
            same = false;
            ADD_FAILURE() << "frame \"" << got[i].name << "\" at " << scale << " differs";
        }
    }
    if (!same) ADD_FAILURE() << "the frames now:\n" << table;
}

TEST(Frames, AreTheSamePixelsAt100) {
    expect_frames(1.0, {
        {"collapsed", 0x3385e2f9e3c9d929ull},
        {"opening 1", 0x88996cc9ac33253cull},
        {"opening 3", 0xc42e906976888412ull},
        {"opening 6", 0xe881f243fc07ab04ull},
        {"opening 12", 0xa9e52c04e56d7314ull},
        {"opening 24", 0x1efed3016af374c0ull},
        {"page 0", 0xd0ef30ec679d828full},
        {"page 1", 0xce3896a27e95f2fcull},
        {"page 2", 0xc3de956a29c5446dull},
        {"page 3", 0x38a3589f99ce99d2ull},
        {"page 4", 0x3f5983ebcb44d2dbull},
        {"page 5", 0x5097304ed45f18baull},
        {"page 6", 0xe9410ad7461a8f56ull},
        {"page 7", 0xc1845dda9a1fdbc4ull},
        {"page 8", 0xc5957c1dd0dce1b1ull},
        {"closing 6", 0x6a3542fc2390ed9dull},
        {"closed", 0x3385e2f9e3c9d929ull},
        {"minimal 6", 0xf07c1440cc05e0a4ull},
        {"minimal", 0x9afa312c2772d98dull},
        {"banner 6", 0x2a1ad0987899a37eull},
        {"banner", 0x3f873093f507fd2aull},
    });
}

TEST(Frames, AreTheSamePixelsAt150) {
    expect_frames(1.5, {
        {"collapsed", 0xd5450c2f0e47b2a8ull},
        {"opening 1", 0x5a6b99338debf4efull},
        {"opening 3", 0x78b10c878f2541e6ull},
        {"opening 6", 0x8b18fa79c8e17a83ull},
        {"opening 12", 0xe9b660c192e62a2eull},
        {"opening 24", 0xe8dc74317afc74fcull},
        {"page 0", 0x6ff5ef748a859f47ull},
        {"page 1", 0xc1c36b42fb8e365cull},
        {"page 2", 0x5b80fead2bcb9965ull},
        {"page 3", 0x0062e352644b42aaull},
        {"page 4", 0x515e52129b01327bull},
        {"page 5", 0x4aff2ec00acd9522ull},
        {"page 6", 0xa644227ccd0d4976ull},
        {"page 7", 0xf621bff64b49ae74ull},
        {"page 8", 0x4a1ba06cbcf70ec1ull},
        {"closing 6", 0xfade2d80558e3c47ull},
        {"closed", 0xd5450c2f0e47b2a8ull},
        {"minimal 6", 0xe564404a1126f1c8ull},
        {"minimal", 0x77dc3bd40fba568eull},
        {"banner 6", 0xc2da8a4976040538ull},
        {"banner", 0xc4693596d89df4b6ull},
    });
}

}  // namespace
}  // namespace halvane
