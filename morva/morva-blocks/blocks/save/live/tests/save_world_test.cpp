// The world save over real worlds: what a snapshot holds, and a restore into a freshly built
// scene (repeated names paired in scene order, new ids for pieces and the references that
// follow them, scene entities no longer saved, destroys, faults and an incomplete restore).

#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/save/live/world_save.h"
#include "morva/morva-blocks/live/tests/save_world.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {
namespace {

using namespace testing::values;
using testing::join;
using testing::save_section;
using testing::save_world;


// Two gates and a crate that the scene saves, a lamp it does not.
const std::string scene = R"({"entities": [
    {"id": "gate", "components": {"Saved": {}, "Transform": {"position": [1, 0, 0]}}},
    {"id": "gate", "components": {"Saved": {}, "Transform": {"position": [2, 0, 0]}}},
    {"id": "crate", "components": {"Saved": {}, "Transform": {"position": [3, 0, 0]}}},
    {"id": "lamp", "components": {"Transform": {"position": [4, 0, 0]}}}
]})";

struct Worlds {
    world::KindIndex link = 0;
    world::KindIndex saved = 0;
    world::KindIndex transform = 0;
};

// Registers the script kind `Link` (one entity field) and gives the kinds the tests use.
Worlds kinds_of(world::World& world) {
    Worlds k;
    auto link = world::register_component(
        world.registry,
        {"Link", {schema::field("to", schema::FieldType::entity(), E(std::nullopt))}, false, {}},
        std::nullopt);
    k.link = link ? *link : *world::component_by_name(world.registry, "Link");
    k.saved = *world::component_by_name(world.registry, "Saved");
    k.transform = *world::component_by_name(world.registry, "Transform");
    return k;
}

float x_of(const world::World& world, ScriptId id, world::KindIndex transform) {
    auto values = world::get_component(world, id, transform);
    return values ? values->at(0).as_vec3()->x : -1;
}

// The keys the scripts wrote while the world was built stay unless the save holds the same key.
TEST(WorldSave, KeysWrittenWhileLoadingStayBesideTheSavedOnes) {
    world::World world = save_world(save_section(), scene);
    ASSERT_TRUE(set_world_key(world, "best", I(0)));    // a default, before the save is read
    ASSERT_TRUE(set_world_key(world, "opened", I(1)));  // a key the save does not have
    WorldSave save;
    save.keys = {{"best", I(7)}, {"sky.day", I(4)}};
    EXPECT_EQ(restore_world_save(world, save), std::vector<std::string>{});
    EXPECT_EQ(world_key(world, "best"), I(7));
    EXPECT_EQ(world_key(world, "sky.day"), I(4));
    EXPECT_EQ(world_key(world, "opened"), I(1));
    // The keys come out in key order with the next snapshot.
    const auto taken = snapshot_world_save(world);
    ASSERT_TRUE(taken);
    std::vector<std::string> names;
    for (const auto& [key, value] : taken->keys) names.push_back(key);
    EXPECT_EQ(names, (std::vector<std::string>{"best", "opened", "sky.day"}));
}

TEST(WorldSave, SnapshotAndRestoreOnAFreshScene) {
    world::World world = save_world(save_section(), scene);
    const Worlds k = kinds_of(world);
    ASSERT_TRUE(set_world_key(world, "sky.day", I(4)));
    // A piece placed in play, a player holding `Saved`, and references to both.
    world.next_id = 57;
    const ScriptId piece = *world::spawn_entity(
        world, {{k.saved, {}}, {k.transform, {Value::vec3(9, 0, 0), Value::number(0),
                                              Value::rotation(0, 0, 0, 1)}}});
    ASSERT_EQ(piece, 57u);
    const ScriptId ann = join(world, "Ann");
    world::set_component(world, ann, k.saved, {});
    world::set_component(world, 1, k.link, {E(piece)});
    world::set_component(world, 2, k.link, {E(ann)});
    world::set_component(world, 2, k.transform,
                         {Value::vec3(20, 0, 0), Value::number(0), Value::rotation(0, 0, 0, 1)});

    const WorldSave save = *snapshot_world_save(world);
    EXPECT_EQ(save.keys, (morva::saves::SavedKeys{{"sky.day", I(4)}}));
    std::vector<ScriptId> ids;
    for (const auto& e : save.entities) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<ScriptId>{1, 2, 3, 57}));
    EXPECT_EQ(save.entities[0].scene_id, "gate");
    EXPECT_EQ(save.entities[3].scene_id, std::nullopt);
    EXPECT_TRUE(take_save_notices(world).empty());

    // The fresh world: the crate is no longer saved, and an extra saved entity is not in the
    // save.
    std::string next_scene = scene;
    next_scene.replace(next_scene.find("\"crate\", \"components\": {\"Saved\": {}, "),
                       std::string("\"crate\", \"components\": {\"Saved\": {}, ").size(),
                       "\"crate\", \"components\": {");
    next_scene.replace(next_scene.rfind("]"), 1,
                       R"(, {"id": "old", "components": {"Saved": {}}}])");
    world::World fresh = save_world(save_section(), next_scene);
    const Worlds f = kinds_of(fresh);
    const ScriptId bo = join(fresh, "Bo");
    fresh.next_id = 100;
    world::set_component(fresh, bo, f.saved, {});

    EXPECT_EQ(restore_world_save(fresh, save),
              std::vector<std::string>{"save: entity 3 (\"crate\"): the scene no longer saves it; "
                                       "it is left as the scene has it"});
    EXPECT_EQ(world_key(fresh, "sky.day"), I(4));
    // The gates keep their scene places, in scene order, and take the saved values.
    EXPECT_EQ(x_of(fresh, 1, f.transform), 1);
    EXPECT_EQ(x_of(fresh, 2, f.transform), 20);
    EXPECT_EQ(x_of(fresh, 3, f.transform), 3);
    // The piece comes back under a new id; the reference to it follows, the one to a player is
    // emptied.
    const auto link = world::get_component(fresh, 1, f.link);
    ASSERT_TRUE(link);
    const ScriptId moved = *link->at(0).as_entity()->id;
    EXPECT_NE(moved, 57u);
    EXPECT_EQ(x_of(fresh, moved, f.transform), 9);
    EXPECT_EQ(world::get_component(fresh, 2, f.link), (ValueList{E(std::nullopt)}));
    // The extra saved entity is gone; the standing player is neither saved nor destroyed.
    EXPECT_FALSE(world::entity_by_name(fresh, "old"));
    EXPECT_TRUE(world::entity_exists(fresh, bo));
    EXPECT_FALSE(save_store(fresh)->restore_incomplete);
}

TEST(WorldSave, FaultsOfARestore) {
    world::World world = save_world(save_section(), scene);
    kinds_of(world);
    WorldSave save;
    save.entities.push_back({1, "gate", {{"Nothing", {}}, {"Player", {{"name", S("Ann")}}}}});
    const std::vector<std::string> messages = restore_world_save(world, save);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "save: entity 1: no component Nothing");
    EXPECT_TRUE(messages[1].starts_with("save: entity 1: Player: ")) << messages[1];
    // The gate that the save lacks and the crate are gone; the lamp was never saved.
    EXPECT_TRUE(world::entity_exists(world, 1));
    EXPECT_FALSE(world::entity_exists(world, 2));
    EXPECT_FALSE(world::entity_exists(world, 3));
    EXPECT_TRUE(world::entity_exists(world, 4));
}

TEST(WorldSave, AnIncompleteRestoreHoldsTheWorldSaveBack) {
    world::World world = save_world(save_section());
    // Fill the world to one below its entity limit: one saved piece fits, two do not.
    while (world.script_ids.size() + 1 < world::live_entity_limit) {
        ASSERT_TRUE(world::spawn_entity(world, {}));
    }
    WorldSave save;
    for (ScriptId id : {7u, 8u, 9u}) save.entities.push_back({id, std::nullopt, {{"Saved", {}}}});
    EXPECT_EQ(restore_world_save(world, save),
              (std::vector<std::string>{
                  "save: entity 8 could not be respawned", "save: entity 9 could not be respawned",
                  "save: the restore is incomplete (1 of 3 entities); this server won't "
                  "overwrite the world save"}));
    EXPECT_TRUE(save_store(world)->restore_incomplete);
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(snapshot_world_save(world));
        EXPECT_EQ(take_save_notices(world),
                  std::vector<std::string>{"error: the world save was not written: the world "
                                           "save was not restored whole at start, so the stored "
                                           "one is kept"});
    }
}

TEST(WorldSave, AtMost2048EntitiesAndTheRestAreNamed) {
    world::World world = save_world(save_section());
    const Worlds k = kinds_of(world);
    std::vector<ScriptId> ids;
    for (int i = 0; i < 2100; ++i) ids.push_back(*world::spawn_entity(world, {{k.saved, {}}}));
    const WorldSave save = *snapshot_world_save(world);
    ASSERT_EQ(save.entities.size(), 2048u);
    EXPECT_EQ(save.entities.back().id, ids[2047]);
    const auto notices = take_save_notices(world);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].starts_with(
        "warning: save: the world save holds at most 2048 entities; left out: entity " +
        std::to_string(ids[2048]) + ", entity " + std::to_string(ids[2049]) + ", "))
        << notices[0];
    EXPECT_TRUE(notices[0].ends_with(" and 36 more"));
    // Each snapshot names them again.
    snapshot_world_save(world);
    EXPECT_EQ(take_save_notices(world), notices);
}

TEST(WorldSave, RemapReachesIntoLists) {
    const std::map<ScriptId, ScriptId> ids = {{57, 300}};
    const Value value = Value::list({E(57), Value::list({E(58), E(std::nullopt), I(57)})});
    EXPECT_EQ(remap_saved_entities(value, ids),
              Value::list({E(300), Value::list({E(std::nullopt), E(std::nullopt), I(57)})}));
}

}  // namespace
}  // namespace morva::blocks
