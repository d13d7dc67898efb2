/*
 * Platform-independent parts of the HTTP client: fitting time-outs to a deadline, reading a body
 * through a caller-supplied reader and clock, and splitting a URL into scheme, host, port and
 * path. read_body gets its reads and the current time only through the BodyReader and SteadyNow it
 * is passed, so its cap, length, deadline and hook rules behave the same against WinHTTP or
 * scripted reads. The functions keep no state.
 */
#include "base/http.h"

#include <algorithm>
#include <climits>

#include "base/text.h"

namespace halvane::http {

Timeouts timeouts_within(const Timeouts& t, std::chrono::milliseconds left) {
    // Clamping left to at least 1 ms keeps an expiring deadline from turning into 0, which would
    // mean no time-out at all.
    const long long most = std::clamp<long long>(left.count(), 1, INT_MAX);
    // A value of 0 (none) becomes the whole time left and the others are capped by it:
    // kPlatformTimeouts with 45000 ms left gives {45000, 45000, 30000, 30000}.
    const auto within = [most](int ms) { return ms <= 0 ? int(most) : int(std::min<long long>(ms, most)); };
    return Timeouts{within(t.resolve_ms), within(t.connect_ms), within(t.send_ms), within(t.receive_ms)};
}

Result read_body(int status, std::optional<uint64_t> stated_length, const RequestOptions& options,
                 const BodyReader& read, const SteadyNow& now) {
    if (stated_length && *stated_length > options.body_cap) return Result::failed(Failure::TooLarge);
    std::string body;
    if (options.reserve > 0) body.reserve(std::min(options.reserve, options.body_cap));
    // A read_size of 0 still asks for 1 byte per read, so the loop can make progress.
    std::string chunk(std::max<size_t>(options.read_size, 1), '\0');
    for (;;) {
        std::optional<std::chrono::milliseconds> left;
        if (options.deadline) {
            const auto t = now();
            if (t >= *options.deadline) return Result::failed(Failure::Deadline);
            // Rounding up keeps 0.4 ms left as 1 ms rather than 0.
            left = std::chrono::ceil<std::chrono::milliseconds>(*options.deadline - t);
        }
        // The body is what the stated length says: whatever follows it is
        // not read.
        size_t want = chunk.size();
        if (stated_length) {
            if (body.size() == *stated_length) break;
            // With a stated length of 100, 70 bytes in hand and read_size 32768, want is 30; at
            // 100 bytes the loop stops without another read.
            want = size_t(std::min<uint64_t>(want, *stated_length - body.size()));
        }
        const ReadOutcome got = read(std::span<char>(chunk.data(), want), left);
        if (got.failure) return Result::failed(*got.failure);
        if (got.bytes == 0) break;
        if (got.bytes > want) return Result::failed(Failure::Transport);
        // Compared by subtraction so that size plus bytes cannot overflow; every earlier append
        // passed this check, so body.size() is at most body_cap here.
        if (got.bytes > options.body_cap - body.size()) return Result::failed(Failure::TooLarge);
        body.append(chunk.data(), got.bytes);
        if (options.after_read && !options.after_read(body)) return Result::failed(Failure::Cancelled);
    }
    // The connection ended before the stated length.
    if (stated_length && body.size() != *stated_length) return Result::failed(Failure::Transport);
    return Result::ok(status, std::move(body));
}

std::optional<UrlParts> split_url(std::string_view url) {
    UrlParts parts;
    const size_t scheme_end = url.find("://");
    if (scheme_end == std::string_view::npos) return std::nullopt;
    const std::string scheme = ascii_lower(url.substr(0, scheme_end));
    if (scheme == "https") {
        parts.secure = true;
        parts.port = 443;
    } else if (scheme == "http") {
        parts.port = 80;
    } else {
        return std::nullopt;
    }
    std::string_view rest = url.substr(scheme_end + 3);
    const size_t path_start = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, path_start);
    std::string_view path = path_start == std::string_view::npos ? std::string_view() : rest.substr(path_start);
    // A fragment is never sent.
    if (const size_t hash = path.find('#'); hash != std::string_view::npos) path = path.substr(0, hash);
    // User information in the address is not supported: it would be sent to
    // whoever the host part names.
    if (authority.find('@') != std::string_view::npos) return std::nullopt;
    // The last colon separates a port only when no ']' follows it: "[::1]" keeps its colons, while
    // "[::1]:8080" gives port 8080.
    if (const size_t colon = authority.rfind(':');
        colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        const auto port = parse_u32(authority.substr(colon + 1));
        // A port of 0, one above 65535, one that is not a number or one written with a leading '+'
        // rejects the URL.
        if (!port || *port == 0 || *port > 65535 || authority[colon + 1] == '+') return std::nullopt;
        parts.port = static_cast<uint16_t>(*port);
        authority = authority.substr(0, colon);
    }
    if (authority.empty()) return std::nullopt;
    for (const char c : authority) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '\\') return std::nullopt;
    }
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return std::nullopt;
    }
    parts.host = std::string(authority);
    // An empty path becomes "/", and a bare query such as "?q=1" becomes "/?q=1".
    parts.path = path.empty() ? "/" : (path.front() == '?' ? "/" + std::string(path) : std::string(path));
    return parts;
}

}  // namespace halvane::http
