#pragma once
// The program's one HTTP client: GET requests over WinHTTP on Windows. The
// lyrics worker and the updater each open a session and make requests with
// their own settings; neither sees a Windows type.
//
// A request ends with a status and the whole body, or with a failure. The
// body is capped, a request's deadline bounds the whole request (no step of
// it waits past it, however slowly the server answers), and a hook after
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
#include <span>
#include <string>
#include <string_view>

namespace halvane::http {

enum class Failure : uint8_t {
    Transport,  // no connection, a failing call, a broken read, a bad address,
                // too many redirects, a body that disagrees with its length
    TooLarge,   // the body would pass the request's cap
    Deadline,   // the request's deadline passed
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

// WinHttpSetTimeouts' four values in milliseconds; 0 means no time-out.
struct Timeouts {
    int resolve_ms = 0;
    int connect_ms = 0;
    int send_ms = 0;
    int receive_ms = 0;
};

// WinHTTP's own values, which apply where a request sets none.
inline constexpr Timeouts kPlatformTimeouts{0, 60000, 30000, 30000};

// The time-outs for a step of a request that has `left` before its
// deadline: each value (0 meaning none) at most `left`, and at least 1 ms.
Timeouts timeouts_within(const Timeouts& t, std::chrono::milliseconds left);

struct SessionOptions {
    std::string user_agent;  // opened with the system's automatic proxy
};

struct RequestOptions {
    std::optional<Timeouts> timeouts;    // nullopt: the platform's defaults
    bool follow_redirects = true;        // false: a 3xx is returned as it is
    int max_redirects = 10;              // following more fails with Transport
    bool disable_cookies = false;        // neither stored nor sent
    bool disable_authentication = false;
    std::string extra_headers;           // "Name: value\r\n" lines
    size_t body_cap = 4u << 20;          // a longer body fails with TooLarge
    size_t reserve = 0;                  // bytes to reserve for the body up front
    size_t read_size = 32768;            // bytes asked for per read
    // The end of the whole request: no step waits past it (resolving,
    // connecting, sending, the response, each read), and passing it fails
    // the request with Deadline. nullopt: the time-outs alone bound it.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    // Called after every read that appended bytes, with the body so far;
    // returning false ends the request with Cancelled.
    std::function<bool(std::string_view body)> after_read;
    // Only status 200 is accepted: any other fails with Status before the
    // body is read.
    bool only_ok_status = false;
};

// One read of a response body: the bytes it put into the buffer (0 at the
// end of the body) or a failure.
struct ReadOutcome {
    size_t bytes = 0;
    std::optional<Failure> failure;
};

// Reads into `buffer`, waiting at most `left` for bytes to arrive (nullopt:
// no deadline); a read that cannot finish in time fails with Deadline.
using BodyReader =
    std::function<ReadOutcome(std::span<char> buffer, std::optional<std::chrono::milliseconds> left)>;

using SteadyNow = std::function<std::chrono::steady_clock::time_point()>;

// Reads a whole body with the options' cap, deadline, read size and hook.
// `stated_length` is the response's Content-Length (nullopt: it states
// none): one above the cap fails with TooLarge before anything is read, a
// body that ends short of it fails with Transport, and nothing past it is
// read.
Result read_body(int status, std::optional<uint64_t> stated_length, const RequestOptions& options,
                 const BodyReader& read, const SteadyNow& now);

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
