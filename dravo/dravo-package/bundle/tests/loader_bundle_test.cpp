// The folder loader's last step: every package that loads is written as a bundle, checked for
// size and read back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "dravo/dravo-package/bundle/tests/test_media.h"
#include "dravo/dravo-package/loader.h"
#include "lib/sys/files.h"

namespace dravo::package {
namespace {

namespace fs = std::filesystem;

class LoaderBundle : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/tovlen-loader-bundle-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        write("tovlen.toml", "name = \"Run\"\nengine_api = 1\ntick_hz = 30\nmax_players = 8\n");
    }
    void TearDown() override { fs::remove_all(folder_); }

    void write(const std::string& relative, std::string_view bytes) {
        fs::create_directories((folder_ / relative).parent_path());
        ASSERT_TRUE(sys::write_file_atomic(folder_ / relative, bytes));
    }

    fs::path folder_;
};

TEST_F(LoaderBundle, PackageThatTravelsLoads) {
    write("server/main.luau", "print('hi')\n");
    const auto png = testing::tiny_png(8, 8);
    write("images/box.png", std::string(png.begin(), png.end()));
    const auto ogg = testing::tiny_ogg();
    write("sounds/ding.ogg", std::string(ogg.begin(), ogg.end()));
    auto loaded = load_package_folder(folder_);
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    EXPECT_EQ(loaded->package.scripts.size(), 1u);
    EXPECT_EQ(loaded->package.sounds.size(), 1u);
}

TEST_F(LoaderBundle, OversizeBundleIsAProblem) {
    // A script is not an image, so it counts against the 8 MiB besides images.
    write("server/big.luau", std::string(8'388'608, 'x'));
    auto loaded = load_package_folder(folder_);
    ASSERT_FALSE(loaded);
    ASSERT_EQ(loaded.error().kind, PackageError::Kind::Problems);
    ASSERT_EQ(loaded.error().issues.size(), 1u);
    EXPECT_EQ(loaded.error().issues[0].path, "bundle");
    EXPECT_TRUE(
        loaded.error().issues[0].message.ends_with(" bytes besides its images; at most 8388608"))
        << loaded.error().issues[0].message;
}

}  // namespace
}  // namespace dravo::package
