#include "base/http.h"

#include "base/text.h"

namespace halvane::http {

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
    if (const size_t colon = authority.rfind(':');
        colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        const auto port = parse_u32(authority.substr(colon + 1));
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
    parts.path = path.empty() ? "/" : (path.front() == '?' ? "/" + std::string(path) : std::string(path));
    return parts;
}

}  // namespace halvane::http
