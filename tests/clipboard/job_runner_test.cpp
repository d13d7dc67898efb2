#include "clipboard/job_runner.h"

#include <gtest/gtest.h>

#include "clipboard/clipboard_fakes.h"

namespace halvane::clipboard {
namespace {

using testing::ScriptedClipboard;

// A registration that failed once is asked for again: one failure must not
// break every later copy of the editor until a restart.
TEST(TemplateClipboardRunner, RegistersFormatsAgainWhileTheyAreMissing) {
    ScriptedClipboard clip;
    clip.failing_registrations = 1;
    TemplateClipboardRunner runner(0x8062);
    ASSERT_TRUE(runner.start(clip, TextReadJob{}));
    EXPECT_FALSE(clip.last_job_formats.complete());
    runner.take();
    ASSERT_TRUE(runner.start(clip, TextReadJob{}));
    EXPECT_EQ(clip.last_job_formats.png, ScriptedClipboard::kFormats.png);
    EXPECT_TRUE(clip.last_job_formats.complete());
}

}  // namespace
}  // namespace halvane::clipboard
