#pragma once
// The program's one HTTP client: GET requests over WinHTTP on Windows. The
// lyrics worker and the updater each open a session and make requests with
// their own settings; neither sees a Windows type.
//
// A request ends with a status and the whole body, or with a failure. The
// body is capped, a deadline is checked before every read, and a hook after
// every read can cancel the request (or report progress).
//
// Workers do not call a Session directly in their logic: they take an HttpGet
// function object, so that their logic runs natively against scripted answers.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace halvane::http {

enum class Failure : uint8_t {
    Transport,  // no connection, a failing call, a broken read, a bad address
    TooLarge,   // the body would pass the request's cap
    Deadline,   // the deadline passed before a read
    Cancelled,  // the read hook asked to stop
    Status,     // a status other than 200 where only 200 is accepted
};

struct Response {
    int status = 0;
    std::string body;
};

// A response or a failure.
struct Result {
    std::optional<Response> response;
    Failure failure = Failure::Transport;  // meaningful only without a response

    static Result ok(int status, std::string body) {
        return Result{Response{status, std::move(body)}, Failure::Transport};
    }
    static Result failed(Failure f) { return Result{std::nullopt, f}; }
    bool has_response() const { return response.has_value(); }
    int status() const { return response ? response->status : 0; }
};

// WinHttpSetTimeouts' four values in milliseconds.
struct Timeouts {
    int resolve_ms = 0;
    int connect_ms = 0;
    int send_ms = 0;
    int receive_ms = 0;
};

struct SessionOptions {
    std::string user_agent;  // opened with the system's automatic proxy
};

struct RequestOptions {
    std::optional<Timeouts> timeouts;    // nullopt: the platform's defaults
    bool follow_redirects = true;        // false: a 3xx is returned as it is
    bool disable_cookies = false;        // neither stored nor sent
    bool disable_authentication = false;
    std::string extra_headers;           // "Name: value\r\n" lines
    size_t body_cap = 4u << 20;          // a longer body fails with TooLarge
    size_t reserve = 0;                  // bytes to reserve for the body up front
    size_t read_size = 32768;            // bytes asked for per read
    // Checked before sending and before every read; passing it fails the
    // request with Deadline. nullopt: no deadline.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // Called after every read that appended bytes, with the body so far;
    // returning false ends the request with Cancelled.
    std::function<bool(std::string_view body)> after_read;
    // Only status 200 is accepted: any other fails with Status before the
    // body is read.
    bool only_ok_status = false;
};

// A URL split for a connection. Only "http" and "https" are accepted; the
// path keeps its query and is "/" when the URL has none.
struct UrlParts {
    bool secure = false;
    std::string host;
    uint16_t port = 0;
    std::string path;  // "/..." including "?query"
};
std::optional<UrlParts> split_url(std::string_view url);

// An open WinHTTP session. Natively no session can be opened (open gives
// nullopt), so code that needs the network is written against HttpGet.
class Session {
public:
    static std::optional<Session> open(const SessionOptions& options);

    Session(Session&&) noexcept;
    Session& operator=(Session&&) noexcept;
    ~Session();

    Result get(std::string_view url, const RequestOptions& options);

private:
    struct Impl;
    explicit Session(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// What a worker calls to fetch a URL.
using HttpGet = std::function<Result(const std::string& url)>;

}  // namespace halvane::http
