// `test` in this process: when it returns, its game server has stopped and its thread is gone.

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "apps/cli/commands/local/starters.h"
#include "apps/cli/commands/local_commands.h"
#include "apps/cli/runtime.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// The threads of this process named `name`.
int threads_named(const std::string& name) {
    int count = 0;
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr) return -1;
    while (const dirent* entry = ::readdir(tasks)) {
        std::string comm;
        std::ifstream(std::string("/proc/self/task/") + entry->d_name + "/comm") >> comm;
        if (comm == name) ++count;
    }
    ::closedir(tasks);
    return count;
}

TEST(TestCommand, ReturnsOnlyOnceItsServerThreadHasEnded) {
    const fs::path dir =
        fs::temp_directory_path() / ("tovlen-test-command-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    StringWriter quiet;
    ASSERT_TRUE(write_starter(dir, "blank", quiet));
    auto runtime = Runtime::build();
    ASSERT_TRUE(runtime);
    StringWriter out;
    CommandContext context{out, **runtime};
    ::testing::internal::CaptureStderr();
    const auto ran = run_local_command(cli::Test{dir}, context);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ran) << err;
    EXPECT_NE(out.text().find("PASS start.luau"), std::string::npos) << out.text();
    EXPECT_EQ(threads_named("tovlen-server"), 0);
    // The stop is the command's own: no Ctrl+C line.
    EXPECT_EQ(err.find("stopping"), std::string::npos) << err;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace cli
