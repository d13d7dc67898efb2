#pragma once
// Running the companion program on Windows.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "media/companion.h"

namespace halvane::media {

struct CompanionRunLimits {
    double timeout_seconds = 5;         // then the child is ended: a failed run
    std::size_t max_output = 64 * 1024;  // bytes of standard output kept
};

// Runs the program (UTF-8 path; see companion_program) with the arguments,
// without a console window, with empty standard input and both outputs
// captured. The standard output when it exited with code 0; nothing when it
// could not start, exited otherwise or ran past the time-out.
std::optional<std::string> run_companion(const std::string& program,
                                         const std::vector<std::string>& args,
                                         const CompanionRunLimits& limits = {});

// The program's location under the current LOCALAPPDATA.
CompanionProgram find_companion_program();

// Runs the companion program found anew on every run.
std::shared_ptr<CompanionRunner> make_companion_runner();

}  // namespace halvane::media
