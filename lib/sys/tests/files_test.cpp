/*
 * Checks the file helpers against a real folder: atomic writes through a temporary file, direct
 * writes, and reads limited to regular files of a bounded size. Each test works in its own folder,
 * named by process id and test name, which is emptied before and removed after, so that runs side
 * by side do not meet. Several cases first put something awkward at the temporary path or at the
 * target, then look at both the returned result and what is left on disk.
 */
#include "lib/sys/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sys {
namespace {
namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("sys-files-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that was killed before TearDown() may have left a
        // folder of the same name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(FilesTest, WriteThenReadBack) {
    const fs::path target = dir_ / "a.txt";
    ASSERT_TRUE(write_file_atomic(target, "first"));
    // The carriage return shows that bytes pass through both ways with no line-end translation.
    ASSERT_TRUE(write_file_atomic(target, "second\r\n"));
    EXPECT_EQ(read_file(target).value(), "second\r\n");
    EXPECT_FALSE(fs::exists(dir_ / ".a.txt.tmp"));
}

TEST_F(FilesTest, WriteThroughAGivenTemporaryFile) {
    fs::create_directories(dir_ / "server");
    const fs::path target = dir_ / "server" / "main.luau";
    const fs::path temp = dir_ / ".server-main.luau.tmp";
    // The temporary file lies outside the target's folder but on the same file system, which a
    // rename needs.
    ASSERT_TRUE(write_file_atomic_via(target, temp, "print(1)"));
    EXPECT_EQ(read_file(target).value(), "print(1)");
    EXPECT_FALSE(fs::exists(temp));
    // A failed rename (onto a folder) leaves the target alone and removes the temporary file.
    fs::create_directories(dir_ / "server" / "folder.luau" / "x");
    EXPECT_FALSE(write_file_atomic_via(dir_ / "server" / "folder.luau", temp, "x"));
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(FilesTest, ModeIsHonouredEvenOverAStaleTemporaryFile) {
    const fs::path target = dir_ / "cli.toml";
    // This leaves a file at exactly the temporary name the next write uses, with a wider mode.
    // Were it reused as it is, the rename would carry that mode over to the target.
    ASSERT_TRUE(write_file_atomic(dir_ / ".cli.toml.tmp", "stale", 0666));
    ASSERT_TRUE(write_file_atomic(target, "token = \"x\"\n", 0600));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FilesTest, WhatLiesInPlaceOfTheTemporaryFileIsNeverWrittenThrough) {
    const fs::path target = dir_ / "game.toml";
    ASSERT_TRUE(write_file_atomic(dir_ / "elsewhere", "kept"));
    // A write that followed this link would change "elsewhere", so its content is checked as well
    // as the target's.
    fs::create_symlink(dir_ / "elsewhere", temp_path_for(target));
    ASSERT_TRUE(write_file_atomic(target, "new"));
    EXPECT_EQ(read_file(target).value(), "new");
    EXPECT_EQ(read_file(dir_ / "elsewhere").value(), "kept");
    // The name is free again because the write before renamed its temporary file away. Opening a
    // FIFO for writing blocks until a reader comes, so a write that opened it that way would hang
    // here.
    ASSERT_EQ(::mkfifo(temp_path_for(target).c_str(), 0600), 0);
    ASSERT_TRUE(write_file_atomic(target, "newer"));
    EXPECT_EQ(read_file(target).value(), "newer");
    // A folder there cannot be replaced: the write fails, and does not wait.
    fs::create_directories(temp_path_for(target) / "inner");
    auto blocked = write_file_atomic(target, "newest");
    ASSERT_FALSE(blocked);
    EXPECT_NE(blocked.error().to_string().find("creating"), std::string::npos);
    EXPECT_EQ(read_file(target).value(), "newer");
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

TEST_F(FilesTest, ReadsOnlyRegularFilesUpToTheLimit) {
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    // The link leads to a device that never ends; the refusal has to go by what the link points
    // to, not by the link.
    fs::create_symlink("/dev/zero", dir_ / "zero");
    ASSERT_TRUE(write_file_atomic(dir_ / "ten", "0123456789"));
    struct Case {
        fs::path path;
        std::uint64_t limit;
        const char* error;  // nullptr: reads
    };
    // The two "ten" rows pin the limit as inclusive: 10 bytes are refused at 9 and read at 10.
    const Case cases[] = {
        {dir_ / "pipe", default_read_limit, "not a regular file"},
        {"/dev/zero", default_read_limit, "not a regular file"},
        {dir_ / "zero", default_read_limit, "not a regular file"},
        {dir_, default_read_limit, "is a folder"},
        {dir_ / "ten", 9, "10 bytes; at most 9 are read"},
        {dir_ / "ten", 10, nullptr},
    };
    for (const Case& c : cases) {
        auto read = read_file(c.path, c.limit);
        if (c.error == nullptr) {
            EXPECT_EQ(read.value_or("?"), "0123456789") << c.path;
        } else {
            ASSERT_FALSE(read) << c.path;
            EXPECT_EQ(read.error().to_string(), c.error) << c.path;
        }
    }
}

TEST_F(FilesTest, OverlappingWritesOfOneFilePublishWholeVersions) {
    const fs::path target = dir_ / "game.toml";
    // Versions of different lengths, so that a mix of two shows in the length or the bytes.
    const std::string versions[] = {std::string(200000, 'a'), std::string(70000, 'b')};
    // The target exists before any thread starts, so a failed read in the loop means that a write
    // made it vanish.
    ASSERT_TRUE(write_file_atomic(target, versions[0]));
    std::mutex bad_mutex;
    std::vector<std::string> bad;
    const auto note = [&](std::string what) {
        const std::lock_guard lock(bad_mutex);
        bad.push_back(std::move(what));
    };
    std::vector<std::thread> writers;
    for (const std::string& version : versions) {
        writers.emplace_back([&, version] {
            // Two threads with 100 rounds each make 200 writes that share one target and so one
            // temporary name. Every read must give exactly 200000 or 70000 equal bytes, whichever
            // thread wrote last.
            for (int i = 0; i < 100; ++i) {
                if (!write_file_atomic(target, version)) note("write failed");
                auto back = read_file(target);
                if (!back || (*back != versions[0] && *back != versions[1])) {
                    note(back ? std::to_string(back->size()) + " mixed bytes" : "gone");
                }
            }
        });
    }
    for (auto& writer : writers) writer.join();
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(bad.empty()) << bad.front();
    EXPECT_FALSE(fs::exists(temp_path_for(target)));
}

TEST_F(FilesTest, DirectWritesTruncateOrKeep) {
    const fs::path target = dir_ / "settings.json";
    EXPECT_EQ(write_file_direct(target, "first", Existing::Keep).value(), true);
    // Keeping an existing file is a success with the value false; an error is kept for writes that
    // could not be done, as in the missing folder below.
    EXPECT_EQ(write_file_direct(target, "second", Existing::Keep).value(), false);
    EXPECT_EQ(read_file(target).value(), "first");
    EXPECT_EQ(write_file_direct(target, "2", Existing::Truncate).value(), true);
    EXPECT_EQ(read_file(target).value(), "2");
    EXPECT_FALSE(write_file_direct(dir_ / "missing" / "x", "x", Existing::Truncate));
}

}  // namespace
}  // namespace sys
