// Destroying entities (hooks first, every index cleared, players refused, re-entrant destroys)
// and the scene-folder lookups.

#include "morva/morva-world/entities/destroy.h"

#include <gtest/gtest.h>

#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/tests/core_world.h"

namespace morva::world {
namespace {

using namespace testing;

// Registers a kind with no fields and no operations of its own, so the world's pools hold it. The
// dereference takes for granted that registration succeeds.
KindIndex bag_kind(World& world, std::string name) {
    return *register_component(world.registry, ComponentDef{name, {}, true, std::nullopt},
                               std::nullopt);
}

TEST(Destroy, RefusalsChangeNothingAndRunNoHook) {
    std::vector<std::string> log;
    World world = core_world({recording_block("a", log)});
    auto [key, player] = *join_player_entity(world, "Ann");
    auto missing = destroy_entity(world, 17);
    EXPECT_EQ(missing.error().message(), "entity 17 does not exist");
    auto refused = destroy_entity(world, player);
    EXPECT_EQ(refused.error().message(), "cannot destroy a player; players leave by disconnecting");
    // Both refusals, for an id that is not live and for a player, came before the hook of block
    // `a` could log.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(entity_exists(world, player));

    leave_player(world, key);
    EXPECT_FALSE(entity_exists(world, player));
    // Once the player has left, the same id gets the missing-entity message: the player refusal
    // covers live players only.
    EXPECT_EQ(destroy_entity(world, player).error().message(),
              fmt::format("entity {} does not exist", player));
}

TEST(Destroy, HooksSeeTheEntityThenEveryIndexForgetsIt) {
    std::vector<std::string> log;
    World world = core_world({recording_block("a", log), recording_block("b", log)});
    KindIndex k1 = bag_kind(world, "K1"), k2 = bag_kind(world, "K2");
    for (ScriptId id : {1u, 2u}) {
        spawn(world, id);
        set_component(world, id, k1, {});
        set_component(world, id, k2, {});
    }
    // Entity 1 has two prompts with another entity's between them, so removing just the first
    // match would leave `z` behind.
    world.interaction_prompts = {{1, "x"}, {2, "y"}, {1, "z"}};

    ASSERT_TRUE(destroy_entity(world, 1));
    // The entries follow block order, and entity 1 counts as live in both because its removal
    // waits until the hooks have run.
    EXPECT_EQ(log, (std::vector<std::string>{"a destroyed 1 live", "b destroyed 1 live"}));
    EXPECT_FALSE(entity_exists(world, 1));
    EXPECT_EQ(world.entity_ids.size(), 1u);
    EXPECT_EQ(world.store.entity_count(), 1u);
    for (KindIndex k : {k1, k2}) {
        const KindIndex one[] = {k};
        EXPECT_EQ(query_ids(world, one), (std::vector<ScriptId>{2}));
    }
    EXPECT_EQ(world.interaction_prompts, (std::vector<std::pair<ScriptId, std::string>>{{2, "y"}}));
}

TEST(Destroy, AHookThatDestroysAgainIsHarmless) {
    World world = core_world();
    int calls = 0;
    blocks::BlockDescriptor again;
    again.name = "again";
    // Destroying 1 calls the hook, whose nested destroy of 1 succeeds without a second hook run or
    // a removal. It then destroys 2, whose own hook run finds 2 still live and makes two more
    // nested calls on it, both without effect.
    again.on_entity_destroyed = [&calls](World& w, ScriptId id) {
        ++calls;
        EXPECT_TRUE(destroy_entity(w, id));  // nested: nothing happens
        EXPECT_TRUE(entity_exists(w, id));
        if (entity_exists(w, 2)) {
            EXPECT_TRUE(destroy_entity(w, 2));  // another entity: destroyed
        }
    };
    world.blocks.push_back(block_config_defaults(std::move(again)));
    spawn(world, 1);
    spawn(world, 2);
    ASSERT_TRUE(destroy_entity(world, 1));
    EXPECT_EQ(calls, 2);  // once for 1, once for 2 inside it
    EXPECT_TRUE(world.script_ids.empty());
    // The marks of destruction in progress must be gone at the end, for the nested calls as well
    // as the outer one.
    EXPECT_TRUE(world.being_destroyed.empty());
}

TEST(Folders, LookupsFollowTheMarkers) {
    World world;
    const std::pair<ScriptId, const char*> folders[] = {{1, "a/b"}, {2, "a/b/c"}, {3, "a/bc"},
                                                        {4, ""},    {5, "/x"},    {6, "a"}};
    for (auto [id, path] : folders) {
        spawn(world, id);
        world.store.insert(*entity_by_id(world, id), SceneFolder{path});
    }
    spawn(world, 7);
    world.store.insert(*entity_by_id(world, 2), Disabled{});

    // A folder matches itself and paths that continue with a slash: `a/b` takes in `a/b/c` but not
    // `a/bc`. By the same rule the empty folder matches the empty path and `/x`, not every folder.
    const std::pair<const char*, std::vector<ScriptId>> cases[] = {
        {"a/b", {1, 2}}, {"a", {1, 2, 3, 6}}, {"", {4, 5}}, {"a/b/c", {2}}, {"b", {}}};
    for (const auto& [folder, ids] : cases) EXPECT_EQ(ids_in_folder(world, folder), ids) << folder;
    EXPECT_EQ(folder_of(world, 3), "a/bc");
    EXPECT_FALSE(folder_of(world, 7));
    EXPECT_FALSE(folder_of(world, 99));
    EXPECT_TRUE(is_disabled(world, 2));
    EXPECT_FALSE(is_disabled(world, 1));
    EXPECT_FALSE(is_disabled(world, 99));
}

}  // namespace
}  // namespace morva::world
