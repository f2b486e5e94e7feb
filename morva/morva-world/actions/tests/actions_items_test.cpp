// The game's actions at run time with the engine's and blocks' additions, the action bar
// check, items and the package install steps.

#include <gtest/gtest.h>

#include "morva/morva-world/actions/actions.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/install.h"
#include "morva/morva-world/items/items.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/tests/core_world.h"

namespace morva::world {
namespace {

using namespace testing;
using dravo::package::new_action;

// Replaces the whole move list, setting 2 of the player controller. In the cases below, 0 brings
// Sprint, and 1, 2 or 6 brings Crouch. The assertion returns from this helper only, so the calling
// test runs on after a failure.
void set_moves(World& world, std::vector<std::uint16_t> variants) {
    for (BlockConfig& config : world.blocks) {
        if (config.descriptor.name != "player_controller") continue;
        ValueList moves;
        for (auto v : variants) moves.push_back(Value::enumeration(v));
        config.settings[2] = Value::list(std::move(moves));
    }
    // The settings are read once per world, when its block contexts are found.
    ASSERT_TRUE(resolve_block_contexts(world));
}

// Marks a hold action with a star, so that one comparison checks ids, order and `hold` together.
std::vector<std::string> ids(const std::vector<ActionDef>& actions) {
    std::vector<std::string> out;
    for (const auto& a : actions) out.push_back(a.id + (a.hold ? "*" : ""));
    return out;
}

TEST(Actions, MoveActionsAndBlockActions) {
    blocks::BlockDescriptor extra;
    extra.name = "extra";
    // The hook offers a "sprint" of its own without `hold`, so a missing star shows that the
    // block's version got in and not the engine's.
    extra.add_actions = [](World&, std::vector<ActionDef>& list) {
        list.push_back(new_action("sprint"));
        list.push_back(new_action("zap"));
    };
    struct Case {
        std::vector<std::uint16_t> moves;
        std::vector<std::string> game;
        std::vector<std::string> merged;
    };
    // In the first row no move is on, so the block's plain "sprint" is taken. In the second the
    // engine's hold version is there first and the block's is dropped. In the last the game's
    // "crouch" keeps its place and becomes a hold action; listing 6 before 0 does not matter,
    // since "sprint" is appended either way.
    const Case cases[] = {
        {{}, {"boost"}, {"boost", "sprint", "zap"}},
        {{0}, {"boost"}, {"boost", "sprint*", "zap"}},
        {{2}, {}, {"crouch*", "sprint", "zap"}},
        {{6, 0}, {"crouch"}, {"crouch*", "sprint*", "zap"}},
    };
    for (const auto& c : cases) {
        World world = core_world({extra});
        set_moves(world, c.moves);
        std::vector<ActionDef> game;
        for (const auto& id : c.game) game.push_back(new_action(id));
        EXPECT_EQ(ids(add_move_actions(world, game)), c.merged);
    }
}

TEST(Actions, BarCheckWarnsOncePastThirtyTwo) {
    blocks::BlockDescriptor extra;
    extra.name = "extra";
    extra.add_actions = [](World&, std::vector<ActionDef>& list) {
        list.push_back(new_action("zap"));
    };
    World world = core_world({extra});
    // These two moves bring Sprint and Crouch, which with the block's "zap" makes three additions.
    set_moves(world, {0, 1});
    std::vector<ActionDef> game;
    for (int i = 0; i < 29; ++i) game.push_back(new_action(fmt::format("a{}", i)));
    EXPECT_TRUE(check_actions(world, game).empty());  // 29 + 3 = 32
    // Now "a0" to "a29" fill indices 0 to 29, "sprint" and "crouch" take 30 and 31, and "zap"
    // lands on 32, the first index past the bar. Blocks' actions come last, so they are the first
    // to be cut.
    game.push_back(new_action("a29"));
    auto warnings = check_actions(world, game);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].path, "tovlen.toml: actions");
    EXPECT_EQ(warnings[0].message,
              "33 actions with the blocks' own; only the first 32 work, so zap never press: "
              "declare fewer or turn off a block's");
}

TEST(Actions, InstallStoresActionsItemsAndKits) {
    World world = core_world();
    EXPECT_TRUE(game_actions(world).empty());
    // Goes through `world_install` and not the functions themselves, so the test also covers what
    // the install steps are wired to.
    auto install = world_install();
    install.insert_actions(world, {new_action("boost")});
    // The second call replaces the first list, so "boost" is gone, and no engine action is mixed
    // in.
    install.insert_actions(world, {new_action("dash"), new_action("roll")});
    EXPECT_EQ(ids(game_actions(world)), (std::vector<std::string>{"dash", "roll"}));

    auto sword = dravo::package::default_item("sword");
    sword.name = "Blade";
    // The id comes twice and the named item is first: the first entry is expected to win. "bow" is
    // not in the list and is expected to fall back to the default item.
    install.set_items(world, {sword, dravo::package::default_item("sword")});
    EXPECT_EQ(item_info(world, "sword").name, "Blade");
    EXPECT_EQ(item_info(world, "bow"), dravo::package::default_item("bow"));

    // A kit with no hooks filled in still counts as installed.
    install.set_kits(world, {{"rpg", {}}});
    EXPECT_TRUE(has_kit(world, "rpg"));
}

}  // namespace
}  // namespace morva::world
