// Natively there is no HTTP stack: code that needs the network runs against
// an HttpGet function object in the tests.
#include "base/http.h"

namespace halvane::http {

struct Session::Impl {};

std::optional<Session> Session::open(const SessionOptions&) { return std::nullopt; }
Session::Session(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Session::Session(Session&&) noexcept = default;
Session& Session::operator=(Session&&) noexcept = default;
Session::~Session() = default;
Result Session::get(std::string_view, const RequestOptions&) { return Result::failed(Failure::Transport); }

}  // namespace halvane::http
