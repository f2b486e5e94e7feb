// Stock 3D searches through the stock3d block's calls: words, categories, themes, lab entries,
// the 50-entry cap and sizes.

#include "morva/morva-world/scene/stock3d_calls.h"

#include <gtest/gtest.h>

#include "morva/morva-world/scene/stock_resources.h"
#include "dravo/dravo-stock3d/load.h"
#include "dravo/dravo-stock3d/search.h"
#include "morva/morva-world/tests/core_world.h"

namespace morva::world::scene {
namespace {

using namespace world::testing;

using dravo::stock3d::StockCategory;

// The category is a raw number cast to the enum without a range check; 0 is furniture and 3 is
// nature. All models get the size 1, 2, 3, which the size lookup expects back.
StockModel model(std::string id, std::string name, std::uint8_t category,
                 std::vector<std::string> tags = {}) {
    StockModel m;
    m.id = std::move(id);
    m.name = std::move(name);
    m.category = static_cast<StockCategory>(category);
    m.tags = std::move(tags);
    m.size = {1, 2, 3};
    return m;
}

// The result must be a success that holds a list of texts, as nothing is checked here; tests of
// errors read error() instead.
std::vector<std::string> texts(const blocks::BlockCallResult& r) {
    std::vector<std::string> out;
    for (const Value& v : *(*r)->as_list()) out.push_back(*v.as_str());
    return out;
}

TEST(Stock3dCalls, SearchByWordCategoryThemeAndLab) {
    World world = core_world();
    StockLibrary library;
    library.models = {model("oak_chair", "Oak Chair", 0, {"theme:cabin", "seat"}),
                      model("race_car", "Race Car", 1, {"theme:city"}),
                      model("pine_tree", "Pine Tree", 3, {"theme:cabin"}),
                      model("lab_chair", "Lab Chair", 0, {"theme:cabin"})};
    StockMaterial brick{"brick_wall", "Brick", {"theme:city"}};
    library.materials = {brick, StockMaterial{"lab_glow", "Glow", {"theme:neon"}}};
    insert_stock_library(world, library);
    // The world is captured by reference, so the same helper searches the larger library once that
    // has replaced this one.
    auto models = [&](std::string w, std::string c, std::string t) {
        return stock3d_models(world, {S(std::move(w)), S(std::move(c)), S(std::move(t))});
    };
    // An empty search returns the models in library order, without lab_chair: ids that start with
    // lab_ stay out of the results.
    EXPECT_EQ(texts(models("", "", "")),
              (std::vector<std::string>{"oak_chair", "race_car", "pine_tree"}));
    // Words are trimmed and matched without regard to case, so this finds the "cha" in Oak Chair.
    // Lab Chair contains it too and is still left out.
    EXPECT_EQ(texts(models("  CHA ", "", "")), (std::vector<std::string>{"oak_chair"}));
    EXPECT_EQ(texts(models("se", "", "")), (std::vector<std::string>{"oak_chair"}));  // a tag
    EXPECT_EQ(texts(models("oak ch", "furniture", "")), (std::vector<std::string>{"oak_chair"}));
    // Themes are trimmed and compared without case as well, and match the part of a tag after
    // "theme:".
    EXPECT_EQ(texts(models("", "", " Cabin ")),
              (std::vector<std::string>{"oak_chair", "pine_tree"}));
    EXPECT_EQ(texts(models("", "", "   ")).size(), 3u);  // blanks are no theme
    EXPECT_TRUE(texts(models("", "", "space")).empty());
    EXPECT_TRUE(texts(models("xyz", "", "")).empty());
    // An unknown theme just finds nothing, but an unknown category is an error. Case counts here,
    // so "Props" is refused although props exists.
    for (const char* bad : {"toys", "Props"}) {
        EXPECT_EQ(models("", bad, "").error(),
                  fmt::format("stock3d.models: category \"{}\" is not furniture, vehicles, "
                              "buildings, nature or props",
                              bad));
    }
    EXPECT_EQ(texts(stock3d_materials(world, {S("bri"), S("")})),
              (std::vector<std::string>{"brick_wall"}));
    EXPECT_EQ(texts(stock3d_materials(world, {I(3), I(4)})),
              (std::vector<std::string>{"brick_wall"}));  // unusable arguments count as empty
    // Names come without their "theme:" prefix, and neon is missing because only a lab material
    // carries it.
    EXPECT_EQ(texts(stock3d_themes(world, {})), (std::vector<std::string>{"cabin", "city"}));
    // Each entry counts models, then materials: cabin has two models and no material, with
    // lab_chair not counted, and city has one of each.
    EXPECT_EQ(dravo::stock3d::stock_theme_counts(library),
              (std::vector<dravo::stock3d::StockThemeCount>{{"cabin", 2, 0}, {"city", 1, 1}}));

    EXPECT_EQ(*stock3d_size(world, {S("race_car")}), V(1, 2, 3));
    // An unknown or missing id gives a zero size, not an error.
    EXPECT_EQ(*stock3d_size(world, {S("nothing")}), V(0, 0, 0));
    EXPECT_EQ(*stock3d_size(world, {}), V(0, 0, 0));

    StockLibrary big;
    // Each of the 60 models has a theme of its own, so both lists run into the cap of 50.
    // Two-digit numbers make text order equal number order, so the last theme kept is t49.
    for (int i = 0; i < 60; ++i) {
        big.models.push_back(
            model(fmt::format("m{:02}", i), "", 4, {fmt::format("theme:t{:02}", i)}));
    }
    insert_stock_library(world, big);
    EXPECT_EQ(texts(models("", "", "")).size(), 50u);
    auto themes = texts(stock3d_themes(world, {}));
    ASSERT_EQ(themes.size(), 50u);
    EXPECT_EQ(themes.back(), "t49");
    EXPECT_EQ(dravo::stock3d::stock_category_from_name("nature"), StockCategory::nature);
    EXPECT_FALSE(dravo::stock3d::stock_category_from_name("Nature"));
}

}  // namespace
}  // namespace morva::world::scene
