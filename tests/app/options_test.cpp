#include "app/options.h"

#include <gtest/gtest.h>

namespace mirlobo {
namespace {

TEST(Options, WindowSizeOutOfRangeNamesTheRange) {
    std::string error;
    for (const char* bad : {"89x160", "90x159", "16385x960", "540", "540x", "x960", "-540x960"}) {
        EXPECT_FALSE(ParseOptions({"--window", bad}, error)) << bad;
        EXPECT_NE(error.find("90x160 to 16384x16384"), std::string::npos) << bad << ": " << error;
    }
    for (const char* good : {"90x160", "16384x16384", "1280x720"}) {
        EXPECT_TRUE(ParseOptions({"--window", good}, error)) << good << ": " << error;
    }
}

// Only a headless run is mixed into a file: the window plays its sound.
TEST(Options, AudioDumpTakesAFileAndAHeadlessRun) {
    std::string error;
    const auto o = ParseOptions({"--headless", "--audio-dump", "mix.wav"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->audioDump, "mix.wav");
    EXPECT_FALSE(ParseOptions({"--audio-dump", "mix.wav"}, error));
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    EXPECT_FALSE(ParseOptions({"--headless", "--audio-dump"}, error));
    EXPECT_NE(UsageText().find("--audio-dump FILE.wav"), std::string::npos);
}

TEST(Options, HelpListsEveryDeveloperKey) {
    const std::string usage = UsageText();
    const auto dev = usage.find("--dev");
    ASSERT_NE(dev, std::string::npos);
    const std::string text = usage.substr(dev, usage.find("\n  --", dev + 1) - dev);
    for (const char* key : {"U ", "F5 ", "F6 ", "F7 "}) EXPECT_NE(text.find(key), std::string::npos) << key;
}

}  // namespace
}  // namespace mirlobo
