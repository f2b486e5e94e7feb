#include "lib/sys/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

namespace sys {
namespace {
namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("sys-files-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(FilesTest, WriteThenReadBack) {
    const fs::path target = dir_ / "a.txt";
    ASSERT_TRUE(write_file_atomic(target, "first"));
    ASSERT_TRUE(write_file_atomic(target, "second\r\n"));
    EXPECT_EQ(read_file(target).value(), "second\r\n");
    EXPECT_FALSE(fs::exists(dir_ / ".a.txt.tmp"));
}

TEST_F(FilesTest, ModeIsHonouredEvenOverAStaleTemporaryFile) {
    const fs::path target = dir_ / "cli.toml";
    ASSERT_TRUE(write_file_atomic(dir_ / ".cli.toml.tmp", "stale", 0666));
    ASSERT_TRUE(write_file_atomic(target, "token = \"x\"\n", 0600));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FilesTest, FailuresLeaveTheTargetAlone) {
    EXPECT_EQ(temp_path_for("x/y/game.toml"), fs::path("x/y/.game.toml.tmp"));
    auto missing = read_file(dir_ / "nope");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().to_string(), "No such file or directory");
    auto bad = write_file_atomic(dir_ / "no-such-folder" / "f", "x");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().to_string().find("creating"), std::string::npos);
    EXPECT_FALSE(read_file(dir_));
}

TEST_F(FilesTest, DirectWritesTruncateOrKeep) {
    const fs::path target = dir_ / "settings.json";
    EXPECT_EQ(write_file_direct(target, "first", Existing::Keep).value(), true);
    EXPECT_EQ(write_file_direct(target, "second", Existing::Keep).value(), false);
    EXPECT_EQ(read_file(target).value(), "first");
    EXPECT_EQ(write_file_direct(target, "2", Existing::Truncate).value(), true);
    EXPECT_EQ(read_file(target).value(), "2");
    EXPECT_FALSE(write_file_direct(dir_ / "missing" / "x", "x", Existing::Truncate));
}

}  // namespace
}  // namespace sys
