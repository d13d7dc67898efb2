// GET requests over WinHTTP. winhttp.dll is loaded when the first session is
// opened: most runs need it only for lyrics, and none at start-up.
#include "base/http.h"

// windows.h first: winhttp.h builds on its types.
#include "base/handles_win.h"

#include <winhttp.h>

#include <algorithm>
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

    bool complete() const {
        return open && connect && open_request && set_timeouts && set_option && send_request &&
               receive_response && query_headers && data_available && read_data && close_handle;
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

bool passed(const std::optional<std::chrono::steady_clock::time_point>& deadline) {
    return deadline && std::chrono::steady_clock::now() >= *deadline;
}

bool set_dword_option(const WinHttpApi& api, HINTERNET h, DWORD option, DWORD value) {
    return api.set_option(h, option, &value, sizeof value) != FALSE;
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
                            WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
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
    if (passed(options.deadline)) return Result::failed(Failure::Deadline);

    const std::u16string host = utf8_to_utf16(parts->host);
    const std::u16string path = utf8_to_utf16(parts->path);
    Handle connection(api->connect(impl_->session.get(), reinterpret_cast<const wchar_t*>(host.c_str()),
                                   parts->port, 0));
    if (!connection) return Result::failed(Failure::Transport);
    Handle request(api->open_request(connection.get(), L"GET", reinterpret_cast<const wchar_t*>(path.c_str()),
                                     nullptr, WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                     parts->secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request) return Result::failed(Failure::Transport);

    if (options.timeouts) {
        const Timeouts& t = *options.timeouts;
        if (!api->set_timeouts(request.get(), t.resolve_ms, t.connect_ms, t.send_ms, t.receive_ms)) {
            return Result::failed(Failure::Transport);
        }
    }
    if (!options.follow_redirects &&
        !set_dword_option(*api, request.get(), WINHTTP_OPTION_REDIRECT_POLICY, WINHTTP_OPTION_REDIRECT_POLICY_NEVER)) {
        return Result::failed(Failure::Transport);
    }
    DWORD disabled = 0;
    if (options.disable_cookies) disabled |= WINHTTP_DISABLE_COOKIES;
    if (options.disable_authentication) disabled |= WINHTTP_DISABLE_AUTHENTICATION;
    if (disabled != 0 && !set_dword_option(*api, request.get(), WINHTTP_OPTION_DISABLE_FEATURE, disabled)) {
        return Result::failed(Failure::Transport);
    }

    const std::u16string headers = utf8_to_utf16(options.extra_headers);
    const BOOL sent =
        headers.empty()
            ? api->send_request(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0)
            : api->send_request(request.get(), reinterpret_cast<const wchar_t*>(headers.c_str()),
                                static_cast<DWORD>(headers.size()), WINHTTP_NO_REQUEST_DATA, 0, 0, 0);
    if (!sent || !api->receive_response(request.get(), nullptr)) return Result::failed(Failure::Transport);

    DWORD status = 0;
    DWORD status_size = sizeof status;
    if (!api->query_headers(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &status_size, WINHTTP_NO_HEADER_INDEX)) {
        return Result::failed(Failure::Transport);
    }
    if (options.only_ok_status && status != 200) return Result::failed(Failure::Status);

    std::string body;
    if (options.reserve > 0) body.reserve(std::min(options.reserve, options.body_cap));
    std::string chunk(std::max<size_t>(options.read_size, 1), '\0');
    for (;;) {
        if (passed(options.deadline)) return Result::failed(Failure::Deadline);
        // Waiting for what has arrived (rather than for a full buffer) lets
        // the hook and the deadline run while a slow server trickles.
        DWORD available = 0;
        if (!api->data_available(request.get(), &available)) return Result::failed(Failure::Transport);
        if (available == 0) break;
        if (passed(options.deadline)) return Result::failed(Failure::Deadline);
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(available, chunk.size()));
        if (!api->read_data(request.get(), chunk.data(), want, &got)) return Result::failed(Failure::Transport);
        if (got == 0) break;
        if (got > options.body_cap - body.size() || body.size() > options.body_cap) {
            return Result::failed(Failure::TooLarge);
        }
        body.append(chunk.data(), got);
        if (options.after_read && !options.after_read(body)) return Result::failed(Failure::Cancelled);
    }
    return Result::ok(static_cast<int>(status), std::move(body));
}

}  // namespace halvane::http
