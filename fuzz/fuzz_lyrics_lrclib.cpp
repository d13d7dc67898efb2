// LRCLIB body reading and request building. The input is
// title NUL artist NUL album NUL body; missing parts are empty.
// Every encoded value holds only unreserved bytes and %XX, and decodes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lyrics/lyrics_lookup.h"

namespace {

// Maps '0'-'9' and 'A'-'F' to 0-15 and anything else to -1, which makes the decoder abort.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;  // lower case is never written
}

// Letters, digits and - . _ ~ are the only bytes that may appear unescaped in an encoded value.
bool unreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Decodes %XX escapes and bare unreserved bytes. It aborts on a truncated escape, a non-hex or
// lower-case digit, or any other bare byte, so it both checks the encoding and gives back the
// decoded value.
std::string decode_or_abort(std::string_view encoded) {
    std::string out;
    for (size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '%') {
            // An escape needs two more bytes: in "a%4" (size 3) the '%' is at 1, 1+2 >= 3, and the
            // run aborts.
            if (i + 2 >= encoded.size()) std::abort();
            const int hi = hex_value(encoded[i + 1]);
            const int lo = hex_value(encoded[i + 2]);
            if (hi < 0 || lo < 0) std::abort();
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (unreserved(c)) {
            out += c;
        } else {
            std::abort();
        }
    }
    return out;
}

// Cuts the part before the next NUL and moves rest past it. Once no NUL remains, rest becomes
// empty, so later parts are empty: "t\0a" gives title "t", artist "a", and empty album and body.
std::string_view take(std::string_view& rest) {
    const size_t nul = rest.find('\0');
    const std::string_view part = rest.substr(0, nul);
    rest = nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1);
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view title = take(rest);
    const std::string_view artist = take(rest);
    const std::string_view album = take(rest);
    const std::string_view body = rest;

    // The body is round-tripped too, even though it never goes into a request.
    for (const std::string_view value : {title, artist, album, body}) {
        if (decode_or_abort(halvane::percent_encode(value)) != value) std::abort();
    }
    // The duration comes from the input size, so it varies from run to run.
    const halvane::LyricsTrack track{std::string(title), std::string(artist), std::string(album),
                                     static_cast<int64_t>(size)};
    const auto paths = halvane::lrclib_request_paths(track);
    if (paths.size() < 3 || paths.size() > 4) std::abort();
    for (const auto& path : paths) {
        const size_t q = path.find('?');
        if (q == std::string::npos) std::abort();
        std::string_view query(path);
        query.remove_prefix(q + 1);
        // Each &-separated pair needs an '=' and a value that decodes. Keys are not checked.
        while (!query.empty()) {
            const size_t amp = query.find('&');
            const std::string_view pair = query.substr(0, amp);
            const size_t eq = pair.find('=');
            if (eq == std::string_view::npos) std::abort();
            decode_or_abort(pair.substr(eq + 1));
            query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        }
    }
    // A Synced state must carry lines; any other kind must carry none.
    if (const auto state = halvane::read_lrclib_body(body)) {
        if (state->kind == halvane::LyricsKind::Synced && state->lines.empty()) std::abort();
        if (state->kind != halvane::LyricsKind::Synced && !state->lines.empty()) std::abort();
    }
    return 0;
}
