// The folder loader's last step: every package that loads is written as a bundle, checked for
// size and read back.

#include <gtest/gtest.h>

#include <string>

#include "dravo/dravo-package/loader/loader.h"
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

TEST(LoaderBundle, ValuesTheBundleCannotCarryAreWarnings) {
    struct Case {
        const char* rows;  // manifest text after the good manifest
        Issues warnings;
    };
    const Case cases[] = {
        // Values the bundle carries, or that read back as their own default, are kept.
        {"[[items]]\nid = \"potion\"\nkind = \"consumable\"\nheal = 3\n", {}},
        {"[[items]]\nid = \"axe\"\nkind = \"weapon\"\nstats = { atk = 2, hp = 0 }\n"
         "battle = false\n",
         {}},
        {"[[items]]\nid = \"helmet\"\nslot = \"head\"\n",
         {{"tovlen.toml: items[0].slot", "\"head\" is lost in the bundle"}}},
        {"[[items]]\nid = \"sword\"\nslot = \"weapon\"\nstats = { atk = 3, luck = 2 }\n",
         {{"tovlen.toml: items[0].slot", "\"weapon\" is lost in the bundle"},
          {"tovlen.toml: items[0].stats.luck", "2 is lost in the bundle"},
          {"tovlen.toml: items[0].kind", "not set here; reads back as \"weapon\""}}},
        {"[[items]]\nid = \"a\"\n\n[[items]]\nid = \"b\"\nheal = 2.5\nprice = 0.5\n",
         {{"tovlen.toml: items[1].heal", "2.5 reads back as 0"},
          {"tovlen.toml: items[1].price", "0.5 reads back as 0"}}},
    };
    for (const Case& c : cases) {
        TempGame game;
        game.write("tovlen.toml", std::string(testing::good_manifest) + "\n" + c.rows);
        auto loaded = load_package_folder(game.path());
        ASSERT_TRUE(loaded) << c.rows << loaded.error().to_string();
        EXPECT_EQ(loaded->warnings, c.warnings)
            << c.rows << PackageError::problems(loaded->warnings).to_string();
    }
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
