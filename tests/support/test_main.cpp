#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/core/context.h"
#include "platform/core/log.h"

namespace {
// Every test runs in a context of its own, made before its fixture and destroyed after it,
// so no state can pass from one test to the next.
class ContextPerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        context_ = std::make_unique<mirlobo::Context>();
        scope_.emplace(*context_);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        scope_.reset();
        context_.reset();
    }
    std::unique_ptr<mirlobo::Context> context_;
    std::optional<mirlobo::ContextScope> scope_;
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The games the tests start with a window write their log to the state folder: that is
    // the build tree's, never the user's (a test that reads a log names a folder of its own).
    setenv("XDG_STATE_HOME", MIRLOBO_BIN_DIR "/test-state", 1);
    // Tests read the log through LogCapture; only errors reach the terminal.
    mirlobo::Log::SetMinLevel(mirlobo::LogLevel::Error);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ContextPerTest);
    return RUN_ALL_TESTS();
}
