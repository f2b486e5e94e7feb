// Grid walking on a real world through the kit's movement hook: a tile a step from the
// player's input, turns towards walls and solid events, the `GridWalk` path walked first
// and written back as it shrinks, and free walking off the maps.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "morva/morva-blocks/live/tests/kit_rpg_world.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/walk/grid_walk.h"
#include "morva/morva-kit-rpg/walk/scripted_walks.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-world/input/control_input.h"
#include "morva/morva-world/kits/kit_engine.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/players/freeze.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/tick/tick.h"

namespace morva::blocks {
namespace {

using testing::json_file;
using testing::RpgWorld;

constexpr float pi = std::numbers::pi_v<float>;

// A private 5 x 4 map (origin x 0: the only map) with a wall at (2, 0) and a solid rock at
// (3, 1).
const char* const field = R"({"size": [5, 4], "tileset_refs": ["images/t.png"],
  "collision": [0,0,1,0,0, 0,0,0,0,0, 0,0,0,0,0, 0,0,0,0,0],
  "events": [{"id": "rock", "x": 3, "y": 1, "pages": [{"solid": true}]}]})";

struct Walker {
    RpgWorld w{{json_file("field", field)}};
    std::uint32_t key = 0;
    ScriptId body = 0;

    Walker() {
        // The kit's hooks as a game build installs them (the fixture stores no kit entries).
        for (const GenreKit& kit : live_kits()) {
            if (kit.name == "rpg") {
                EXPECT_EQ(world::install_kit_slots(w.world, {{kit.name, kit.hooks()}}),
                          std::nullopt);
            }
        }
        std::tie(key, body) = w.join("ann");
        EXPECT_EQ(kit_rpg::run_travel(w.world, key, "field", 1, 1, 0), std::nullopt);
    }
    void push(float x, float y, int ticks) {
        world::ControlInput input;
        input.stick = {x, y};
        for (int i = 0; i < ticks; ++i) {
            world::set_player_input(w.world, key, input);
            (void)world::step_world(w.world);
        }
    }
    world::KitPose pose() const { return *world::read_pose(w.world, body); }
    kit_rpg::MapTile tile() const { return *kit_rpg::player_map_tile(w.world, body); }
};

TEST(KitRpgWalk, StepsTurnsAndWalls) {
    Walker t;
    ASSERT_EQ(t.w.world.tick_hz, 30u);
    // Six ticks a tile at 30 ticks a second and 0.2 s a step.
    t.push(1, 0, 5);
    EXPECT_FALSE(t.tile().centred);
    t.push(0, 0, 1);  // let go: the step still ends on the centre
    EXPECT_EQ(t.tile(), (kit_rpg::MapTile{"field", 2, 1, true}));
    EXPECT_EQ(t.pose().position.y, 0.91f);
    EXPECT_NEAR(t.pose().heading, pi / 2, 1e-4);
    // The wall above and the rock on the right turn the player and keep it there.
    t.push(0, -1, 3);
    EXPECT_EQ(t.tile(), (kit_rpg::MapTile{"field", 2, 1, true}));
    EXPECT_NEAR(std::fabs(t.pose().heading), pi, 1e-4);
    t.push(1, 0, 3);
    EXPECT_EQ(t.tile(), (kit_rpg::MapTile{"field", 2, 1, true}));
    EXPECT_NEAR(t.pose().heading, pi / 2, 1e-4);
    // Frozen, the player neither walks nor turns.
    world::set_freeze(t.w.world, t.body, "event", true);
    t.push(-1, 0, 6);
    EXPECT_EQ(t.tile(), (kit_rpg::MapTile{"field", 2, 1, true}));
    EXPECT_NEAR(t.pose().heading, pi / 2, 1e-4);
}

TEST(KitRpgWalk, PathsWalkFirstAndShrink) {
    Walker t;
    const world::KindIndex walk = t.w.kind("GridWalk");
    world::set_freeze(t.w.world, t.body, "event", true);  // an event's walk runs frozen
    world::set_component(t.w.world, t.body, walk, {Value::string("drux")});
    t.push(-1, 0, 1);
    EXPECT_EQ(t.w.values(t.body, "GridWalk"), (ValueList{Value::string("ru")}));
    t.push(0, 0, 5);
    EXPECT_EQ(t.tile(), (kit_rpg::MapTile{"field", 1, 2, true}));
    // Right to (2, 2), then up into the rock's neighbour (2, 1).
    t.push(0, 0, 12);
    EXPECT_EQ(t.tile(), (kit_rpg::MapTile{"field", 2, 1, true}));
    EXPECT_EQ(t.w.values(t.body, "GridWalk"), (ValueList{Value::string("")}));
    // A queued step into the rock turns and is dropped: the walk is over.
    world::set_component(t.w.world, t.body, walk, {Value::string("r")});
    t.push(0, 0, 1);
    EXPECT_EQ(t.w.values(t.body, "GridWalk"), (ValueList{Value::string("")}));
    EXPECT_EQ(t.tile(), (kit_rpg::MapTile{"field", 2, 1, true}));
    EXPECT_NEAR(t.pose().heading, pi / 2, 1e-4);
}

TEST(KitRpgWalk, OffTheMapsTheCharacterControllerMoves) {
    RpgWorld w{{json_file("field", field)}};
    const auto [key, body] = w.join("ann");  // joined, on no map
    world::ControlInput input;
    input.stick = {1, 0};
    EXPECT_FALSE(kit_rpg::grid_walk(w.world, body, input));
    // A game that walks freely leaves every player to the controller.
    RpgWorld free{{json_file("field", field)}, "movement = \"free\"\n"};
    const auto [k2, b2] = free.join("bob");
    ASSERT_EQ(kit_rpg::run_travel(free.world, k2, "field", 1, 1, 0), std::nullopt);
    EXPECT_FALSE(kit_rpg::grid_walk(free.world, b2, input));
    EXPECT_FALSE(kit_rpg::grid_walk(free.world, 99999, input));
}

// Event copies walking: the rock at (3, 1) walks paths its owner's events queue.
TEST(KitRpgWalk, EventCopiesWalkTheirQueue) {
    using rpg::StepDir;
    struct Case {
        const char* what;
        std::vector<StepDir> path;
        int ticks;
        std::pair<float, float> at;  // local x, z after the ticks
        float yaw;
        bool queued;  // still in the queue
    };
    const Case cases[] = {
        {"down, down: six ticks a tile, then done", {StepDir::Down, StepDir::Down}, 12,
         {3.5f, 3.5f}, 0, false},
        {"half a step", {StepDir::Down}, 3, {3.5f, 2.0f}, 0, true},
        {"up into the wall's neighbour row: free", {StepDir::Up}, 6, {3.5f, 0.5f}, pi, false},
        {"left onto a free tile", {StepDir::Left}, 6,
         {2.5f, 1.5f}, -pi / 2, false},
        {"off the map, then down: turned and skipped in one tick",
         {StepDir::Right, StepDir::Right, StepDir::Down}, 1, {3.5f, 1.5f + 1.0f / 6}, 0, true},
        {"every step blocked: dropped after turning", {StepDir::Right, StepDir::Right}, 1,
         {3.5f, 1.5f}, pi / 2, false},
    };
    for (const Case& c : cases) {
        Walker t;
        // The rock at the map's right edge: put it on (4, 1) for the cases going right.
        const auto copies = t.w.copies(t.key, "field");
        ASSERT_EQ(copies.size(), 1u);
        const ScriptId rock = copies[0].second;
        if (c.path.front() == StepDir::Right) {
            auto tf = t.w.values(rock, "Transform");
            tf[0] = Value::vec3(4.5f, 0, 1.5f);
            world::set_component(t.w.world, rock, t.w.kind("Transform"), tf);
        }
        kit_rpg::kit_state_mut(t.w.world).walks.push_back(
            kit_rpg::WalkOrder{c.path, false, {0, 0}, rock, t.body});
        for (int i = 0; i < c.ticks; ++i) kit_rpg::move_walks(t.w.world);
        const auto tf = t.w.values(rock, "Transform");
        const schema::Vec3 at = *tf[0].as_vec3();
        const float x = c.path.front() == StepDir::Right ? at.x - 1 : at.x;
        EXPECT_NEAR(x, c.at.first, 1e-4) << c.what;
        EXPECT_NEAR(at.z, c.at.second, 1e-4) << c.what;
        EXPECT_NEAR(std::remainder(*tf[1].as_float() - c.yaw, 2 * pi), 0, 1e-4) << c.what;
        EXPECT_EQ(kit_rpg::kit_state(t.w.world)->walks.size(), c.queued ? 1u : 0u) << c.what;
    }
}

TEST(KitRpgWalk, WalksOfALeftOwnerOrAGoneWalkerAreDropped) {
    Walker t;
    const ScriptId rock = t.w.copies(t.key, "field")[0].second;
    auto& walks = kit_rpg::kit_state_mut(t.w.world).walks;
    walks.push_back(kit_rpg::WalkOrder{{rpg::StepDir::Down}, false, {0, 0}, rock, 99999});
    walks.push_back(kit_rpg::WalkOrder{{rpg::StepDir::Down}, false, {0, 0}, 88888, t.body});
    walks.push_back(kit_rpg::WalkOrder{{rpg::StepDir::Down}, false, {0, 0}, rock, t.body});
    kit_rpg::move_walks(t.w.world);
    ASSERT_EQ(kit_rpg::kit_state(t.w.world)->walks.size(), 1u);
    EXPECT_EQ(kit_rpg::kit_state(t.w.world)->walks[0].owner, t.body);
    EXPECT_TRUE(kit_rpg::kit_state(t.w.world)->walks[0].moving);
    EXPECT_EQ(kit_rpg::kit_state(t.w.world)->walks[0].target, (std::pair<std::int32_t, std::int32_t>{3, 2}));
}

}  // namespace
}  // namespace morva::blocks
