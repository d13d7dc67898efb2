/*
 * An in-memory ScanFileSystem for tests. Folders map to file names, and each file holds its facts,
 * bytes, optional identity and a Unicode flag. add registers a file, and the overrides answer
 * lookups from these maps. A path is split at its last slash into a folder key and a name, so
 * lookups only match paths shaped the way join builds them. read_file counts each successful read
 * in reads.
 */
#pragma once
// An in-memory folder for the scanner's and the page's tests.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "screenshots/scan.h"

namespace halvane::screenshots::testing {

class FakeScanFs final : public ScanFileSystem {
public:
    struct File {
        FileFacts facts;
        std::vector<uint8_t> bytes;
        std::optional<FileIdentity> identity;
        bool valid_unicode = true;
    };
    std::optional<std::string> screenshots_folder = "C:/Shots";
    std::optional<std::string> pictures_folder = "C:/Pictures";
    std::map<std::string, std::map<std::string, File>> folders;  // folder -> name -> file
    // Folders listed here fail to list even when they exist in folders.
    std::vector<std::string> unlistable;
    int reads = 0;
    // Each add takes the next index, so every added file gets its own identity.
    uint64_t next_index = 1;

    File& add(const std::string& folder, const std::string& name, int64_t modified,
              std::vector<uint8_t> bytes = {1, 2, 3}, uint32_t attributes = 0) {
        // Adding a name that already exists reuses the entry, keeping its valid_unicode and
        // replacing everything else.
        File& f = folders[folder][name];
        // The size is read before bytes is moved on the next line.
        f.facts = FileFacts{attributes, bytes.size(), modified};
        f.bytes = std::move(bytes);
        f.identity = FileIdentity{7, next_index++};
        return f;
    }

    std::optional<std::string> known_folder(KnownFolder which) override {
        // Any folder other than Screenshots resolves to the pictures folder.
        return which == KnownFolder::Screenshots ? screenshots_folder : pictures_folder;
    }
    std::string join(const std::string& folder, std::string_view name) override {
        return folder + "/" + std::string(name);
    }
    bool is_absolute(const std::string& path) override {
        // Only drive-letter paths longer than two characters count as absolute.
        return path.size() > 2 && path[1] == ':';
    }
    std::optional<std::vector<DirEntry>> list(const std::string& folder) override {
        for (const auto& u : unlistable)
            if (u == folder) return std::nullopt;
        const auto it = folders.find(folder);
        if (it == folders.end()) return std::nullopt;
        std::vector<DirEntry> out;
        for (const auto& [name, f] : it->second) out.push_back({name, f.valid_unicode});
        return out;
    }
    const File* find(const std::string& path) const {
        const size_t slash = path.rfind('/');
        // A path with no slash never finds a file.
        if (slash == std::string::npos) return nullptr;
        const auto dir = folders.find(path.substr(0, slash));
        if (dir == folders.end()) return nullptr;
        const auto f = dir->second.find(path.substr(slash + 1));
        return f == dir->second.end() ? nullptr : &f->second;
    }
    std::optional<FileFacts> facts(const std::string& path) override {
        const File* f = find(path);
        if (!f) return std::nullopt;
        return f->facts;
    }
    std::optional<FileIdentity> identity(const std::string& path) override {
        const File* f = find(path);
        if (!f) return std::nullopt;
        return f->identity;
    }
    std::optional<std::vector<uint8_t>> read_file(const std::string& path, const FileFacts& expected,
                                                  size_t max_bytes) override {
        const File* f = find(path);
        // A read fails if the size differs from the expected size, the attributes do not qualify,
        // or the bytes exceed max_bytes. Only a read that passes all of these is counted.
        if (!f || f->facts.size != expected.size || !attributes_qualify(f->facts.attributes) ||
            f->bytes.size() > max_bytes)
            return std::nullopt;
        ++reads;
        return f->bytes;
    }
};

}  // namespace halvane::screenshots::testing
