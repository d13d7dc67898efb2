#pragma once
// Every thread the program starts is started here: it is named, and a start
// the system refuses (no threads or memory left) is returned as a result,
// never thrown. The owner reports it as it reports a worker that is not
// running.
//
//   if (!start_detached_thread("lyrics-worker", [rx = std::move(rx)]() mutable { ... }))
//       ...  // the body, and whatever it holds, is already gone
//
// Names are lower-case words joined by hyphens; they must be string literals
// (or otherwise outlive the thread).

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace halvane {

// A thread's work: any callable, moved in and run once.
class ThreadBody {
public:
    ThreadBody() = default;
    template <typename F>
        requires(!std::same_as<std::decay_t<F>, ThreadBody> && std::invocable<std::decay_t<F>&>)
    explicit ThreadBody(F&& f) : work_(std::make_unique<Work<std::decay_t<F>>>(std::forward<F>(f))) {}

    void operator()() {
        if (work_) work_->run();
    }

private:
    struct Base {
        virtual ~Base() = default;
        virtual void run() = 0;
    };
    template <typename F>
    struct Work final : Base {
        explicit Work(F&& f) : f(std::move(f)) {}
        explicit Work(const F& f) : f(f) {}
        void run() override { f(); }
        F f;
    };
    std::unique_ptr<Base> work_;
};

// A started thread, as start_thread returns it; owners keep this type, and
// nothing outside thread.cpp constructs one from a callable.
using Thread = std::thread;

namespace thread_start {

// Makes the system thread that runs `body` (which names the thread first).
// It may throw what std::thread's constructor throws.
using Creator = std::function<std::thread(ThreadBody body)>;

// For tests: while one lives, threads are made by `creator` instead of
// std::thread's constructor, e.g. one that throws std::system_error as a
// refusing system does. One at a time.
class CreatorScope {
public:
    explicit CreatorScope(Creator creator);
    ~CreatorScope();
    CreatorScope(const CreatorScope&) = delete;
    CreatorScope& operator=(const CreatorScope&) = delete;
};

std::optional<std::thread> start(const char* name, ThreadBody body) noexcept;

}  // namespace thread_start

// Starts a thread named `name` running `body`; the caller joins or detaches
// it. Empty when it could not be started; `body` has then been destroyed on
// the calling thread.
template <typename F>
std::optional<std::thread> start_thread(const char* name, F&& body) noexcept {
    try {
        return thread_start::start(name, ThreadBody(std::forward<F>(body)));
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// The same for a thread that runs on its own; false when it could not be
// started.
template <typename F>
bool start_detached_thread(const char* name, F&& body) noexcept {
    std::optional<std::thread> thread = start_thread(name, std::forward<F>(body));
    if (!thread) return false;
    if (thread->joinable()) thread->detach();
    return true;
}

}  // namespace halvane
