// The folder loader's last step: every package that loads is written as a bundle, checked for
// size and read back.

#include <gtest/gtest.h>

#include <string>

#include "dravo/dravo-package/loader.h"
#include "dravo/dravo-package/tests/game_folder.h"

namespace dravo::package {
namespace {

using testing::TempGame;

TEST(LoaderBundle, PackageThatTravelsLoads) {
    TempGame game;
    game.write("tovlen.toml", testing::good_manifest);
    game.write("server/main.luau", "print('hi')\n");
    game.write("images/box.png", testing::png_bytes(8, 8));
    game.write("sounds/ding.ogg", testing::ogg_bytes());
    auto loaded = load_package_folder(game.path());
    ASSERT_TRUE(loaded) << loaded.error().to_string();
    EXPECT_EQ(loaded->package.scripts.size(), 1u);
    EXPECT_EQ(loaded->package.sounds.size(), 1u);
}

TEST(LoaderBundle, OversizeBundleIsAProblem) {
    TempGame game;
    game.write("tovlen.toml", testing::good_manifest);
    // A script is not an image, so it counts against the 8 MiB besides images.
    game.write("server/big.luau", std::string(8'388'608, 'x'));
    auto loaded = load_package_folder(game.path());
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
