// Pick boxes, ray hits, reach and the nearest draggable or accepting drop target.
#include "morva/morva-blocks/blocks/drag/reads/drag_reads.h"

#include <gtest/gtest.h>

#include <cmath>

#include "morva/morva-blocks/blocks/drag/drag_block.h"
#include "morva/morva-blocks/blocks/free_camera/free_camera_block.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/binder.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/tests/core_world.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::blocks {
namespace {

using namespace world::testing;
using schema::Vec3;

// A world of the core blocks, the free camera and the drag block, each bound as in a game, so
// that the drag block's context knows its kinds; `with_drag` false leaves the drag block out.
world::World drag_world(bool with_drag) {
    std::vector<BlockDescriptor> extra{declare_free_camera_block()};
    if (with_drag) extra.push_back(declare_drag_block());
    bind_declarations(extra, block_behaviours());
    return world::testing::core_world(std::move(extra));
}

struct DragWorld {
    explicit DragWorld(bool with_drag = true) : w(drag_world(with_drag)) {}
    world::World w;
    world::KindIndex free_camera = kind("FreeCamera");
    std::optional<world::KindIndex> draggable = find("Draggable"), drop = find("DropTarget");
    std::optional<world::KindIndex> find(const char* name) const {
        return world::component_by_name(w.registry, name);
    }
    world::KindIndex kind(const char* name) const { return *find(name); }
    void place(world::ScriptId id, Vec3 p, float yaw = 0) {
        if (!world::entity_exists(w, id)) spawn(w, id);
        w.store.insert(*world::entity_by_id(w, id),
                       world::Transform{p, {0, std::sin(yaw / 2), 0, std::cos(yaw / 2)}});
    }
    void part(world::ScriptId id, Vec3 size) {
        w.store.insert(*world::entity_by_id(w, id), world::Part{0, size});
    }
};

TEST(DragReads, PickBoxesAndRays) {
    DragWorld d;
    d.place(1, {0, 0, 0}, 1.5707963f);
    d.part(1, {4, 1, 1});
    d.place(2, {10, 0, 0});  // a figure without a part, standing at y = 0
    d.place(3, {20, 0, 0});  // a player: its position is mid-body
    d.w.store.insert(*world::entity_by_id(d.w, 3), world::Player{});
    const Vec3 down{0, -1, 0}, along{0, 0, -1};
    struct Case {
        world::ScriptId id;
        Vec3 origin, direction;
        std::optional<float> hit;
    };
    const Case cases[] = {
        {1, {0, 5, 1.5f}, down, 4.5f},  // turned a quarter: long along z
        {1, {1.5f, 5, 0}, down, std::nullopt}, {1, {0, 0, 0}, down, 0.0f},  // from inside
        {2, {10, 1.7f, 5}, along, 4.4f},       {2, {10, 1.9f, 5}, along, std::nullopt},
        {3, {20, 0.8f, 5}, along, 4.4f},       {3, {20, 1.0f, 5}, along, std::nullopt},
    };
    for (const Case& c : cases) {
        auto box = pick_box(d.w, c.id);
        ASSERT_TRUE(box);
        auto hit = ray_box_hit(c.origin, c.direction, *box);
        ASSERT_EQ(hit.has_value(), c.hit.has_value()) << c.id << " " << c.origin.y;
        if (hit) {
            EXPECT_NEAR(*hit, *c.hit, 1e-4) << c.id;
        }
    }
    EXPECT_FALSE(pick_box(d.w, 99));
}

TEST(DragReads, PicksNearestWithinReach) {
    DragWorld d;
    d.place(1, {0, 0, 0});  // the player
    d.w.store.insert(*world::entity_by_id(d.w, 1), world::Player{});
    for (world::ScriptId id : {5u, 4u}) {  // two boxes at the same distance
        d.place(id, {0, 0, -5});
        d.part(id, {1, 1, 1});
        world::set_component(d.w, id, *d.draggable, {S("box")});
    }
    d.place(6, {0, 0, -500});
    d.part(6, {1, 1, 1});
    world::set_component(d.w, 6, *d.draggable, {S("box")});
    EXPECT_EQ(pick_draggable(d.w, 1, {0, 0, 0}, {0, 0, -2}), 4u);               // lower id on a tie
    EXPECT_EQ(pick_draggable(d.w, 1, {0, 0, -100}, {0, 0, -1}), std::nullopt);  // 8 m reach
    world::set_component(d.w, 1, d.free_camera, {});
    EXPECT_TRUE(within_drag_reach(d.w, 1, 6));
    EXPECT_EQ(pick_draggable(d.w, 1, {0, 0, -100}, {0, 0, -1}), 6u);  // no limit
    EXPECT_EQ(pick_draggable(d.w, 1, {0, 0, 0}, {0, 0, 0}), std::nullopt);
    EXPECT_FALSE(drags_in_play_view(d.w, 1));

    // Drop targets: the kind must be accepted; an empty list takes any kind.
    d.place(7, {0, 0, -3});
    d.part(7, {1, 1, 1});
    world::set_component(d.w, 7, *d.drop, {L({S("Box")})});
    d.place(8, {0, 0, -4});
    d.part(8, {1, 1, 1});
    world::set_component(d.w, 8, *d.drop, {L({S("box")})});
    EXPECT_FALSE(drop_target_accepts(d.w, 7, "box"));
    EXPECT_EQ(pick_drop_target(d.w, 1, 4, {0, 0, 0}, {0, 0, -1}), 8u);
    world::set_component(d.w, 7, *d.drop, {L({})});
    EXPECT_EQ(pick_drop_target(d.w, 1, 4, {0, 0, 0}, {0, 0, -1}), 7u);
    EXPECT_EQ(pick_drop_target(d.w, 1, 7, {0, 0, 0}, {0, 0, -1}), std::nullopt);  // not held
    EXPECT_EQ(draggable_kind(d.w, 4), "box");
    EXPECT_FALSE(draggable_kind(d.w, 7));
}

// Without the drag block nothing is draggable and nothing takes a drop, though entities carry
// components of those names (a script's own); pick boxes and reach read the engine's kinds.
TEST(DragReads, AGameWithoutTheBlockDragsNothing) {
    DragWorld d(false);
    const auto script_kind = [&](const char* name) {
        return *world::register_component(
            d.w.registry, world::ComponentDef{name, {}, true, std::nullopt}, std::string("game"));
    };
    const world::KindIndex draggable = script_kind("Draggable"), drop = script_kind("DropTarget");
    d.place(1, {0, 0, 0});
    d.w.store.insert(*world::entity_by_id(d.w, 1), world::Player{});
    d.place(4, {0, 0, -3});
    d.part(4, {1, 1, 1});
    world::set_component(d.w, 4, draggable, {S("box")});
    d.place(5, {0, 0, -5});
    d.part(5, {1, 1, 1});
    world::set_component(d.w, 5, drop, {L({})});
    EXPECT_EQ(pick_draggable(d.w, 1, {0, 0, 0}, {0, 0, -1}), std::nullopt);
    EXPECT_FALSE(draggable_kind(d.w, 4));
    EXPECT_FALSE(drop_target_accepts(d.w, 5, "box"));
    EXPECT_EQ(pick_drop_target(d.w, 1, 4, {0, 0, 0}, {0, 0, -1}), std::nullopt);
    EXPECT_FALSE(drag_in_play(d.w));
    ASSERT_TRUE(pick_box(d.w, 4));
    EXPECT_NEAR(*ray_box_hit({0, 0, 0}, {0, 0, -1}, *pick_box(d.w, 4)), 2.5f, 1e-4);
    EXPECT_TRUE(within_drag_reach(d.w, 1, 4));
}

}  // namespace
}  // namespace morva::blocks
