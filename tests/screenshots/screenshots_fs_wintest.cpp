// The saver's and scanner's Win32 file-system halves on a real folder.
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "screenshots/fake_screenshots_host.h"
#include "screenshots/gallery.h"
#include "screenshots/png_encoder.h"
#include "screenshots/save_job.h"
#include "screenshots/scan.h"
#include "screenshots/screenshots_system.h"
#include "shelf/shelf_shell.h"
#include "text/translate.h"

namespace halvane::screenshots {
namespace {

// The name ends with the process id, so parallel test processes do not share a folder; leftovers
// are removed first.
std::filesystem::path temp_folder(const char* name) {
    wchar_t buf[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, buf);
    const auto p = std::filesystem::path(buf) / (std::string("halvane-shots-") + name +
                                                 std::to_string(GetCurrentProcessId()));
    std::filesystem::remove_all(p);
    return p;
}

std::vector<std::string> names_in(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out.push_back(path_to_utf8(e.path().filename()));
    std::sort(out.begin(), out.end());
    return out;
}

class FixedTime final : public SaveFileSystem {
public:
    std::shared_ptr<SaveFileSystem> real = system_save_file_system();
    bool create_directories(const std::string& f) override { return real->create_directories(f); }
    std::string canonical_folder(const std::string& f) override { return real->canonical_folder(f); }
    std::string join(const std::string& f, std::string_view n) override { return real->join(f, n); }
    // The same time on every call, so a second save in the same folder collides with the first
    // name.
    LocalTime local_time() override { return LocalTime{2026, 3, 5, 9, 7, 3, 42}; }
    uint32_t process_id() override { return real->process_id(); }
    std::unique_ptr<SaveFile> create_new(const std::string& p) override { return real->create_new(p); }
    MoveResult move_no_replace(const std::string& a, const std::string& b) override {
        return real->move_no_replace(a, b);
    }
    void remove(const std::string& p) override { real->remove(p); }
};

TEST(ScreenshotsWin, SavesIntoARealFolderNumberingNextToASameNamedFile) {
    const auto dir = temp_folder("save");
    const std::string folder = path_to_utf8(dir / "sub");
    FixedTime fs;
    const std::vector<uint8_t> px(4 * 3 * 3, 0x7F);
    const SaveOutcome first = save_screenshot(fs, px, 4, 3, folder);
    ASSERT_EQ(first.status, SaveStatus::Saved);
    // The canonical folder carries the Windows extended-length prefix \\?\.
    EXPECT_EQ(first.path.substr(0, 4), "\\\\?\\");  // the canonical path
    const SaveOutcome second = save_screenshot(fs, px, 4, 3, folder);
    ASSERT_EQ(second.status, SaveStatus::Saved);
    EXPECT_EQ(names_in(dir / "sub"),
              (std::vector<std::string>{"Halvane_2026-03-05_09-07-03-042-1.png",
                                        "Halvane_2026-03-05_09-07-03-042.png"}));
    // A folder path that names a file.
    std::ofstream(dir / "file") << "x";
    EXPECT_EQ(save_screenshot(fs, px, 4, 3, path_to_utf8(dir / "file")).status, SaveStatus::Failed);
    // The failed save into a path that is a file leaves nothing beside it.
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"file", "sub"}));
    std::filesystem::remove_all(dir);
}

TEST(ScreenshotsWin, ScansRealImagesAndNoticesAReplacedFile) {
    const auto dir = temp_folder("scan");
    std::filesystem::create_directories(dir);
    const std::vector<uint8_t> rgb(40 * 20 * 3, 0x40);
    const auto png = encode_png(rgb, 40, 20);
    std::ofstream(dir / "a.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), long(png.size()));
    // A 2 x 2 24-bit BMP.
    const std::vector<uint8_t> bmp{'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0,
                                   0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0,
                                   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0,
                                   0, 0, 255, 255, 255, 255, 0, 0};
    std::ofstream(dir / "b.BMP", std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), long(bmp.size()));
    std::ofstream(dir / "c.gif") << "GIF89a";
    // A folder named like a png; it and the gif are both skipped, leaving 2 items.
    std::filesystem::create_directories(dir / "d.png");

    auto fs = system_scan_file_system();
    ScanRequest req;
    req.folder_setting = path_to_utf8(dir);
    const ScanResult r = run_scan(*fs, req);
    ASSERT_FALSE(r.folder_unavailable);
    ASSERT_EQ(r.items.size(), 2u);
    for (const auto& item : r.items) {
        EXPECT_TRUE(item.thumbnail) << item.path;
        EXPECT_TRUE(item.identity.has_value());
        EXPECT_TRUE(still_valid(*fs, item));
    }
    // Replacing a.png by another file of the same name and size.
    const auto& a = r.items[0].name() == "a.png" ? r.items[0] : r.items[1];
    // The new file is made while the old one still exists, so it cannot
    // take over the old one's file index.
    std::ofstream(dir / "new.tmp", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), long(png.size()));
    // MOVEFILE_REPLACE_EXISTING puts the new file under the old name with the same size.
    ASSERT_TRUE(MoveFileExW((dir / "new.tmp").c_str(), (dir / "a.png").c_str(), MOVEFILE_REPLACE_EXISTING));
    HANDLE h = CreateFileW((dir / "a.png").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    FILETIME ft{};
    ft.dwLowDateTime = DWORD(a.modified);
    ft.dwHighDateTime = DWORD(uint64_t(a.modified) >> 32);
    // The FILETIME is split into low and high 32 bits of the scanned time, so size and time both
    // match and only the file's identity can show the change.
    SetFileTime(h, nullptr, nullptr, &ft);
    CloseHandle(h);
    EXPECT_FALSE(still_valid(*fs, a));
    std::filesystem::remove_all(dir);
}

// The page's host with the real clipboard and Recycle Bin behind it; menus
// and message boxes stay recorded.
class RealSystemHost final : public testing::FakeScreenshotsHost {
public:
    // All three overrides go to this real system, while everything else stays with the fake host.
    std::shared_ptr<ScreenshotsSystem> real = make_screenshots_system(0, WM_APP, WM_APP + 1);
    bool still_valid(const ScreenshotItem& item) override { return real->still_valid(item); }
    bool copy_files(const std::vector<ScreenshotItem>& items) override {
        return real->copy_files(items);
    }
    std::vector<std::string> recycle(const std::vector<ScreenshotItem>& items) override {
        return real->recycle(items);
    }
};

void write_bytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

TEST(ScreenshotsWin, CardMenuCopiesFilesToTheClipboardAndRecyclingReportsWhatTheBinConfirmed) {
    // OLE must be set up on this thread before the clipboard calls below.
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    const auto dir = temp_folder("menu");
    std::filesystem::create_directories(dir);
    const auto png = encode_png(std::vector<uint8_t>(8 * 8 * 3, 0x33), 8, 8);
    write_bytes(dir / "one.png", png);
    write_bytes(dir / "two.png", png);

    RealSystemHost host;
    ScreenshotGallery g;
    g.folder_setting = path_to_utf8(dir);
    ScanRequest req;
    req.folder_setting = g.folder_setting;
    g.items = run_scan(*system_scan_file_system(), req).items;
    ASSERT_EQ(g.items.size(), 2u);
    const std::vector<std::string> both{g.items[0].path, g.items[1].path};

    // Ctrl+A, then "Copy" from a card's menu: the clipboard offers exactly
    // both files as a file list.
    g.on_select_all();
    // The queued menu answer is what the fake host returns when the right click opens the card
    // menu.
    host.menu_answers.push_back(kCmdCopy);
    g.on_right_up(PointF{g.card_x(0) + 60, 120}, host);
    EXPECT_TRUE(host.warnings.empty());
    {
        IDataObject* clip = nullptr;
        ASSERT_TRUE(SUCCEEDED(OleGetClipboard(&clip)));
        // Asks for a CF_HDROP file list in global memory.
        FORMATETC drop{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        EXPECT_EQ(clip->QueryGetData(&drop), S_OK);
        std::vector<std::string> got = shelf::drag_data_paths(clip);
        std::sort(got.begin(), got.end());
        std::vector<std::string> want = both;
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        clip->Release();
    }
    // Clears the clipboard, so the next step starts without the earlier file list.
    OleSetClipboard(nullptr);

    // A file changed since the scan: nothing is copied, the warning shows.
    g.selection = {g.items[1].path};
    // Three bytes change the file's size, so the check before copying fails.
    write_bytes(dir / g.items[1].name(), std::vector<uint8_t>(3, 1));
    host.menu_answers.push_back(kCmdCopy);
    g.on_right_up(PointF{g.card_x(1) + 60, 120}, host);
    EXPECT_EQ(host.warnings,
              (std::vector<std::string>{std::string(translate("Could not copy the selected files."))}));

    // "Move to Recycle Bin…" on the unchanged file: Wine's file operation
    // recycles nothing, so nothing is deleted and the bin confirms 0 of 1.
    host.warnings.clear();
    host.menu_answers.push_back(kCmdRecycle);
    g.on_right_up(PointF{g.card_x(0) + 60, 120}, host);
    // Recycling asks one question before acting; the fake host's answer lets it go on.
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.warnings, (std::vector<std::string>{std::string(translate("Recycle Bin confirmed:")) +
                                                  " 0/1."}));
    EXPECT_TRUE(std::filesystem::exists(dir / "one.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "two.png"));
    // Nothing was confirmed, so no item is hidden from the gallery.
    EXPECT_TRUE(g.hidden.empty());

    // Waits for the real system's workers before the folder they may touch is removed.
    host.real->wait_for_workers();
    std::filesystem::remove_all(dir);
    OleUninitialize();
}

TEST(ScreenshotsWin, TheSystemFolderFallsBackToPictures) {
    auto fs = system_scan_file_system();
    const auto folder = resolve_folder(std::nullopt, *fs);
    ASSERT_TRUE(folder.has_value());
    // The real resolution ends in a Screenshots folder whichever fallback applies.
    EXPECT_TRUE(folder->ends_with("Screenshots")) << *folder;
}

}  // namespace
}  // namespace halvane::screenshots
