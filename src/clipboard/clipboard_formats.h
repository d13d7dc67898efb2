#pragma once
// Clipboard format ids and the bounds the history applies to clipboard data.
// The standard ids are fixed by Windows; they are repeated here so that the
// portable code needs no Windows header.

#include <cstddef>
#include <cstdint>

namespace halvane::clipboard {

inline constexpr uint32_t kFormatBitmap = 2;        // CF_BITMAP
inline constexpr uint32_t kFormatDib = 8;           // CF_DIB
inline constexpr uint32_t kFormatUnicodeText = 13;  // CF_UNICODETEXT
inline constexpr uint32_t kFormatDibV5 = 17;        // CF_DIBV5

// BITMAPINFOHEADER and its later versions.
inline constexpr uint32_t kBitmapInfoHeaderSize = 40;
inline constexpr uint32_t kBitmapV2HeaderSize = 52;
inline constexpr uint32_t kBitmapV3HeaderSize = 56;
inline constexpr uint32_t kBitmapV4HeaderSize = 108;
inline constexpr uint32_t kBitmapV5HeaderSize = 124;

inline constexpr uint32_t kCompressionRgb = 0;            // BI_RGB
inline constexpr uint32_t kCompressionBitfields = 3;      // BI_BITFIELDS
inline constexpr uint32_t kCompressionAlphaBitfields = 6; // BI_ALPHABITFIELDS

inline constexpr uint32_t kColourSpaceSrgb = 0x73524742;     // 'sRGB'
inline constexpr uint32_t kColourSpaceLinked = 0x4C494E4B;   // 'LINK'
inline constexpr uint32_t kColourSpaceEmbedded = 0x4D424544; // 'MBED'
inline constexpr uint32_t kIntentImages = 4;                 // LCS_GM_IMAGES

// Names of the formats registered at run time.
inline constexpr const char16_t* kPngFormatName = u"PNG";
inline constexpr const char16_t* kExclusionFormatName = u"ExcludeClipboardContentFromMonitorProcessing";
inline constexpr const char16_t* kHistoryPermissionFormatName = u"CanIncludeInClipboardHistory";
inline constexpr const char16_t* kCloudPermissionFormatName = u"CanUploadToCloudClipboard";

// Bounds.
inline constexpr size_t kMaxEntries = 20;
inline constexpr size_t kMaxImageEntries = 5;
inline constexpr uint64_t kMaxHistoryBytes = 23'855'104;
inline constexpr size_t kMaxTextBytes = 131'072;  // UTF-16 data, terminator included
inline constexpr size_t kMaxImageBytes = 12'582'912;
inline constexpr size_t kMaxPermissionBytes = 32;
inline constexpr int64_t kMaxImageSide = 4'096;
inline constexpr int64_t kMaxImagePixels = 2'900'000;
inline constexpr int kMaxFormatsWalked = 128;
inline constexpr size_t kPngDecodeBudget = 25'165'824;
inline constexpr size_t kPreviewCodePoints = 120;
inline constexpr uint64_t kThumbMaxWidth = 64;
inline constexpr uint64_t kThumbMaxHeight = 48;

// Ids of the formats registered by name; 0 where registration failed.
struct ClipboardFormats {
    uint32_t png = 0;
    uint32_t exclusion = 0;
    uint32_t history_permission = 0;
    uint32_t cloud_permission = 0;

    bool complete() const {
        return png != 0 && exclusion != 0 && history_permission != 0 && cloud_permission != 0;
    }
    // Takes the ids of a newer registration for those still 0.
    void take_missing(const ClipboardFormats& fresh) {
        if (png == 0) png = fresh.png;
        if (exclusion == 0) exclusion = fresh.exclusion;
        if (history_permission == 0) history_permission = fresh.history_permission;
        if (cloud_permission == 0) cloud_permission = fresh.cloud_permission;
    }
};

}  // namespace halvane::clipboard
