// Whole files and text assets: only regular files of a bounded size are read.
#include "platform/io/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/platform/io/temp_dir.h"

namespace mirlobo {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteBytes;

struct Refused {
    const char* name;
    // The parameters are built before any test has made its folder, so the path can only be
    // completed inside the test.
    std::string path;  // "@" stands for the temporary folder
    const char* why;
};

class ReadFileRefusesTest : public ::testing::TestWithParam<Refused> {};

TEST_P(ReadFileRefusesTest, WhatIsNotARegularFile) {
    TempDir dir;
    fs::create_directory(dir / "Levels");
    std::string path = GetParam().path;
    // Only the "@" is replaced: "@/Levels" becomes the temporary folder followed by "/Levels",
    // while "/dev/zero" is used unchanged.
    if (path.starts_with("@")) path = dir.path().string() + path.substr(1);
    std::string why;
    // A directory used to read as an empty text, /dev/zero until memory ran out.
    EXPECT_FALSE(Resources::ReadFile(path, &why).has_value());
    EXPECT_EQ(why, GetParam().why);
    // CheckFile has to refuse the same paths as ReadFile, so the two must be kept in step.
    EXPECT_FALSE(Resources::CheckFile(path, Resources::kMaxTextBytes));
}

// The last argument makes each case's name part of the test name, so names must be unique and
// limited to characters that googletest accepts, without spaces.
INSTANTIATE_TEST_SUITE_P(
    Resources, ReadFileRefusesTest,
    ::testing::Values(Refused{"Directory", "@/Levels", "a directory, not a regular file"},
                      Refused{"DevZero", "/dev/zero", "not a regular file"},
                      Refused{"DevNull", "/dev/null", "not a regular file"},
                      Refused{"Missing", "@/none.txt", "no such file"}),
    [](const ::testing::TestParamInfo<Refused>& p) { return std::string(p.param.name); });

TEST(Resources, ReadFileReadsRegularFilesAndLinksToThem) {
    TempDir dir;
    // The length is given because the text holds a zero byte: 7 characters up to the newline, the
    // zero and the x make 9. Without it the string would end after 7.
    WriteBytes(dir / "a.txt", std::string("MODE 0\n\0x", 9));
    fs::create_symlink(dir / "a.txt", dir / "link.txt");
    EXPECT_EQ(Resources::ReadFile(dir / "a.txt"), std::string("MODE 0\n\0x", 9));
    EXPECT_EQ(Resources::ReadFile(dir / "link.txt"), std::string("MODE 0\n\0x", 9));
    WriteBytes(dir / "empty.txt", "");
    // An empty file is a success with an empty string, different from the empty optional of a
    // refusal.
    EXPECT_EQ(Resources::ReadFile(dir / "empty.txt"), std::string());
}

TEST(Resources, FilesLargerThanTheirCapAreRefused) {
    TempDir dir;
    WriteBytes(dir / "full.txt", std::string(Resources::kMaxTextBytes, '1'));
    WriteBytes(dir / "over.txt", std::string(Resources::kMaxTextBytes + 1, '1'));
    std::string why;
    // The cap is inclusive: exactly 1048576 bytes are read, and one byte more is refused. The
    // messages spell out both numbers, so a change to kMaxTextBytes must change them too.
    EXPECT_EQ(Resources::ReadFile(dir / "full.txt", &why, Resources::kMaxTextBytes)->size(),
              Resources::kMaxTextBytes);
    EXPECT_FALSE(Resources::ReadFile(dir / "over.txt", &why, Resources::kMaxTextBytes));
    EXPECT_EQ(why, "1048577 bytes, more than the 1048576 allowed");
    EXPECT_TRUE(Resources::ReadFile(dir / "over.txt").has_value());  // the general cap is larger
}

TEST(Resources, LoadTextReadsOnlyRegularLevelTextsOfTextSize) {
    TempDir dir;
    // The asset root is shared by the whole process, so it is put back at the end. The checks are
    // EXPECT and not ASSERT, which would return before that line.
    const fs::path saved = Resources::AssetRoot();
    Resources::SetAssetRoot(dir.path());
    // LoadText adds ".txt" to the name it is given, so this folder is what "Levels/5" finds. The
    // call also creates Levels, which the two writes below need.
    fs::create_directories(dir / "Levels/5.txt");
    WriteBytes(dir / "Levels/6.txt", std::string(Resources::kMaxTextBytes + 1, '1'));
    WriteBytes(dir / "Levels/7.txt", "MODE 0\n");
    std::string why;
    EXPECT_FALSE(Resources::LoadText("Levels/5", &why));
    EXPECT_EQ(why, "a directory, not a regular file");
    EXPECT_FALSE(Resources::LoadText("Levels/6", &why));
    EXPECT_EQ(why, "1048577 bytes, more than the 1048576 allowed");
    EXPECT_EQ(Resources::LoadText("Levels/7"), "MODE 0\n");
    EXPECT_FALSE(Resources::LoadText("Levels/8", &why));
    EXPECT_EQ(why, "no such file");
    Resources::SetAssetRoot(saved);
}

}  // namespace
}  // namespace mirlobo
