#include <gtest/gtest.h>

#include "platform/core/log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests read the log through LogCapture; only errors reach the terminal.
    mirlobo::Log::SetMinLevel(mirlobo::LogLevel::Error);
    return RUN_ALL_TESTS();
}
