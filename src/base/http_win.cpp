// GET requests over WinHTTP. winhttp.dll is loaded when the first session is
// opened: most runs need it only for lyrics, and none at start-up.
//
// Sessions are asynchronous: every step of a request (send, response, each
// wait for data, each read) is started on the calling thread and waited for
// there with the request's deadline. When the deadline passes, the calling
// thread closes the request handle, which ends the step inside WinHTTP, and
// returns at once; a server that sends a byte just before each receive
// time-out cannot hold a request past its deadline. What WinHTTP may still
// touch after that (the read buffer, the completion record) belongs to a
// block that lives until the handle's closing notice.
#include "base/http.h"

// windows.h first: winhttp.h builds on its types.
#include "base/handles_win.h"

#include <winhttp.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <type_traits>

#include "base/text.h"

namespace halvane::http {

namespace {

struct WinHttpApi {
    decltype(&WinHttpOpen) open = nullptr;
    decltype(&WinHttpConnect) connect = nullptr;
    decltype(&WinHttpOpenRequest) open_request = nullptr;
    decltype(&WinHttpSetTimeouts) set_timeouts = nullptr;
    decltype(&WinHttpSetOption) set_option = nullptr;
    decltype(&WinHttpSendRequest) send_request = nullptr;
    decltype(&WinHttpReceiveResponse) receive_response = nullptr;
    decltype(&WinHttpQueryHeaders) query_headers = nullptr;
    decltype(&WinHttpQueryDataAvailable) data_available = nullptr;
    decltype(&WinHttpReadData) read_data = nullptr;
    decltype(&WinHttpCloseHandle) close_handle = nullptr;
    decltype(&WinHttpSetStatusCallback) set_status_callback = nullptr;

    bool complete() const {
        return open && connect && open_request && set_timeouts && set_option && send_request &&
               receive_response && query_headers && data_available && read_data && close_handle &&
               set_status_callback;
    }
};

// Loaded once and kept for the rest of the run.
const WinHttpApi* winhttp() {
    static WinHttpApi api;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] {
        HMODULE module = win::load_system_library(L"winhttp.dll");
        if (module == nullptr) return;
        api.open = win::system_export<std::remove_pointer_t<decltype(api.open)>>(module, "WinHttpOpen");
        api.connect = win::system_export<std::remove_pointer_t<decltype(api.connect)>>(module, "WinHttpConnect");
        api.open_request =
            win::system_export<std::remove_pointer_t<decltype(api.open_request)>>(module, "WinHttpOpenRequest");
        api.set_timeouts =
            win::system_export<std::remove_pointer_t<decltype(api.set_timeouts)>>(module, "WinHttpSetTimeouts");
        api.set_option = win::system_export<std::remove_pointer_t<decltype(api.set_option)>>(module, "WinHttpSetOption");
        api.send_request =
            win::system_export<std::remove_pointer_t<decltype(api.send_request)>>(module, "WinHttpSendRequest");
        api.receive_response = win::system_export<std::remove_pointer_t<decltype(api.receive_response)>>(
            module, "WinHttpReceiveResponse");
        api.query_headers =
            win::system_export<std::remove_pointer_t<decltype(api.query_headers)>>(module, "WinHttpQueryHeaders");
        api.data_available = win::system_export<std::remove_pointer_t<decltype(api.data_available)>>(
            module, "WinHttpQueryDataAvailable");
        api.read_data = win::system_export<std::remove_pointer_t<decltype(api.read_data)>>(module, "WinHttpReadData");
        api.close_handle =
            win::system_export<std::remove_pointer_t<decltype(api.close_handle)>>(module, "WinHttpCloseHandle");
        api.set_status_callback = win::system_export<std::remove_pointer_t<decltype(api.set_status_callback)>>(
            module, "WinHttpSetStatusCallback");
        loaded = api.complete();
    });
    return loaded ? &api : nullptr;
}

// One WinHTTP handle (session, connection or request), closed on scope exit.
class Handle {
public:
    Handle() = default;
    explicit Handle(HINTERNET h) : h_(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle(Handle&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    Handle& operator=(Handle&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, nullptr);
        }
        return *this;
    }
    ~Handle() { reset(); }
    HINTERNET get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void reset() {
        if (h_ != nullptr) winhttp()->close_handle(std::exchange(h_, nullptr));
    }

private:
    HINTERNET h_ = nullptr;
};

using Clock = std::chrono::steady_clock;

// What a request's steps complete with. The calling thread and WinHTTP's
// callback share it; the callback's share ends with the closing notice.
struct Exchange {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    bool failed = false;
    DWORD count = 0;         // bytes available, or bytes read
    int redirects = 0;
    int max_redirects = 0;   // following more ends the step as failed
    std::u16string headers;  // sent with the request
    std::string buffer;      // what reads fill
};

using ExchangeRef = std::shared_ptr<Exchange>;

void CALLBACK on_status(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD length) {
    if (context == 0) return;
    auto* ref = reinterpret_cast<ExchangeRef*>(context);
    if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
        delete ref;
        return;
    }
    Exchange& x = **ref;
    {
        std::lock_guard lock(x.m);
        switch (status) {
            case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
            case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
                break;
            case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
                x.count = info != nullptr ? *static_cast<const DWORD*>(info) : 0;
                break;
            case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
                x.count = length;
                break;
            case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
                x.failed = true;
                break;
            case WINHTTP_CALLBACK_STATUS_REDIRECT:
                if (++x.redirects <= x.max_redirects) return;
                x.failed = true;
                break;
            default:
                return;
        }
        x.done = true;
    }
    x.cv.notify_all();
}

enum class StepEnd : uint8_t { Done, Failed, Deadline };

constexpr std::chrono::milliseconds kDeadlineSlack{100};

// Starts one asynchronous step and waits until it completes or the deadline
// passes. `start` returns false when the step could not begin.
template <typename Start>
StepEnd run_step(Exchange& x, const std::optional<Clock::time_point>& deadline, Start&& start) {
    {
        std::lock_guard lock(x.m);
        x.done = false;
        x.failed = false;
        x.count = 0;
    }
    if (!start()) return StepEnd::Failed;
    std::unique_lock lock(x.m);
    while (!x.done) {
        if (!deadline) {
            x.cv.wait(lock);
            continue;
        }
        const auto now = Clock::now();
        if (now >= *deadline) return StepEnd::Deadline;
        // Waits in slices: the condition variable's own clock need not be
        // the steady one.
        x.cv.wait_for(lock, std::min<Clock::duration>(*deadline - now, std::chrono::milliseconds(250)));
    }
    if (!x.failed) return StepEnd::Done;
    // A time-out cut to the time left fires just before the deadline: that
    // is the deadline too.
    if (deadline && Clock::now() + kDeadlineSlack >= *deadline) return StepEnd::Deadline;
    return StepEnd::Failed;
}

Failure failure_of(StepEnd end) { return end == StepEnd::Deadline ? Failure::Deadline : Failure::Transport; }

std::optional<std::chrono::milliseconds> time_left(const std::optional<Clock::time_point>& deadline) {
    if (!deadline) return std::nullopt;
    return std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
}

bool set_dword_option(const WinHttpApi& api, HINTERNET h, DWORD option, DWORD value) {
    return api.set_option(h, option, &value, sizeof value) != FALSE;
}

// The four time-outs, and the receive time-out again for the response's
// headers, which some WinHTTP versions time with an option of its own.
bool set_timeouts(const WinHttpApi& api, HINTERNET request, const Timeouts& t) {
    if (!api.set_timeouts(request, t.resolve_ms, t.connect_ms, t.send_ms, t.receive_ms)) return false;
    set_dword_option(api, request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, DWORD(t.receive_ms));
    return true;
}

// A header's text, or nullopt when the response has none.
std::optional<std::u16string> query_header(const WinHttpApi& api, HINTERNET request, DWORD which) {
    wchar_t small[64];
    DWORD size = sizeof small;
    if (api.query_headers(request, which, WINHTTP_HEADER_NAME_BY_INDEX, small, &size, WINHTTP_NO_HEADER_INDEX)) {
        return std::u16string(reinterpret_cast<const char16_t*>(small), size / sizeof(wchar_t));
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size > 65536) return std::nullopt;
    std::u16string text(size / sizeof(wchar_t) + 1, u'\0');
    if (!api.query_headers(request, which, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size,
                           WINHTTP_NO_HEADER_INDEX)) {
        return std::nullopt;
    }
    text.resize(size / sizeof(wchar_t));
    return text;
}

// The length the response states: nullopt when it states none, or when the
// body is chunked (then Content-Length does not count); false in `valid`
// when the header is there but is not one decimal number.
std::optional<uint64_t> stated_length(const WinHttpApi& api, HINTERNET request, bool& valid) {
    valid = true;
    if (const auto te = query_header(api, request, WINHTTP_QUERY_TRANSFER_ENCODING)) {
        if (ascii_lower(trim_ascii(utf16_to_utf8(*te))) != "identity") return std::nullopt;
    }
    const auto cl = query_header(api, request, WINHTTP_QUERY_CONTENT_LENGTH);
    if (!cl) return std::nullopt;
    const std::string text(trim_ascii(utf16_to_utf8(*cl)));
    const auto n = text.empty() || text.front() == '+' ? std::nullopt : parse_u64(text);
    if (!n) valid = false;
    return n;
}

}  // namespace

struct Session::Impl {
    Handle session;
};

Session::Session(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Session::Session(Session&&) noexcept = default;
Session& Session::operator=(Session&&) noexcept = default;
Session::~Session() = default;

std::optional<Session> Session::open(const SessionOptions& options) {
    const WinHttpApi* api = winhttp();
    if (api == nullptr) return std::nullopt;
    const std::u16string agent = utf8_to_utf16(options.user_agent);
    HINTERNET h = api->open(reinterpret_cast<const wchar_t*>(agent.c_str()), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY,
                            WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
    if (h == nullptr) return std::nullopt;
    auto impl = std::make_unique<Impl>();
    impl->session = Handle(h);
    return Session(std::move(impl));
}

Result Session::get(std::string_view url, const RequestOptions& options) {
    const WinHttpApi* api = winhttp();
    if (api == nullptr || !impl_ || !impl_->session) return Result::failed(Failure::Transport);
    const auto parts = split_url(url);
    if (!parts) return Result::failed(Failure::Transport);
    const auto& deadline = options.deadline;
    if (deadline && Clock::now() >= *deadline) return Result::failed(Failure::Deadline);

    const std::u16string host = utf8_to_utf16(parts->host);
    const std::u16string path = utf8_to_utf16(parts->path);
    Handle connection(api->connect(impl_->session.get(), reinterpret_cast<const wchar_t*>(host.c_str()),
                                   parts->port, 0));
    if (!connection) return Result::failed(Failure::Transport);
    Handle request(api->open_request(connection.get(), L"GET", reinterpret_cast<const wchar_t*>(path.c_str()),
                                     nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                     parts->secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request) return Result::failed(Failure::Transport);

    // The callback's share of the exchange, handed over once the callback is
    // in place; it is released with the closing notice.
    auto exchange = std::make_shared<Exchange>();
    Exchange& x = *exchange;
    x.max_redirects = std::max(options.max_redirects, 0);
    auto* callback_ref = new ExchangeRef(exchange);
    DWORD_PTR context = reinterpret_cast<DWORD_PTR>(callback_ref);
    if (!api->set_option(request.get(), WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context) ||
        api->set_status_callback(request.get(), &on_status,
                                 WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES |
                                     WINHTTP_CALLBACK_FLAG_REDIRECT,
                                 0) == WINHTTP_INVALID_STATUS_CALLBACK) {
        delete callback_ref;
        return Result::failed(Failure::Transport);
    }

    // Every time-out at most the time left: no step waits past the deadline
    // inside WinHTTP either.
    const Timeouts base = options.timeouts.value_or(kPlatformTimeouts);
    const auto apply_timeouts = [&] {
        const auto left = time_left(deadline);
        return set_timeouts(*api, request.get(), left ? timeouts_within(base, *left) : base);
    };
    if ((options.timeouts || deadline) && !apply_timeouts()) return Result::failed(Failure::Transport);
    if (!options.follow_redirects) {
        if (!set_dword_option(*api, request.get(), WINHTTP_OPTION_REDIRECT_POLICY,
                              WINHTTP_OPTION_REDIRECT_POLICY_NEVER)) {
            return Result::failed(Failure::Transport);
        }
    } else {
        // Where the option is not known the count below still ends a loop.
        set_dword_option(*api, request.get(), WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, DWORD(x.max_redirects));
    }
    DWORD disabled = 0;
    if (options.disable_cookies) disabled |= WINHTTP_DISABLE_COOKIES;
    if (options.disable_authentication) disabled |= WINHTTP_DISABLE_AUTHENTICATION;
    if (disabled != 0 && !set_dword_option(*api, request.get(), WINHTTP_OPTION_DISABLE_FEATURE, disabled)) {
        return Result::failed(Failure::Transport);
    }

    x.headers = utf8_to_utf16(options.extra_headers);
    StepEnd end = run_step(x, deadline, [&] {
        const wchar_t* headers =
            x.headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : reinterpret_cast<const wchar_t*>(x.headers.c_str());
        return api->send_request(request.get(), headers, x.headers.empty() ? 0 : DWORD(x.headers.size()),
                                 WINHTTP_NO_REQUEST_DATA, 0, 0, context) != FALSE;
    });
    if (end != StepEnd::Done) return Result::failed(failure_of(end));
    end = run_step(x, deadline, [&] { return api->receive_response(request.get(), nullptr) != FALSE; });
    if (end != StepEnd::Done) return Result::failed(failure_of(end));

    DWORD status = 0;
    DWORD status_size = sizeof status;
    if (!api->query_headers(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &status_size, WINHTTP_NO_HEADER_INDEX)) {
        return Result::failed(Failure::Transport);
    }
    if (options.only_ok_status && status != 200) return Result::failed(Failure::Status);
    bool length_valid = true;
    const auto length = stated_length(*api, request.get(), length_valid);
    if (!length_valid) return Result::failed(Failure::Transport);

    x.buffer.assign(std::max<size_t>(options.read_size, 1), '\0');
    const BodyReader read = [&](std::span<char> into, std::optional<std::chrono::milliseconds> left) {
        if (left) {
            const Timeouts t = timeouts_within(base, *left);
            if (!set_timeouts(*api, request.get(), t)) return ReadOutcome{0, Failure::Transport};
        }
        // Waiting for what has arrived (rather than for a full buffer) lets
        // the hook run while a slow server trickles.
        StepEnd e = run_step(x, deadline, [&] { return api->data_available(request.get(), nullptr) != FALSE; });
        if (e != StepEnd::Done) return ReadOutcome{0, failure_of(e)};
        const DWORD available = x.count;
        if (available == 0) return ReadOutcome{};
        const DWORD want = DWORD(std::min<size_t>({available, into.size(), x.buffer.size()}));
        e = run_step(x, deadline, [&] { return api->read_data(request.get(), x.buffer.data(), want, nullptr) != FALSE; });
        if (e != StepEnd::Done) return ReadOutcome{0, failure_of(e)};
        const size_t got = std::min<size_t>(x.count, want);
        std::memcpy(into.data(), x.buffer.data(), got);
        return ReadOutcome{got, std::nullopt};
    };
    return read_body(int(status), length, options, read, [] { return Clock::now(); });
}

}  // namespace halvane::http
