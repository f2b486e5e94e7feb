// The save block's snapshots through real save files and back: a player save written, read and
// applied in a world whose saved kind gained one field and lost another, and a world save
// written, read and restored on a freshly built scene with its references remapped.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "dravo/dravo-game/save_storage.h"
#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/blocks/save/live/world_save.h"
#include "morva/morva-blocks/host/save_format.h"
#include "morva/morva-blocks/live/tests/save_world.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/registry/registry.h"

namespace dravo::game {
namespace {

namespace blocks = morva::blocks;
namespace schema = morva::schema;
using morva::saves::encode_player_save;
using morva::saves::encode_world_document;
using morva::saves::parse_player_save;
using morva::saves::parse_world_save;
using morva::saves::PlayerSave;
using schema::Value;

// The folder is named by process id and running test, so the tests here and parallel runs of the
// binary do not share one. It must be built inside a test body, since current_test_info() is null
// elsewhere. The constructor clears the path but creates nothing: atomic_write makes the folders
// it needs.
struct TempFolder {
    TempFolder() {
        path = std::filesystem::temp_directory_path() /
               ("tovlen-save-files-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// Registers `Gear` with the given fields (each an int defaulting to 0).
morva::world::KindIndex gear_kind(morva::world::World& world,
                                  std::initializer_list<const char*> fields) {
    // The order of the names matters: component values are given and read by position, so the
    // first name here goes with the first value in set_component and get_component.
    std::vector<schema::FieldDef> defs;
    for (const char* name : fields) {
        defs.push_back(schema::field(name, schema::FieldType::integer(), Value::integer(0)));
    }
    return *morva::world::register_component(world.registry, {"Gear", defs, false, {}},
                                             std::nullopt);
}

// The result has two layers: the outer one fails when reading fails, and the inner one is empty
// when there is no such file. Both count as a test failure here, and the fallback return keeps the
// caller from dereferencing either.
std::string read_back(const std::filesystem::path& path) {
    auto text = read_save_file(path);
    EXPECT_TRUE(text && *text);
    return text && *text ? **text : std::string();
}

TEST(SaveBlockFiles, APlayerSaveThroughAFileIntoAChangedKind) {
    TempFolder folder;
    const LocalSaves local{folder.path};
    const SaveKey key{std::nullopt, "Ann"};
    const std::string settings = "player_components = [\"Gear\"]";

    morva::world::World world = blocks::testing::save_world(blocks::testing::save_section(settings));
    const auto gear = gear_kind(world, {"old", "level"});
    const auto ann = blocks::testing::join(world, "Ann");
    ASSERT_TRUE(blocks::load_as_new_player(world, ann));
    // By position this is old = 3 and level = 7.
    morva::world::set_component(world, ann, gear, {Value::integer(3), Value::integer(7)});
    ASSERT_TRUE(blocks::set_player_key(world, ann, "prog.level", Value::integer(4)));
    ASSERT_TRUE(blocks::set_player_key(world, ann, "pets", Value::list({Value::string("cat")})));
    const PlayerSave snapshot = *blocks::snapshot_player_save(world, ann);
    ASSERT_TRUE(atomic_write(player_save_path(local, key),
                             encode_player_save(snapshot, 1000, "Ann's data").document));

    // From here on only the text read from disk is used, so whatever the encoder left out cannot
    // reach the second world.
    auto loaded = parse_player_save(read_back(player_save_path(local, key)));
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded->at, 1000u);
    // The next version of the game: `Gear` lost `old` and gained `shine`.
    morva::world::World next = blocks::testing::save_world(blocks::testing::save_section(settings));
    const auto next_gear = gear_kind(next, {"level", "shine"});
    const auto bo = blocks::testing::join(next, "Ann");
    // The save was stamped 1000 and is applied at 1100; the difference is what the away check
    // below expects.
    ASSERT_TRUE(blocks::apply_player_save(next, bo, loaded->save, loaded->at, 1100));
    // Fields are matched by name, not position: level keeps its 7 although it moved from second
    // place to first. The new field shine has no saved value and takes its default 0, and the 3
    // saved for old has nowhere to go.
    EXPECT_EQ(morva::world::get_component(next, bo, next_gear),
              (schema::ValueList{Value::integer(7), Value::integer(0)}));
    EXPECT_EQ(blocks::player_key(next, bo, "prog.level"), Value::integer(4));
    EXPECT_EQ(blocks::save_store(next)->away.at(bo), 100);
    // Comparing the whole key set also covers the pets list, which the single lookup above does
    // not.
    EXPECT_EQ(blocks::snapshot_player_save(next, bo)->keys, snapshot.keys);
}

TEST(SaveBlockFiles, AWorldSaveThroughAFileOntoAFreshScene) {
    TempFolder folder;
    const LocalSaves local{folder.path};
    // Both entities share the id "gate" and differ just in position, so the id alone cannot tell a
    // restore which saved entity belongs to which scene entity.
    const std::string scene = R"({"entities": [
        {"id": "gate", "components": {"Saved": {}, "Transform": {"position": [1, 0, 0]}}},
        {"id": "gate", "components": {"Saved": {}, "Transform": {"position": [2, 0, 0]}}}
    ]})";
    morva::world::World world = blocks::testing::save_world(blocks::testing::save_section(), scene);
    const auto link = *morva::world::register_component(
        world.registry,
        {"Link", {schema::field("to", schema::FieldType::entity(), Value::entity(std::nullopt))},
         false, {}},
        std::nullopt);
    const auto saved = *morva::world::component_by_name(world.registry, "Saved");
    // The two worlds hand out different ids for the spawned piece, from 40 here and from 90 in the
    // fresh world. A reference restored without remapping would still hold the old number and fail
    // the check for 90.
    world.next_id = 40;
    // The piece carries Saved like the gates and points at entity 2, which then points back. The
    // circle needs references resolved both from scene to spawned entity and the other way,
    // whichever is restored first.
    const auto piece = *morva::world::spawn_entity(world, {{saved, {}}, {link, {Value::entity(2)}}});
    morva::world::set_component(world, 2, link, {Value::entity(piece)});
    ASSERT_TRUE(blocks::set_world_key(world, "sky.weather", Value::string("rain")));
    ASSERT_TRUE(atomic_write(world_save_path(local),
                             encode_world_document(*blocks::snapshot_world_save(world)).document));

    auto read = parse_world_save(read_back(world_save_path(local)));
    ASSERT_TRUE(read) << read.error();
    morva::world::World fresh = blocks::testing::save_world(blocks::testing::save_section(), scene);
    // Kinds belong to one world's registry, so Link has to be registered again before the restore,
    // and its values must be read with this world's index.
    const auto fresh_link = *morva::world::register_component(
        fresh.registry,
        {"Link", {schema::field("to", schema::FieldType::entity(), Value::entity(std::nullopt))},
         false, {}},
        std::nullopt);
    fresh.next_id = 90;
    EXPECT_TRUE(blocks::restore_world_save(fresh, *read).empty());
    EXPECT_EQ(blocks::world_key(fresh, "sky.weather"), Value::string("rain"));
    const auto to_piece = morva::world::get_component(fresh, 2, fresh_link);
    ASSERT_TRUE(to_piece);
    const auto moved = to_piece->at(0).as_entity()->id;
    // An entity value can hold no id, which is also the field's default. This check tells a
    // dropped reference from one that points at the wrong entity.
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, 90u);
    // Entity 2 comes from the scene in both worlds and keeps its number, so the link back to it is
    // unchanged.
    EXPECT_EQ(morva::world::get_component(fresh, *moved, fresh_link),
              (schema::ValueList{Value::entity(2)}));
}

}  // namespace
}  // namespace dravo::game
