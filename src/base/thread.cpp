/*
 * Starts named threads: start wraps the body in a closure that names the new thread before running
 * it. It then builds the thread with the creator a CreatorScope installed, or with std::thread
 * when none is. Failures to allocate or to create the thread come back as nullopt.
 */
#include "base/thread.h"

#include <mutex>
#include <new>
#include <system_error>

#include "base/thread_name.h"

namespace halvane::thread_start {

namespace {

std::mutex& creator_mutex() {
    static std::mutex m;
    return m;
}

// The creator a test has put in place; none: std::thread's constructor.
std::shared_ptr<const Creator>& current_creator() {
    static std::shared_ptr<const Creator> creator;
    return creator;
}

}  // namespace

CreatorScope::CreatorScope(Creator creator) {
    auto made = std::make_shared<const Creator>(std::move(creator));
    std::lock_guard lock(creator_mutex());
    current_creator() = std::move(made);
}

CreatorScope::~CreatorScope() {
    std::lock_guard lock(creator_mutex());
    current_creator().reset();
}

std::optional<std::thread> start(const char* name, ThreadBody body) noexcept {
    try {
        ThreadBody named([name, body = std::move(body)]() mutable {
            try {
                set_current_thread_name(name);
            } catch (const std::bad_alloc&) {
                // Unnamed, but running.
            }
            body();
        });
        std::shared_ptr<const Creator> creator;
        {
            std::lock_guard lock(creator_mutex());
            // The creator is copied under the lock and called outside it; the shared_ptr keeps it
            // alive even if its scope ends meanwhile.
            creator = current_creator();
        }
        if (creator) return (*creator)(std::move(named));
        return std::thread(std::move(named));
    } catch (const std::system_error&) {
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

}  // namespace halvane::thread_start
