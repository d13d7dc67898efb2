#pragma once
// The PNG writer of saved screenshots: signature, IHDR (8-bit RGB), one or
// more IDAT chunks and IEND, nothing else. Each row takes the filter whose
// output has the smallest sum of absolute values (bytes read as signed;
// ties go to the lower filter type); the data are deflated at zlib level 1.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace halvane::screenshots {

// Where the encoder's bytes go. write takes all of the bytes or fails.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual bool write(std::span<const uint8_t> bytes) = 0;
};

// Collects the bytes in memory.
class VectorSink final : public ByteSink {
public:
    bool write(std::span<const uint8_t> bytes) override {
        data.insert(data.end(), bytes.begin(), bytes.end());
        return true;
    }
    std::vector<uint8_t> data;
};

// rgb holds width x height x 3 bytes, rows top to bottom. Fails on an empty
// or inconsistent image, a compressor failure or a failed write.
bool encode_png(std::span<const uint8_t> rgb, uint32_t width, uint32_t height, ByteSink& out);

// The same into memory; empty on failure.
std::vector<uint8_t> encode_png(std::span<const uint8_t> rgb, uint32_t width, uint32_t height);

// The filter type (0..4) chosen for a row: `row` and `previous` (all zeros
// for the first row) are width x 3 bytes; `filtered` receives the row's
// filtered bytes (same length). Exposed for the tests.
uint8_t filter_row(std::span<const uint8_t> row, std::span<const uint8_t> previous,
                   std::span<uint8_t> filtered);

}  // namespace halvane::screenshots
