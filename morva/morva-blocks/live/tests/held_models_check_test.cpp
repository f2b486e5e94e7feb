// The scene check of the models items and weapons show in a hand: a stock model without a
// "hold:" tag plays no stock clips, one missing from the library shows nothing.
#include <gtest/gtest.h>

#include "morva/morva-blocks/live/tests/save_world.h"
#include "morva/morva-blocks/runtime/scene_blocks_check.h"
#include "morva/morva-world/scene/stock_install.h"

namespace morva::blocks {
namespace {

// Installs a stock library of two models, gives the world four items and compares the full text of
// the issues that `check_scene_blocks` returns. Each item carries its model as an extra `model`
// value, and the check matches that value against the ids and tags of the library.
dravo::package::ItemDef item(std::string id, std::string model) {
    dravo::package::ItemDef out;
    out.id = std::move(id);
    out.extra.push_back({"model", dravo::package::DataValue(std::move(model))});
    return out;
}

TEST(HeldModelsCheck, AModelWithoutAHoldTagOrOutsideTheLibraryWarns) {
    world::World world = testing::save_world("[blocks.stock3d]\nversion = \"1\"\n");
    world::scene::StockLibrary library;
    // `holder` begins like `hold:hand` but has no colon, so `crate` must still count as untagged.
    for (auto [id, tags] :
         {std::pair<const char*, std::vector<std::string>>{"torch", {"light", "hold:hand"}},
          {"crate", {"prop", "holder"}}}) {
        world::scene::StockModel model;
        model.id = id;
        model.tags = tags;
        library.models.push_back(std::move(model));
    }
    world::scene::install_stock_library(world, library);
    world.items = {item("torch", "torch"), item("box", "crate"), item("ghost", "wisp"),
                   item("plain", "")};
    const auto checked = check_scene_blocks(world);
    // Both warnings arrive in the value: an unsuitable model doesn't make the check itself fail.
    ASSERT_TRUE(checked) << checked.error().front().to_string();
    std::vector<std::string> lines;
    for (const auto& issue : *checked) lines.push_back(issue.to_string());
    // Comparing the whole list also shows that `torch` and `plain` add no line, and holds the
    // issues to the order of the items.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "tovlen.toml: item box: model crate isn't a held item (no hold: tag); it "
                         "plays no stock clips",
                         "tovlen.toml: item ghost: model wisp isn't in the stock library; the hand "
                         "shows nothing"}));
}

}  // namespace
}  // namespace morva::blocks
