// World edits and spawns bring an entity's part body in line with its components through the
// parts builder that installing the stock library puts into the world.

#include <gtest/gtest.h>

#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/folders/folders.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/queries/part_body.h"
#include "morva/morva-world/scene/stock_install.h"

namespace morva::world::scene {
namespace {

// A world with the core blocks and a real physics world, but no parts builder yet. A test that
// wants bodies has to install the stock library itself.
World physics_core_world() {
    std::vector<BlockConfig> configs;
    for (auto& d : morva::blocks::bound_core_blocks()) {
        configs.push_back(block_config_defaults(std::move(d)));
    }
    auto world = new_world(WorldOptions{}, std::move(configs), physics::new_physics_world());
    if (!world) ADD_FAILURE() << world.error().message();
    return std::move(*world);
}

// The member order matters: the two kind indices are looked up in the registry of the world
// declared above them.
struct EditWorld {
    World world = physics_core_world();
    KindIndex transform = *component_by_name(world.registry, "Transform");
    KindIndex part = *component_by_name(world.registry, "Part");

    ScriptId spawn_part(Vec3 at) {
        auto id =
            apply_world_op(world, op::Spawn{{{transform, {Value::vec3(at)}}, {part, ValueList{}}}});
        // The result has two layers, an error or an optional id, and both must be good before the
        // id is read.
        EXPECT_TRUE(id && *id);
        return id && *id ? **id : 0;
    }
    // Asks the store anew each time, since an edit may replace or remove the component. Null means
    // the entity has no body.
    const PartBody* body(ScriptId id) {
        return world.store.get<PartBody>(*entity_by_id(world, id));
    }
};

TEST(EditParts, EditsAndSpawnsRebuildTheBody) {
    EditWorld w;
    // An empty library is enough, as the part uses no model; the install is needed for the builder
    // it brings.
    install_stock_library(w.world, StockLibrary{});
    ScriptId id = w.spawn_part({0, 5, 0});
    ASSERT_NE(w.body(id), nullptr);
    EXPECT_EQ(w.world.body_index.at(w.body(id)->body), id);

    // Field 0 of Transform is the position. Writing one field and writing the whole component must
    // both move the body.
    ASSERT_TRUE(apply_world_op(w.world, op::SetField{id, w.transform, 0, Value::vec3(3, 5, 0)}));
    EXPECT_EQ(w.world.physics->body_position(w.body(id)->body), (Vec3{3, 5, 0}));
    ASSERT_TRUE(apply_world_op(
        w.world, op::SetComponent{id, w.transform, {Value::vec3(4, 5, 0), Value::number(0.0)}}));
    EXPECT_EQ(w.world.physics->body_position(w.body(id)->body), (Vec3{4, 5, 0}));

    // The folder is put straight into the store, so the body changes only when the folder is
    // switched off and on.
    w.world.store.insert(*entity_by_id(w.world, id), SceneFolder{"level"});
    ASSERT_TRUE(apply_world_op(w.world, op::SetFolderEnabled{"level", false}));
    EXPECT_EQ(w.body(id), nullptr);
    ASSERT_TRUE(apply_world_op(w.world, op::SetFolderEnabled{"level", true}));
    ASSERT_NE(w.body(id), nullptr);

    ASSERT_TRUE(apply_world_op(w.world, op::RemoveComponent{id, w.part}));
    EXPECT_EQ(w.body(id), nullptr);
    // The index must lose its entry together with the body, or a dead handle would still lead to
    // this id.
    EXPECT_TRUE(w.world.body_index.empty());
}

TEST(EditParts, WithoutTheBuilderEditsOnlyWrite) {
    EditWorld w;
    ScriptId id = w.spawn_part({0, 5, 0});
    // The spawn itself succeeds with the same components as above; only the body is missing.
    EXPECT_EQ(w.body(id), nullptr);
}

}  // namespace
}  // namespace morva::world::scene
