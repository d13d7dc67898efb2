#pragma once
// Stopping the program on an internal error that leaves no way to draw.

#include <string_view>

namespace halvane::render {

// Stops the program through the internal-error hook: the user sees only its
// one line; `message` names the cause. Never returns.
[[noreturn]] void fatal(std::string_view message);

// Exclusive use of a piece of shared scratch state for one operation. Taking
// it while it is already taken is a program error and stops the program.
class ExclusiveUse {
public:
    ExclusiveUse(bool& flag, std::string_view what) : flag_(flag) {
        if (flag_) fatal_reentry(what);
        flag_ = true;
    }
    ~ExclusiveUse() { flag_ = false; }
    ExclusiveUse(const ExclusiveUse&) = delete;
    ExclusiveUse& operator=(const ExclusiveUse&) = delete;

private:
    [[noreturn]] static void fatal_reentry(std::string_view what);
    bool& flag_;
};

}  // namespace halvane::render
