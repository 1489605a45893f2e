// The version: tools/version.cmake's rules on throwaway git repositories (the release tag, commits
// past it, no tag, no git checkout), the game's --version, and the places that name the version
// (VERSION, CHANGELOG.md, the AppStream release list, the package's changelog) agreeing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "support/child_program.h"

namespace {

namespace fs = std::filesystem;
using mirlobo::testing::RunShell;

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

// What tools/version.cmake says of a source tree, without its line end.
std::string VersionOf(const fs::path& tree) {
    const auto r = RunShell(std::string("'") + MIRLOBO_CMAKE_COMMAND + "' -DSOURCE_DIR=" + Quoted(tree) +
                            " -P '" + MIRLOBO_SOURCE_DIR "/tools/version.cmake' 2>&1");
    std::string out = r.out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return r.status == 0 ? out : "failed (" + std::to_string(r.status) + "): " + out;
}

bool HaveGit() {
    return RunShell("git --version >/dev/null 2>&1").status == 0;
}

// A throwaway repository with a VERSION file, its commits and tags made by git itself.
class VersionRepo : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("mirlobo-version-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(dir_ / "VERSION") << "0.9.0\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs a git command in the repository (fixed author and dates: the same every run).
    void Git(const std::string& args) {
        const auto r = RunShell("cd " + Quoted(dir_) +
                                " && GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@example.org GIT_COMMITTER_NAME=t "
                                "GIT_COMMITTER_EMAIL=t@example.org GIT_AUTHOR_DATE=2027-01-01T00:00:00Z "
                                "GIT_COMMITTER_DATE=2027-01-01T00:00:00Z git -c init.defaultBranch=main " +
                                args + " 2>&1");
        ASSERT_EQ(r.status, 0) << "git " << args << ": " << r.out;
    }
    void Commit(const std::string& message) {
        std::ofstream(dir_ / "file.txt", std::ios::app) << message << "\n";
        Git("add file.txt VERSION");
        Git("commit -q -m '" + message + "'");
    }
    std::string Head() {
        auto r = RunShell("git -C " + Quoted(dir_) + " rev-parse --short=7 HEAD");
        r.out.pop_back();
        return r.out;
    }

    fs::path dir_;
};

TEST_F(VersionRepo, TagCommitsPastItAndTheFallback) {
    if (!HaveGit()) GTEST_SKIP() << "no git";
    // Not a git checkout at all: the VERSION file.
    EXPECT_EQ(VersionOf(dir_), "0.9.0");
    Git("init -q");
    Commit("first");
    // A checkout without a release tag: the VERSION file.
    EXPECT_EQ(VersionOf(dir_), "0.9.0");
    Git("tag -a v1.2.3 -m 'release 1.2.3'");
    EXPECT_EQ(VersionOf(dir_), "1.2.3");
    Commit("second");
    Commit("third");
    EXPECT_EQ(VersionOf(dir_), "1.2.3+git2." + Head());
    // A tag that is not X.Y.Z (a release candidate) is passed over for the release before it.
    Git("tag -a v1.3.0-rc1 -m 'candidate'");
    EXPECT_EQ(VersionOf(dir_), "1.2.3+git2." + Head());
    // A lightweight tag counts as well; the nearest release wins.
    Git("tag v1.3.0");
    EXPECT_EQ(VersionOf(dir_), "1.3.0");
}

TEST_F(VersionRepo, VersionFileMustHoldANumber) {
    std::ofstream(dir_ / "VERSION") << "one point oh\n";
    EXPECT_NE(VersionOf(dir_).find("VERSION: line 1 must be a version X.Y.Z"), std::string::npos)
        << VersionOf(dir_);
}

// The game says the version of the tree it was built from (a stale configure would not).
TEST(Version, GamePrintsTheTreesVersion) {
    const std::string version = VersionOf(MIRLOBO_SOURCE_DIR);
    ASSERT_TRUE(std::regex_match(version, std::regex(R"([0-9]+\.[0-9]+\.[0-9]+(\+git[0-9]+\.[0-9a-f]+)?)")))
        << version;
    EXPECT_EQ(version, MIRLOBO_BUILD_VERSION) << "the build tree is configured for another version";
    const auto r = mirlobo::testing::RunGame("--version");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "mirlobo " + version + "\n");
}

// VERSION, the newest section of CHANGELOG.md and the newest AppStream release are one version,
// and the package's changelog starts with the build's version.
TEST(Version, ChangelogAndReleasesNameTheVersion) {
    std::string number = ReadText(MIRLOBO_SOURCE_DIR "/VERSION");
    number = number.substr(0, number.find('\n'));
    std::smatch m;
    const std::string changelog = ReadText(MIRLOBO_SOURCE_DIR "/CHANGELOG.md");
    ASSERT_TRUE(std::regex_search(changelog, m, std::regex(R"(\n## ([0-9.]+) - (\d{4}-\d\d-\d\d)\n)")));
    EXPECT_EQ(m[1].str(), number) << "CHANGELOG.md's newest section is not VERSION's";
    const std::string date = m[2].str();
    const std::string metainfo = ReadText(MIRLOBO_SOURCE_DIR "/packaging/org.mirlobo.Mirlobo.metainfo.xml");
    ASSERT_TRUE(
        std::regex_search(metainfo, m, std::regex(R"re(<release version="([^"]+)" date="([^"]+)")re")));
    EXPECT_EQ(m[1].str(), number) << "the AppStream file's newest release is not VERSION's";
    EXPECT_EQ(m[2].str(), date);
    const std::string debian = ReadText(MIRLOBO_BIN_DIR "/debian/changelog.gz.txt");
    EXPECT_EQ(
        debian.substr(0, debian.find('\n')).find(std::string("mirlobo (") + MIRLOBO_BUILD_VERSION + ") "), 0u)
        << debian.substr(0, 200);
}

}  // namespace
