/*
 * Checks that the settings folder follows XDG_CONFIG_HOME when it is absolute and HOME otherwise,
 * and that the program's folder exists. The environment changes affect the whole process and are
 * not undone afterwards.
 */
#include "lib/sys/paths.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace sys {
namespace {

TEST(Paths, ConfigDirFollowsXdgThenHome) {
    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg-here", 1);
    EXPECT_EQ(tovlen_data_dir().value(), "/tmp/xdg-here/tovlen");
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(app_data_dir().value(), "/home/someone/.config");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(app_data_dir().value(), "/home/someone/.config");
}

TEST(Paths, ExecutableDirHoldsThisTest) {
    auto dir = executable_dir();
    ASSERT_TRUE(dir);
    EXPECT_TRUE(std::filesystem::is_directory(*dir));
}

}  // namespace
}  // namespace sys
