/*
 * Tests the screenshot scanner on FakeScanFs, whose fs.reads counts file reads, and tests
 * make_thumbnail on PNG files built here. run_scan resolves the folder and keeps absolute,
 * readable image files that are not hidden. It keeps the newest limit of them and reuses
 * thumbnails from req.previous for unchanged files, so a rescan reads nothing. The hand-built PNG
 * files test the decode limits: a header that claims a huge image, an oversized file, and data
 * that inflates far beyond what its header needs all leave an item without a thumbnail. The peak
 * decode memory stays within the budget.
 */
#include "screenshots/scan.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "base/image_decode.h"
#include "screenshots/fake_scan_fs.h"
#include "screenshots/png_encoder.h"

namespace halvane::screenshots {
namespace {

using testing::FakeScanFs;

std::vector<uint8_t> png_of(uint32_t w, uint32_t h) {
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    // i % 251 makes a pattern that does not repeat every row, so the bytes differ across the
    // image.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i % 251);
    return encode_png(rgb, w, h);
}

std::vector<std::string> names(const ScanResult& r) {
    std::vector<std::string> out;
    for (const auto& item : r.items) out.push_back(item.name());
    return out;
}

TEST(ScreenshotScan, FolderResolutionFallsBackToPicturesThenNone) {
    FakeScanFs fs;
    EXPECT_EQ(resolve_folder(std::string("D:/Mine"), fs), "D:/Mine");
    // With no setting, the fake's screenshots folder is used; then Screenshots under the pictures
    // folder; then none at all.
    EXPECT_EQ(resolve_folder(std::nullopt, fs), "C:/Shots");
    fs.screenshots_folder.reset();
    EXPECT_EQ(resolve_folder(std::nullopt, fs), "C:/Pictures/Screenshots");
    fs.pictures_folder.reset();
    EXPECT_EQ(resolve_folder(std::nullopt, fs), std::nullopt);
    ScanRequest req;
    EXPECT_TRUE(run_scan(fs, req).folder_unavailable);
    fs.screenshots_folder = "C:/Gone";
    // A folder with no entries in the fake also counts as unavailable.
    EXPECT_TRUE(run_scan(fs, req).folder_unavailable);
}

TEST(ScreenshotScan, OnlyQualifyingImageFilesAreKept) {
    FakeScanFs fs;
    const std::string d = "C:/Shots";
    fs.add(d, "a.png", 10);
    fs.add(d, "B.PNG", 11);
    fs.add(d, "c.Jpeg", 12);
    fs.add(d, "d.jpg", 13);
    fs.add(d, "e.bmp", 14);
    fs.add(d, "f.gif", 15);
    fs.add(d, "png", 16);
    fs.add(d, "g.png.txt", 17);
    fs.add(d, "folder.png", 18, {}, kAttrDirectory);
    fs.add(d, "link.png", 19, {}, kAttrReparsePoint);
    fs.add(d, "cloud.png", 20, {}, kAttrRecallOnDataAccess);
    fs.add(d, "offline.png", 21, {}, kAttrOffline);
    fs.add(d, "recall.png", 22, {}, kAttrRecallOnOpen);
    fs.add(d, "bad.png", 23).valid_unicode = false;
    fs.add(d, "hidden.png", 24);
    ScanRequest req;
    req.limit = 32;
    req.hidden.insert("C:/Shots/hidden.png");
    // Of the 15 files, only the png, jpg, jpeg and bmp names, in any letter case, pass every
    // filter. They are listed newest first: 14, 13, 12, 11, 10.
    EXPECT_EQ(names(run_scan(fs, req)),
              (std::vector<std::string>{"e.bmp", "d.jpg", "c.Jpeg", "B.PNG", "a.png"}));

    // Paths that are not absolute are skipped too.
    FakeScanFs relative;
    relative.screenshots_folder = "rel";
    relative.add("rel", "x.png", 1);
    EXPECT_TRUE(run_scan(relative, req).items.empty());
    // A relative folder yields no items, but it is not reported as unavailable.
    EXPECT_FALSE(run_scan(relative, req).folder_unavailable);
}

TEST(ScreenshotScan, TheNewestLimitAreKeptLargerPathFirstOnEqualTimes) {
    FakeScanFs fs;
    // i * 7 % 10 runs through 0 to 9 once each, because 7 and 10 share no factor, so the times are
    // 100 to 109 with no repeats.
    for (int i = 0; i < 10; ++i) fs.add("C:/Shots", "s" + std::to_string(i) + ".png", 100 + i * 7 % 10);
    fs.add("C:/Shots", "t1.png", 200);
    fs.add("C:/Shots", "t2.png", 200);
    ScanRequest req;
    req.limit = 6;
    const ScanResult r = run_scan(fs, req);
    ASSERT_EQ(r.items.size(), 6u);
    // t1 and t2 tie at 200, and the larger path, t2, comes first. Then come 109, 108, 107 and 106,
    // filling the limit of 6.
    EXPECT_EQ(r.items[0].name(), "t2.png");
    EXPECT_EQ(r.items[1].name(), "t1.png");
    for (size_t i = 2; i < r.items.size(); ++i) EXPECT_GT(r.items[i - 1].modified, r.items[i].modified);
    EXPECT_EQ(r.items[2].modified, 109);
    EXPECT_EQ(r.items[5].modified, 106);
}

TEST(ScreenshotScan, TwoHundredFilesDecodeOnlyTheKeptAndARescanDecodesNone) {
    FakeScanFs fs;
    const auto png = png_of(8, 8);
    for (int i = 0; i < 200; ++i) fs.add("C:/Shots", "s" + std::to_string(i) + ".png", i, png);
    ScanRequest req;
    req.limit = 6;
    const ScanResult first = run_scan(fs, req);
    // Only the 6 kept files are read, not all 200.
    EXPECT_EQ(fs.reads, 6);
    ASSERT_EQ(first.items.size(), 6u);
    for (const auto& item : first.items) {
        ASSERT_TRUE(item.thumbnail);
        EXPECT_EQ(item.thumbnail->width, 8u);
        EXPECT_TRUE(item.identity.has_value());
    }
    req.previous = first.items;
    const ScanResult second = run_scan(fs, req);
    EXPECT_EQ(fs.reads, 6);
    // The rescan reads nothing and reuses the same thumbnail object.
    EXPECT_EQ(second.items[0].thumbnail, first.items[0].thumbnail);

    // A changed file is decoded again.
    fs.folders["C:/Shots"]["s199.png"].facts.modified = 500;
    run_scan(fs, req);
    // Only s199.png has a new time, so exactly one more read happens.
    EXPECT_EQ(fs.reads, 7);
}

std::vector<uint8_t> png_chunks(uint32_t w, uint32_t h, uint8_t colour_type,
                                const std::vector<uint8_t>& raw, int level) {
    // Writes a PNG file by hand: the signature, then IHDR, IDAT and IEND chunks. Each chunk has a
    // big-endian length and a CRC-32 over its type and data.
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto put = [&out](uint32_t v) {
        for (int i = 3; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
    };
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        put(uint32_t(data.size()));
        const size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        put(uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
    };
    std::vector<uint8_t> ihdr;
    for (uint32_t v : {w, h})
        for (int i = 3; i >= 0; --i) ihdr.push_back(uint8_t(v >> (8 * i)));
    // Bit depth 8, the given colour type, and compression, filter and interlace all 0.
    ihdr.insert(ihdr.end(), {8, colour_type, 0, 0, 0});
    chunk("IHDR", ihdr);
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> z(size);
    // The caller's level lets the same raw data compress tighter or looser.
    compress2(z.data(), &size, raw.data(), uLong(raw.size()), level);
    z.resize(size);
    chunk("IDAT", z);
    chunk("IEND", {});
    return out;
}

// An RGBA PNG of straight pixels (filter 0 rows).
std::vector<uint8_t> rgba_png(uint32_t w, uint32_t h, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < h; ++y) {
        // Each row starts with filter byte 0 and then w * 4 bytes; colour type 6 is RGBA.
        raw.push_back(0);
        raw.insert(raw.end(), rgba.begin() + long(y * w * 4), rgba.begin() + long((y + 1) * w * 4));
    }
    return png_chunks(w, h, 6, raw, 1);
}

// The header of a large image with a little data: refused by its header.
std::vector<uint8_t> png_header_only(uint32_t w, uint32_t h) {
    // Colour type 2 is RGB; 4096 zero bytes at level 9 keep the file small whatever size the
    // header claims.
    return png_chunks(w, h, 2, std::vector<uint8_t>(4096, 0), 9);
}

TEST(ScreenshotScan, ThumbnailLimitsLeaveTheItemWithoutAThumbnail) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool thumbnail;
    };
    // One byte over kMaxThumbnailFileBytes, so refusal rests on file size alone.
    std::vector<uint8_t> big(size_t(kMaxThumbnailFileBytes) + 1, 0);
    const std::vector<Case> cases{
        {"a normal PNG", png_of(300, 100), true},
        {"65536 x 65536 header", png_header_only(65536, 65536), false},
        {"6000 x 5000 image", png_header_only(6000, 5000), false},
        {"not an image", {'h', 'e', 'l', 'l', 'o'}, false},
        {"over 32 MiB", big, false},
        {"empty", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeScanFs fs;
        fs.add("C:/Shots", "x.png", 1, c.bytes);
        const ScanResult r = run_scan(fs, ScanRequest{});
        // Every case keeps its item; only the thumbnail depends on the bytes.
        ASSERT_EQ(r.items.size(), 1u);
        EXPECT_EQ(r.items[0].thumbnail != nullptr, c.thumbnail);
        // Even refused files must not push peak decode memory past kThumbnailDecodeBudget.
        EXPECT_LE(last_decode_peak_bytes(), kThumbnailDecodeBudget);
    }
}

TEST(ScreenshotScan, ASmallFileThatInflatesWithoutEndIsStoppedByTheBudget) {
    // 100 x 100 needs 30,100 bytes of image data; these inflate to 24 MiB.
    const auto bomb = png_chunks(100, 100, 2, std::vector<uint8_t>(size_t(24) << 20, 0), 1);
    EXPECT_LT(bomb.size(), 200'000u);
    const size_t budget = size_t(8) << 20;
    // The 8 MiB budget is far below the 24 MiB the data inflates to, yet 30,100 bytes fit easily.
    EXPECT_EQ(make_thumbnail(bomb, budget), nullptr);
    EXPECT_LE(last_decode_peak_bytes(), budget);
    // The same image with its proper data decodes within that budget.
    EXPECT_NE(make_thumbnail(png_chunks(100, 100, 2, std::vector<uint8_t>(30'100, 0), 1), budget),
              nullptr);
}

TEST(ScreenshotScan, ThumbnailsFitIn192AndArePremultiplied) {
    // 2 x 1 RGBA: half-transparent red and opaque blue, enlarged to 400 x 200.
    std::vector<uint8_t> rgb(size_t(400) * 200 * 3);
    // Makes the left 200 columns pure red and the right 200 pure blue, all opaque.
    for (size_t i = 0; i < 400 * 200; ++i) rgb[i * 3 + (i % 400 < 200 ? 0 : 2)] = 255;
    const auto thumb = make_thumbnail(encode_png(rgb, 400, 200));
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->width, 192u);
    // 400 x 200 is scaled to fit 192 while keeping 2:1, giving 192 x 96.
    EXPECT_EQ(thumb->height, 96u);
    EXPECT_EQ(thumb->pixels[0], 0xFFFF0000u);
    // Pixels are packed with alpha in the top byte, then red, green and blue. Pixel 191 ends the
    // first row, in the blue half.
    EXPECT_EQ(thumb->pixels[191], 0xFF0000FFu);

    // Small images keep their size; premultiplication rounds to nearest:
    // 200 x 100 / 255 = 78.43 -> 78, 255 x 100 / 255 = 100, 3 x 128 / 255 = 1.5 -> 2.
    const auto t2 = make_thumbnail(rgba_png(2, 1, {200, 255, 3, 100, 10, 20, 30, 0}));
    ASSERT_TRUE(t2);
    EXPECT_EQ(t2->width, 2u);
    EXPECT_EQ(t2->height, 1u);
    // For {200, 255, 3, alpha 100}: red 78 is 0x4E, green 100 is 0x64, blue 3 x 100 / 255 = 1.18
    // rounds to 1, and alpha 100 is 0x64. The fully transparent pixel becomes all zero.
    EXPECT_EQ(t2->pixels[0], 0x644E6401u);
    EXPECT_EQ(t2->pixels[1], 0x00000000u);
    const auto t3 = make_thumbnail(rgba_png(1, 1, {3, 3, 3, 128}));
    ASSERT_TRUE(t3);
    // Alpha 128 is 0x80, and each channel 3 x 128 / 255 = 1.5 rounds to 2.
    EXPECT_EQ(t3->pixels[0], 0x80020202u);
}

TEST(ScreenshotScan, StillValidNeedsTheSameSizeTimeAndIdentity) {
    FakeScanFs fs;
    fs.add("C:/Shots", "a.png", 5);
    ScanRequest req;
    const ScanResult r = run_scan(fs, req);
    ASSERT_EQ(r.items.size(), 1u);
    const ScreenshotItem item = r.items[0];
    EXPECT_TRUE(still_valid(fs, item));
    auto& f = fs.folders["C:/Shots"]["a.png"];
    // Only the identity changes, so this check alone must reject the item.
    f.identity = FileIdentity{7, 999};  // replaced by another file
    EXPECT_FALSE(still_valid(fs, item));
    f.identity = item.identity;
    f.facts.modified = 6;
    EXPECT_FALSE(still_valid(fs, item));
    f.facts.modified = 5;
    // The time is restored, but an offline attribute also makes the item invalid.
    f.facts.attributes = kAttrOffline;
    EXPECT_FALSE(still_valid(fs, item));
    fs.folders["C:/Shots"].clear();
    // A file that has gone is invalid.
    EXPECT_FALSE(still_valid(fs, item));
}

}  // namespace
}  // namespace halvane::screenshots
