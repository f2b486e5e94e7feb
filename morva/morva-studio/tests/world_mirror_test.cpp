/*
 * Exercises the edit mirror against a real running game instead of a stub. For every fixture test,
 * SetUp loads a starter package, derives the document and the host from that one package, and then
 * indexes the live entities. Tests push edits through `apply_op_to_world` and check two places,
 * the world through its own lookups and the index that the call changes in place. The steps within
 * a test therefore build on each other: an entity added early is renamed, edited and removed later
 * under the same script id. The last test needs no world, as it checks a function of the edit
 * alone.
 */
#include "morva/morva-studio/world_mirror.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "dravo/dravo-game/game_host.h"
#include "dravo/dravo-game/tests/game_fixture.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-studio/doc/doc_from_package.h"
#include "dravo/dravo-studio/doc/op_json.h"
#include "morva/morva-studio/apply_op.h"
#include "morva/morva-world/entities/destroy.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/package/validate.h"
#include "morva/morva-world/world.h"

namespace morva::studio {
namespace {

namespace op = dravo::studio::op;
using dravo::package::DataEntry;
using dravo::package::DataList;
using dravo::package::DataMap;
using dravo::studio::DataValue;
using dravo::studio::StudioEntity;

// The obby starter's running game and its document.
class MirrorTest : public ::testing::Test {
  protected:
    // The order matters: the document and the host both come from the loaded package, and `index_`
    // comes last because `world()` dereferences `host_`. A failed ASSERT here returns early, and
    // gtest then skips the test body, so no test runs with an empty host.
    void SetUp() override {
        const auto folder =
            std::filesystem::path(TOVLEN_SOURCE_DIR) / "apps/cli/commands/local/starters/obby";
        auto loaded =
            dravo::package::load_package_folder(folder, world::package::package_load_options());
        ASSERT_TRUE(loaded) << loaded.error().to_string();
        doc_ = dravo::studio::doc_from_package(loaded->package);
        auto host = dravo::game::build_game_host(loaded->package, dravo::game::ScriptLimits{}, 1);
        ASSERT_TRUE(host) << dravo::game::testing::describe_failure(host.error());
        host_.emplace(std::move(*host));
        index_ = index_live_entities(world(), doc_);
    }
    world::World& world() { return host_->world; }
    // The name has to be a registered component, since the lookup's result is dereferenced
    // unchecked. An empty return means the entity doesn't have the component, which the tests
    // below use as their check for removal.
    std::optional<schema::ValueList> component(world::ScriptId id, std::string_view name) {
        return world::get_component(world(), id, *world::component_by_name(world().registry, name));
    }

    dravo::studio::StudioDoc doc_;
    std::optional<dravo::game::GameHost> host_;
    LiveIndex index_;
};

TEST_F(MirrorTest, IndexesTheScene) {
    // `index_live_entities` skips entities the world can't find by name, so equal sizes mean that
    // none of the starter's entities was skipped.
    EXPECT_EQ(index_.size(), doc_.entities.size());
    for (const auto& [id, script_id] : index_)
        EXPECT_EQ(world::entity_by_name(world(), id), script_id);
    // The extra entity goes into a copy of the document after the world was built, so the world
    // has no entity of that name and the index must leave it out.
    dravo::studio::StudioDoc extra = doc_;
    extra.entities.emplace_back(StudioEntity{"not-in-the-world", std::nullopt, {}});
    EXPECT_FALSE(index_live_entities(world(), extra).contains("not-in-the-world"));
}

TEST_F(MirrorTest, EntityEdits) {
    const DataValue transform(DataMap{{"position", DataValue(DataList{1.0, 2.0, 3.0})}});
    ASSERT_TRUE(apply_op_to_world(
        world(), op::AddEntity{{"new", std::nullopt, {{"Transform", transform}}}, 0}, index_));
    ASSERT_TRUE(index_.contains("new"));
    // The script id is kept here because the rename below takes "new" out of the index while the
    // world entity stays the same. Later checks through `id` thus show that edits under the new
    // name reach the old entity.
    const world::ScriptId id = index_.at("new");
    ASSERT_TRUE(world::entity_exists(world(), id));
    // The document's list of three numbers has become a vec3. Values are in field order, and
    // position is the first field of Transform.
    EXPECT_EQ(component(id, "Transform")->at(0), schema::Value::vec3(1, 2, 3));

    ASSERT_TRUE(apply_op_to_world(world(), op::Rename{"new", "renamed"}, index_));
    EXPECT_FALSE(index_.contains("new"));
    ASSERT_TRUE(apply_op_to_world(
        world(),
        op::SetField{"renamed", "Transform", "position", DataValue(DataList{4.0, 5.0, 6.0})},
        index_));
    EXPECT_EQ(component(id, "Transform")->at(0), schema::Value::vec3(4, 5, 6));
    // No value: the field's default.
    ASSERT_TRUE(apply_op_to_world(
        world(), op::SetField{"renamed", "Transform", "position", std::nullopt}, index_));
    EXPECT_EQ(component(id, "Transform")->at(0), schema::Value::vec3(0, 0, 0));

    // "renamed" has to be live for this refusal to appear: the entity is looked up before the
    // field, so the same edit of an unknown id would succeed without a look at the field name.
    auto no_field = apply_op_to_world(
        world(), op::SetField{"renamed", "Transform", "nope", DataValue(1.0)}, index_);
    ASSERT_FALSE(no_field);
    EXPECT_EQ(no_field.error(), "Transform has no field \"nope\"");

    ASSERT_TRUE(apply_op_to_world(world(), op::RemoveEntity{"renamed"}, index_));
    EXPECT_FALSE(world::entity_exists(world(), id));
    EXPECT_FALSE(index_.contains("renamed"));
    // Ids the index lacks change nothing.
    EXPECT_TRUE(apply_op_to_world(
        world(), op::SetField{"gone", "Transform", "position", DataValue(1.0)}, index_));
    EXPECT_TRUE(apply_op_to_world(world(), op::RemoveEntity{"gone"}, index_));
}

// Both adds are refused while their component values are being coerced, which comes before the
// spawn.
TEST_F(MirrorTest, RefusalsSpawnNothing) {
    const std::size_t before = index_.size();
    // The valid Transform stands before the unknown component on purpose: its values are already
    // coerced when "Nope" fails, and still nothing may be spawned from them.
    auto unknown = apply_op_to_world(
        world(),
        op::AddEntity{{"x",
                       std::nullopt,
                       {{"Transform", DataValue(DataMap{})}, {"Nope", DataValue(DataMap{})}}},
                      std::nullopt},
        index_);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), "unknown component \"Nope\"");
    auto bad = apply_op_to_world(
        world(),
        op::AddEntity{{"x",
                       std::nullopt,
                       {{"Transform", DataValue(DataMap{{"position", DataValue("up")},
                                                        {"scale", DataValue("big")}})}}},
                      std::nullopt},
        index_);
    ASSERT_FALSE(bad);
    // Two fields of one component are wrong, and their issues are joined with "; ". Finding the
    // separator shows that coercion went on after the first bad field.
    EXPECT_NE(bad.error().find("; "), std::string::npos) << bad.error();
    // An entry is added after a successful spawn, so an unchanged size shows that neither refused
    // add left "x" behind.
    EXPECT_EQ(index_.size(), before);
    struct Case {
        StudioOp op;
        const char* text;
    };
    // `SetMap` stands here twice, without and with a value, because the mirror refuses both alike.
    // The written map has its own way to the game through `live_patch_of_op`.
    const Case restarts[] = {
        {op::SetBlockSetting{"zone", "x", std::nullopt}, "block edits need a world restart"},
        {op::PinBlock{{"zone", DataValue(DataMap{}), 1}, std::nullopt},
         "block edits need a world restart"},
        {op::UnpinBlock{"zone"}, "block edits need a world restart"},
        {op::SetTables{{{"t", std::nullopt}}}, "table edits need a world restart"},
        {op::SetMap{"m", std::nullopt}, "map edits need a world restart"},
        {op::SetMap{"m", DataValue(DataMap{})}, "map edits need a world restart"},
    };
    for (const Case& c : restarts) {
        auto result = apply_op_to_world(world(), c.op, index_);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.text);
    }
    // These edits touch nothing that the world holds, so they report success and don't ask for a
    // restart.
    EXPECT_TRUE(apply_op_to_world(world(), op::SetScript{"server/x.luau", "--"}, index_));
    EXPECT_TRUE(apply_op_to_world(world(), op::SetFolder{"start-pad", "f"}, index_));
}

// An entity the game destroyed: edits of it change nothing and succeed; its removal drops it
// from the index. Components come and go on a live entity.
TEST_F(MirrorTest, ComponentsAndDeadEntities) {
    ASSERT_TRUE(apply_op_to_world(
        world(), op::AddEntity{{"box", std::nullopt, {{"Transform", DataValue(DataMap{})}}}, 0},
        index_));
    const world::ScriptId id = index_.at("box");
    const DataValue part(DataMap{{"size", DataValue(DataList{2.0, 2.0, 2.0})}});
    ASSERT_TRUE(apply_op_to_world(world(), op::AddComponent{"box", "Part", part, 5}, index_));
    // Checked before the removal below, so that the later absence of Part is known to come from
    // `RemoveComponent`.
    EXPECT_TRUE(component(id, "Part"));
    auto unknown = apply_op_to_world(world(), op::RemoveComponent{"box", "Nope"}, index_);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error(), "unknown component \"Nope\"");
    ASSERT_TRUE(apply_op_to_world(world(), op::RemoveComponent{"box", "Part"}, index_));
    EXPECT_FALSE(component(id, "Part"));

    // Destroyed directly in the world, past the mirror, so the index still maps "box" to a script
    // id that no longer exists.
    ASSERT_TRUE(world::destroy_entity(world(), id));
    const StudioOp on_dead[] = {
        op::SetField{"box", "Transform", "position", DataValue(DataList{1.0, 1.0, 1.0})},
        op::AddComponent{"box", "Part", part, std::nullopt},
        op::RemoveComponent{"box", "Transform"},
    };
    // The text after EXPECT_TRUE is evaluated on failure alone, so `result.error()` isn't read
    // when the edit succeeded.
    for (const StudioOp& edit : on_dead) {
        auto result = apply_op_to_world(world(), edit, index_);
        EXPECT_TRUE(result) << dravo::studio::op_to_json(edit) << ": " << result.error();
    }
    // Edits of a dead entity leave its stale entry in place; the removal that follows is what
    // clears it, though there is nothing left to destroy.
    EXPECT_TRUE(index_.contains("box"));
    ASSERT_TRUE(apply_op_to_world(world(), op::RemoveEntity{"box"}, index_));
    EXPECT_FALSE(index_.contains("box"));
    // A rename of an id the index lacks adds nothing.
    ASSERT_TRUE(apply_op_to_world(world(), op::Rename{"box", "crate"}, index_));
    EXPECT_FALSE(index_.contains("crate"));
}

TEST(LivePatch, OnlyAWrittenMap) {
    // The map value is passed on as it is: even a plain number, which is no map object, ends up in
    // the patch.
    EXPECT_EQ(live_patch_of_op(op::SetMap{"m", DataValue(1.0)}),
              (LivePatch{"maps", "m", DataValue(1.0)}));
    EXPECT_FALSE(live_patch_of_op(op::SetMap{"m", std::nullopt}));
    EXPECT_FALSE(live_patch_of_op(op::SetTables{}));
}

}  // namespace
}  // namespace morva::studio
