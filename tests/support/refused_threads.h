#pragma once
// While a RefusedThreadStarts lives, every thread the program starts is
// refused as a system out of threads refuses it: std::thread's constructor
// throws std::system_error (resource_unavailable_try_again).

#include <atomic>
#include <memory>
#include <system_error>

#include "base/thread.h"

namespace halvane::testing {

class RefusedThreadStarts {
public:
    RefusedThreadStarts()
        : scope_([count = count_](ThreadBody) -> std::thread {
              count->fetch_add(1);
              throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
          }) {}

    // How many starts were refused so far.
    int refused() const { return count_->load(); }

private:
    std::shared_ptr<std::atomic<int>> count_ = std::make_shared<std::atomic<int>>(0);
    thread_start::CreatorScope scope_;
};

}  // namespace halvane::testing
