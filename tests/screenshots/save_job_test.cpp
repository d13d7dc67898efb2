/*
 * Tests save_screenshot, run_save_job and SaveRunner, first on FakeFs, an in-memory SaveFileSystem
 * in which one Fail setting makes a single step refuse, then on the real POSIX file system. The
 * expected names show a save writing to a hidden temporary name made from the local time and
 * process id, then moving it without replacement to a time-based name that is numbered when taken.
 * Any failed step leaves no file behind. run_save_job reports a job's SaveStatus on its channel
 * and posts the job's owner value. SaveRunner runs jobs on threads, and its start reports a
 * failure at once when no thread can be made.
 */
#include "screenshots/save_job.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/image_decode.h"
#include "support/refused_threads.h"

namespace halvane::screenshots {
namespace {

// Fail names the one FakeFs step that refuses; None lets every step succeed.
enum class Fail { None, Folder, Canonical, CreateNew, ShortWrite, Flush, Close, Rename };

// An in-memory folder tree whose steps can be made to fail.
class FakeFs final : public SaveFileSystem {
public:
    Fail fail = Fail::None;
    LocalTime time{2026, 3, 5, 9, 7, 3, 42};
    // Written files by full path; create_new adds an empty entry, so a temporary file counts as
    // present before any write.
    std::map<std::string, std::vector<uint8_t>> files;
    std::set<std::string> dirs;
    // Every path passed to remove, in order, kept even when nothing was stored under it.
    std::vector<std::string> removed;

    class File final : public SaveFile {
    public:
        File(FakeFs& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
        bool write(std::span<const uint8_t> bytes) override {
            if (fs_.fail == Fail::ShortWrite) {
                // A full disk: part of the block is written.
                auto& f = fs_.files[path_];
                // Appends only half the block before reporting failure, so the save is left with a
                // partial temporary file to clean up.
                f.insert(f.end(), bytes.begin(), bytes.begin() + long(bytes.size() / 2));
                return false;
            }
            auto& f = fs_.files[path_];
            f.insert(f.end(), bytes.begin(), bytes.end());
            return true;
        }
        bool flush() override { return fs_.fail != Fail::Flush; }
        bool close() override { return fs_.fail != Fail::Close; }

    private:
        FakeFs& fs_;
        std::string path_;
    };

    bool create_directories(const std::string& folder) override {
        if (fail == Fail::Folder) return false;
        dirs.insert(folder);
        return true;
    }
    std::string canonical_folder(const std::string& folder) override {
        if (fail == Fail::Canonical) return {};
        // Prefixes "/canon", so the tests can see that saved paths come from the canonical folder
        // and not from the folder as given.
        return "/canon" + folder;
    }
    std::string join(const std::string& folder, std::string_view name) override {
        return folder + "/" + std::string(name);
    }
    LocalTime local_time() override { return time; }
    uint32_t process_id() override { return 4812; }
    std::unique_ptr<SaveFile> create_new(const std::string& path) override {
        // Refuses an existing path as well as an injected failure, like an exclusive create.
        if (fail == Fail::CreateNew || files.count(path)) return nullptr;
        files[path];
        return std::make_unique<File>(*this, path);
    }
    MoveResult move_no_replace(const std::string& from, const std::string& to) override {
        if (fail == Fail::Rename) return MoveResult::Failed;
        // Exists leaves both files untouched, so the save can move on to the next numbered name.
        if (files.count(to)) return MoveResult::Exists;
        files[to] = std::move(files[from]);
        files.erase(from);
        return MoveResult::Moved;
    }
    void remove(const std::string& path) override {
        removed.push_back(path);
        files.erase(path);
    }
};

// Built from FakeFs::time, with milliseconds padded to three digits; kTemp adds the process id
// 4812 and a leading dot.
constexpr const char* kFinal = "/canon/shots/Halvane_2026-03-05_09-07-03-042.png";
constexpr const char* kTemp = "/canon/shots/.Halvane_2026-03-05_09-07-03-042-4812.tmp";

std::vector<uint8_t> pixels(uint32_t w, uint32_t h) {
    std::vector<uint8_t> px(size_t(w) * h * 3);
    // i * 31 wraps at 256, so neighbouring bytes differ and a decode that shifts bytes would show.
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 31);
    return px;
}

TEST(SaveJob, NamesFollowTheLocalTime) {
    const LocalTime t{2026, 3, 5, 9, 7, 3, 42};
    EXPECT_EQ(screenshot_file_name(t), "Halvane_2026-03-05_09-07-03-042.png");
    EXPECT_EQ(screenshot_file_name(t, 1), "Halvane_2026-03-05_09-07-03-042-1.png");
    EXPECT_EQ(screenshot_file_name(t, 99), "Halvane_2026-03-05_09-07-03-042-99.png");
    EXPECT_EQ(temporary_file_name(t, 4812), ".Halvane_2026-03-05_09-07-03-042-4812.tmp");
}

TEST(SaveJob, SavesUnderTheCanonicalFolderAndNumbersTakenNames) {
    FakeFs fs;
    const auto px = pixels(3, 2);
    const SaveOutcome first = save_screenshot(fs, px, 3, 2, "/shots");
    EXPECT_EQ(first.status, SaveStatus::Saved);
    EXPECT_EQ(first.path, kFinal);
    EXPECT_TRUE(fs.dirs.count("/shots"));

    const SaveOutcome second = save_screenshot(fs, px, 3, 2, "/shots");
    EXPECT_EQ(second.status, SaveStatus::Saved);
    // The first name is taken, so the second save gets suffix -1, and both temporary files are
    // gone.
    EXPECT_EQ(second.path, "/canon/shots/Halvane_2026-03-05_09-07-03-042-1.png");
    EXPECT_EQ(fs.files.size(), 2u);
    EXPECT_FALSE(fs.files.count(kTemp));
    // 1 << 20 is the decode budget passed to decode_image_rgba; a 3 x 2 image needs far less.
    const auto decoded = decode_image_rgba(fs.files[second.path], 1 << 20);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->width, 3u);
}

TEST(SaveJob, FailsWhenAllNumberedNamesAreTaken) {
    FakeFs fs;
    const LocalTime t = fs.time;
    // Takes the unnumbered name and every numbered one up to kMaxNumberedName. With all of them
    // taken the save fails, and the count of 100 ties that limit to 99.
    for (int n = 0; n <= kMaxNumberedName; ++n)
        fs.files[std::string("/canon/shots/") + screenshot_file_name(t, n)] = {1};
    const auto px = pixels(1, 1);
    EXPECT_EQ(save_screenshot(fs, px, 1, 1, "/shots").status, SaveStatus::Failed);
    EXPECT_EQ(fs.files.size(), 100u);
    EXPECT_FALSE(fs.files.count(kTemp));
    // None of the existing files is replaced or truncated.
    for (int n = 0; n <= kMaxNumberedName; ++n)
        EXPECT_EQ(fs.files[std::string("/canon/shots/") + screenshot_file_name(t, n)],
                  std::vector<uint8_t>{1});
}

TEST(SaveJob, AFailureAtEveryStepIsStatusTwoWithNoFileLeft) {
    struct Case {
        Fail fail;
        uint32_t width, height;
        size_t pixel_bytes;
    };
    // A 4 x 4 RGB image needs 48 bytes, so the 47 and 49 byte cases fail on size alone, as does a
    // 0 x 4 image. The other cases break one file-system step each.
    const std::vector<Case> cases{
        {Fail::Folder, 4, 4, 48},     {Fail::Canonical, 4, 4, 48}, {Fail::CreateNew, 4, 4, 48},
        {Fail::None, 4, 4, 47},       {Fail::None, 4, 4, 49},      {Fail::None, 0, 4, 0},
        {Fail::ShortWrite, 4, 4, 48}, {Fail::Flush, 4, 4, 48},
        {Fail::Close, 4, 4, 48},      {Fail::Rename, 4, 4, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.fail));
        SCOPED_TRACE(c.pixel_bytes);
        FakeFs fs;
        fs.fail = c.fail;
        std::vector<uint8_t> px(c.pixel_bytes);
        // Fills with varied bytes, so a failure cannot depend on the data being uniform.
        for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i * 7919 >> 3);
        EXPECT_EQ(save_screenshot(fs, px, c.width, c.height, "/shots").status,
                  SaveStatus::Failed);
        // Empty even for ShortWrite, Flush, Close and Rename, which can only fail after the
        // temporary file exists; the save must have removed it.
        EXPECT_TRUE(fs.files.empty());
    }
}

TEST(SaveJob, TheJobReportsOnItsChannelAndPostsToTheOwner) {
    FakeFs fs;
    auto [tx, rx] = make_channel<SaveStatus>();
    SaveJob job{pixels(2, 2), 2, 2, "/shots", std::move(tx), 0x1234};
    uintptr_t posted = 0;
    run_save_job(std::move(job), fs, [&](uintptr_t owner) { posted = owner; });
    EXPECT_EQ(rx.try_recv(), SaveStatus::Saved);
    // The owner value given in the job reaches the post callback unchanged.
    EXPECT_EQ(posted, 0x1234u);

    fs.fail = Fail::Flush;
    auto [tx2, rx2] = make_channel<SaveStatus>();
    // An empty post callback is passed here, and the failed status still arrives on the channel.
    run_save_job(SaveJob{pixels(2, 2), 2, 2, "/shots", std::move(tx2), 7}, fs, {});
    EXPECT_EQ(rx2.try_recv(), SaveStatus::Failed);
}

TEST(SaveJob, ACropOfMarkedPixelsNeverCarriesTheOutsideColour) {
    // A 40 x 30 screen whose pixels outside the selection (10, 5, 8 x 6) are
    // the only magenta ones; the crop is what the capture hands over.
    const uint32_t sw = 40, sh = 30;
    std::vector<uint8_t> screen(size_t(sw) * sh * 3);
    for (uint32_t y = 0; y < sh; ++y)
        for (uint32_t x = 0; x < sw; ++x) {
            uint8_t* p = &screen[(size_t(y) * sw + x) * 3];
            // The selection covers x 10 to 17 and y 5 to 10, which is 8 x 6 = 48 pixels. Inside,
            // red is x * 9, at most 153, and blue is 0x40, so no inside pixel can be magenta.
            const bool inside = x >= 10 && x < 18 && y >= 5 && y < 11;
            p[0] = inside ? uint8_t(x * 9) : 0xFF;
            p[1] = inside ? uint8_t(y * 11) : 0x00;
            p[2] = inside ? 0x40 : 0xFF;
        }
    std::vector<uint8_t> crop;
    for (uint32_t y = 5; y < 11; ++y)
        crop.insert(crop.end(), screen.begin() + long((y * sw + 10) * 3),
                    screen.begin() + long((y * sw + 18) * 3));
    FakeFs fs;
    const SaveOutcome out = save_screenshot(fs, crop, 8, 6, "/shots");
    ASSERT_EQ(out.status, SaveStatus::Saved);
    const auto decoded = decode_image_rgba(fs.files[out.path], 1 << 20);
    ASSERT_TRUE(decoded.has_value());
    ASSERT_EQ(decoded->width * decoded->height, 48u);
    for (size_t i = 0; i < 48; ++i) {
        const uint8_t* p = &decoded->rgba[i * 4];
        EXPECT_FALSE(p[0] == 0xFF && p[1] == 0 && p[2] == 0xFF) << i;
        // The decoded red channel must equal the crop byte for byte, in row order.
        EXPECT_EQ(p[0], crop[i * 3]);
    }
}

// --- the real POSIX half -----------------------------------------------------

class TempFolder {
public:
    TempFolder() {
        path_ = std::filesystem::temp_directory_path() /
                ("halvane-shots-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        std::filesystem::remove_all(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    static inline int counter_ = 0;
    std::filesystem::path path_;
};

// The real file system with a fixed clock, so names collide on purpose.
class FixedTimeFs final : public SaveFileSystem {
public:
    // Every call except local_time goes to the real system file system.
    std::shared_ptr<SaveFileSystem> real = system_save_file_system();
    LocalTime time{2026, 3, 5, 9, 7, 3, 42};
    bool create_directories(const std::string& f) override { return real->create_directories(f); }
    std::string canonical_folder(const std::string& f) override { return real->canonical_folder(f); }
    std::string join(const std::string& f, std::string_view n) override { return real->join(f, n); }
    LocalTime local_time() override { return time; }
    uint32_t process_id() override { return real->process_id(); }
    std::unique_ptr<SaveFile> create_new(const std::string& p) override { return real->create_new(p); }
    MoveResult move_no_replace(const std::string& a, const std::string& b) override {
        return real->move_no_replace(a, b);
    }
    void remove(const std::string& p) override { real->remove(p); }
};

std::vector<std::string> names_in(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    // Sorted, so "-1.png" comes before ".png" ('-' is 0x2D, '.' is 0x2E); the expected lists are
    // written in that order.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(SaveJobPosix, ASameNamedFileKeepsItsBytesAndTheSaveTakesTheNextName) {
    TempFolder tmp;
    // Two folder levels that do not exist yet, so the save has to create both.
    const auto folder = tmp.path() / "new" / "shots";
    FixedTimeFs fs;
    const auto px = pixels(5, 5);
    const SaveOutcome first = save_screenshot(fs, px, 5, 5, folder.string());
    ASSERT_EQ(first.status, SaveStatus::Saved);
    {
        // Replaces the first save's bytes, so the check below shows whether the second save
        // overwrote them.
        std::ofstream(folder / "Halvane_2026-03-05_09-07-03-042.png", std::ios::binary | std::ios::trunc)
            << "precious";
    }
    const SaveOutcome second = save_screenshot(fs, px, 5, 5, folder.string());
    ASSERT_EQ(second.status, SaveStatus::Saved);
    EXPECT_EQ(std::filesystem::path(second.path).filename(),
              "Halvane_2026-03-05_09-07-03-042-1.png");
    std::ifstream in(folder / "Halvane_2026-03-05_09-07-03-042.png", std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, "precious");
    // Exactly two files: no temporary file is left.
    EXPECT_EQ(names_in(folder), (std::vector<std::string>{"Halvane_2026-03-05_09-07-03-042-1.png",
                                                          "Halvane_2026-03-05_09-07-03-042.png"}));
}

TEST(SaveJobPosix, TheMoveNeverReplacesAnExistingFile) {
    TempFolder tmp;
    std::filesystem::create_directories(tmp.path());
    const auto a = (tmp.path() / "a").string(), b = (tmp.path() / "b").string();
    std::ofstream(a) << "new";
    std::ofstream(b) << "old";
    auto fs = system_save_file_system();
    // Exists leaves the target holding "old".
    EXPECT_EQ(fs->move_no_replace(a, b), MoveResult::Exists);
    std::ifstream in(b);
    std::string s;
    in >> s;
    EXPECT_EQ(s, "old");
    // A free target is taken, and the source no longer exists.
    EXPECT_EQ(fs->move_no_replace(a, (tmp.path() / "c").string()), MoveResult::Moved);
    EXPECT_FALSE(std::filesystem::exists(a));
}

TEST(SaveJobPosix, AFolderPathNamingAFileFailsWithoutLeavingATemporaryFile) {
    TempFolder tmp;
    std::filesystem::create_directories(tmp.path());
    std::ofstream(tmp.path() / "file") << "x";
    auto fs = system_save_file_system();
    const auto px = pixels(1, 1);
    // The folder path is an existing regular file.
    EXPECT_EQ(save_screenshot(*fs, px, 1, 1, (tmp.path() / "file").string()).status,
              SaveStatus::Failed);
    // Only the blocking file is there: no temporary file is left beside it.
    EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"file"});
}

TEST(SaveRunner, WaitingCollectsEveryRunningSave) {
    // Each save goes to a folder of its own: saves started in the same
    // millisecond would share their temporary name in one folder.
    TempFolder tmp;
    auto fs = system_save_file_system();
    std::atomic<int> posts{0};
    std::vector<Receiver<SaveStatus>> results;
    {
        // The runner is destroyed at the end of this block, so the checks below see everything the
        // runner's threads did.
        SaveRunner runner(fs, [&](uintptr_t) { ++posts; });
        for (int i = 0; i < 3; ++i) {
            auto [tx, rx] = make_channel<SaveStatus>();
            results.push_back(std::move(rx));
            const std::string folder = (tmp.path() / std::to_string(i)).string();
            EXPECT_TRUE(runner.start(SaveJob{pixels(64, 64), 64, 64, folder, std::move(tx), 1}));
        }
        // After wait returns, no save may still be running.
        runner.wait();
        EXPECT_FALSE(runner.running());
    }
    // One post for each job.
    EXPECT_EQ(posts.load(), 3);
    for (auto& rx : results) EXPECT_EQ(rx.try_recv(), SaveStatus::Saved);
    for (int i = 0; i < 3; ++i) {
        const auto names = names_in(tmp.path() / std::to_string(i));
        ASSERT_EQ(names.size(), 1u) << "folder " << i;
        // A single .png in each folder: no temporary file is left.
        EXPECT_TRUE(names[0].ends_with(".png")) << names[0];
    }
}

TEST(SaveRunner, ThreadThatCannotStartReportsFailureAtOnce) {
    auto fs = std::make_shared<FakeFs>();
    std::vector<uintptr_t> posts;
    SaveRunner runner(fs, [&](uintptr_t owner) { posts.push_back(owner); });
    auto [tx, rx] = make_channel<SaveStatus>();
    {
        // While this guard lives, the next thread start is refused; refused() counts how many
        // were.
        halvane::testing::RefusedThreadStarts refused;
        // start returns false, but the job's status must still be delivered.
        EXPECT_FALSE(runner.start(SaveJob{pixels(4, 4), 4, 4, "/shots", std::move(tx), 7}));
        EXPECT_EQ(refused.refused(), 1);
    }
    // The Failed status and the owner post 7 both arrive without any thread.
    EXPECT_EQ(rx.try_recv(), SaveStatus::Failed);
    EXPECT_EQ(posts, std::vector<uintptr_t>{7});
    EXPECT_FALSE(runner.running());
    // No save step ran, so no file was created.
    EXPECT_TRUE(fs->files.empty());
}

}  // namespace
}  // namespace halvane::screenshots
