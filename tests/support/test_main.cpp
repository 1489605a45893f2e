#include <gtest/gtest.h>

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
    // Tests read the log through LogCapture; only errors reach the terminal.
    mirlobo::Log::SetMinLevel(mirlobo::LogLevel::Error);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ContextPerTest);
    return RUN_ALL_TESTS();
}
