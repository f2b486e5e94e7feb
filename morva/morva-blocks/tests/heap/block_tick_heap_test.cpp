// The heap allocations of a settled block tick, counted by the process's own `operator new`
// (bench/counted_allocations.cpp, linked into this binary alone): the catalog game, with one
// entity for each declared component, and an idle puzzle board tick without allocating, each
// block's systems counted apart so that a failure names the block, and whole ticks; and the
// blocks whose settled worlds the catalog game does not reach (NPCs over still ground and
// beside a moving part, balls at rest, gliding and falling, players standing in zones, on a
// checkpoint and a pressure plate and riding a lift car, and riders of a car in a zone). The physics engine's own allocations,
// which it makes without `operator new`, are routed through the count as well.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "bench/counted_allocations.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_nav.h"
#include "morva/morva-blocks/blocks/respawn/live/respawn_record.h"
#include "morva/morva-blocks/blocks/vehicles/live/life.h"
#include "morva/morva-blocks/blocks/vehicles/live/seats/seats.h"
#include "morva/morva-blocks/blocks/zone/zone_records.h"
#include "morva/morva-blocks/live/tests/beside_vehicle.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-blocks/live/tests/puzzle_scene.h"
#include "morva/morva-blocks/tests/catalog_game.h"

namespace morva::blocks {
namespace {

using testing::MechanismWorld;

constexpr std::uint32_t counted_ticks = 30;

// The engine's allocations through the counted `operator new`, from before the first world.
void* engine_allocate(std::size_t size) { return ::operator new(size, std::nothrow); }
void engine_release(void* p) { ::operator delete(p); }
const bool engine_counted = (physics::route_engine_allocations(engine_allocate, engine_release),
                             true);

// The components no entity of a game may hold as the catalog game spawns them: the server's
// own kinds.
const std::set<std::string, std::less<>> server_kinds = {"Player", "Bot", "Phase"};

// Each block's systems apart, so that a failure names the block, then whole ticks.
void expect_no_allocations(world::World& world) {
    for (const auto& [block, count] :
         testing::allocations_by_block(world, counted_ticks, bench::allocations_so_far)) {
        EXPECT_EQ(count, 0u) << "the " << block << " systems allocate in a steady tick";
    }
    const std::uint64_t before = bench::allocations_so_far();
    for (std::uint32_t t = 0; t < counted_ticks; ++t) testing::tick_blocks(world);
    EXPECT_EQ(bench::allocations_so_far() - before, 0u) << "whole ticks allocate";
}

TEST(BlockTickHeap, SettledCatalogGameWithEveryComponentAllocatesNothing) {
    testing::CatalogGame game;
    EXPECT_TRUE(game.left_out.empty());
    // Every declared component but the server's own is held by some entity of the world.
    for (const std::string& name : game.refused)
        EXPECT_TRUE(server_kinds.contains(name)) << name << " was refused";
    expect_no_allocations(game.world);
}

// NPCs over still ground in a world with a movement modifier (so that each of their moves
// gathers the modifiers and what its body touches) and a lift car: once they settle, their
// tick allocates nothing.
TEST(BlockTickHeap, NpcsOverStillGroundAllocateNothing) {
    MechanismWorld w(
        "[blocks.health]\nversion = \"1\"\n[blocks.npcs]\nversion = \"1\"\n"
        "[blocks.npcs.settings]\nkinds = [\"zombie\", \"villager\"]\n"
        "behaviours = [\"wander\", \"idle\"]\nfloors = true\n");
    w.ground();
    const auto modifier = world::component_by_name(w.world.registry, "MoveModifier");
    ASSERT_TRUE(modifier && testing::spawn_at_defaults(w.world, *modifier, {40, 1, 40}));
    const ScriptId car = w.part({-40, -0.1f, 0}, {1.5f, 0.2f, 1.5f}, 1);
    w.put(car, "Lift", {Value::list({Value::number(0), Value::number(3)}), Value::number(4)});
    for (const float x : {0.0f, 3.0f, 6.0f}) {
        for (const char* kind : {"zombie", "villager"}) {
            const BlockCallResult got = world::call_block_function(
                w.world, "npcs", "spawn", std::array{Value::string(kind), Value::vec3(x, 0, x)});
            ASSERT_TRUE(got && *got) << kind;
        }
    }
    for (int t = 0; t < 200; ++t) testing::tick_blocks(w.world);
    const auto by_block =
        testing::allocations_by_block(w.world, counted_ticks, bench::allocations_so_far);
    EXPECT_EQ(by_block.at("npcs"), 0u);
}

// The NPCs' grid refreshed after a part moved, every time: a crate shoved to and fro on the
// ground (the cells around it are recomputed) and a ledge slid past the ground's edge and back
// (the grid's extent changes, so the whole grid is built again). Once the grid and the room it
// is refreshed with have grown to both places, refresh after refresh allocates nothing; the
// grid still follows the part.
TEST(BlockTickHeap, NavRefreshAroundAMovingPartAllocatesNothing) {
    struct Case {
        const char* name;
        Vec3 size;
        std::array<float, 2> x;  // the part's two places along x (m)
        bool new_extent;
    };
    const Case cases[] = {
        {"a crate shoved on the ground", {1, 1, 1}, {20, 21.5f}, false},
        {"a ledge slid past the ground's edge", {2, 1, 2}, {98, 104}, true},
    };
    for (const Case& c : cases) {
        MechanismWorld w("[blocks.health]\nversion = \"1\"\n[blocks.npcs]\nversion = \"1\"\n");
        w.ground();
        const ScriptId part = w.part({c.x[0], 0.5f, -20}, c.size);
        refresh_nav(w.world);
        const auto grid = [&w] { return base_grid(w.world, std::nullopt); };
        ASSERT_NE(grid(), nullptr) << c.name;
        const nav::GridExtent first_extent = grid()->extent();
        std::uint64_t allocations = 0;
        for (int move = 1; move <= 12; ++move) {
            const float x = c.x[move % 2];
            w.world.store.get_mut<world::Transform>(*world::entity_by_id(w.world, part))
                ->position.x = x;
            const std::uint64_t before = bench::allocations_so_far();
            mark_nav_stale(w.world);
            refresh_nav(w.world);
            // The first moves grow the grid and its room to both places.
            if (move > 2) allocations += bench::allocations_so_far() - before;
            const auto top = grid()->cell_at(x + 0.25f, -19.75f);
            ASSERT_TRUE(top) << c.name << " " << move;
            ASSERT_EQ(
                std::vector<float>(grid()->heights(*top).begin(), grid()->heights(*top).end()),
                std::vector<float>{1.0f})
                << c.name << " " << move;
            EXPECT_EQ(grid()->extent() == first_extent, !c.new_extent || move % 2 == 0)
                << c.name << " " << move;
        }
        EXPECT_EQ(allocations, 0u) << c.name;
    }
}

// Balls settled in two worlds, each ticked until the rooms have grown to it: without gravity,
// balls at rest on a surfaced floor (two of them touching, one in a trigger box beside a
// dynamic crate), two gliding away above it, and a flipper raised by a held action of a long
// name; with gravity, balls falling side by side, their reach growing with their speed every
// tick.
TEST(BlockTickHeap, SettledBallsAllocateNothing) {
    const auto ball = [](MechanismWorld& w, schema::Vec3 at, schema::Vec3 velocity) {
        w.put(w.part(at, {0.2f, 0.2f, 0.2f}, 2), "Ball",
              {Value::number(0.6), Value::number(0.4), Value::number(0.01), Value::vec3(velocity),
               Value::vec3(0, 0, 0), Value::number(1)});
    };
    const std::string balls =
        "[blocks.balls]\nversion = \"1\"\n[[actions]]\nid = \"raise_the_left_flipper\"\n";
    MechanismWorld still(balls + "[blocks.balls.settings]\ngravity = 0\n");
    still.put(still.ground(), "BallSurface", {Value::number(0.9), Value::number(1.2)});
    ball(still, {0, 0.1f, 0}, {});
    ball(still, {0.2f, 0.1f, 0}, {});
    ball(still, {2, 1, 0}, {3, 0, 0});
    ball(still, {0, 1, 2}, {0, 0, 2.5f});
    const ScriptId trigger = still.part({-5, 0.3f, 5}, {0.6f, 0.6f, 0.6f}, 0, {}, false);
    still.put(trigger, "BallTrigger", {Value::integer(0)});
    ball(still, {-5, 0.1f, 5}, {});
    still.part({-5, 0.25f, 5.45f}, {0.5f, 0.5f, 0.5f}, 2);
    const ScriptId flipper = still.part({5, 0.1f, -5}, {1.2f, 0.2f, 0.15f}, 1);
    still.put(flipper, "Flipper",
              {Value::enumeration(0), Value::number(50), Value::number(600), Value::boolean(false),
               Value::number(0), Value::number(0.5), Value::string("raise_the_left_flipper"),
               Value::entity(std::nullopt)});
    const ScriptId player = still.join(-20, -20);
    still.actions(player, {"raise_the_left_flipper"});
    world::ControlInput held;
    held.held_actions = 1;
    still.input(player, held);
    MechanismWorld falling(balls);
    for (const float x : {0.0f, 0.2f, 3.0f}) ball(falling, {x, 1000, 0}, {});
    for (MechanismWorld* w : {&still, &falling}) {
        w->step(100);
        const auto by_block =
            testing::allocations_by_block(w->world, counted_ticks, bench::allocations_so_far);
        EXPECT_EQ(by_block.at("balls"), 0u) << (w == &still ? "still" : "falling");
    }
}

// Balls rolling across a long floor turn every tick: each tick writes their rotations, which
// allocates nothing either.
TEST(BlockTickHeap, RollingBallsTurnWithoutAllocating) {
    MechanismWorld rolling("[blocks.balls]\nversion = \"1\"\n");
    rolling.put(rolling.part({0, -0.5f, 0}, {400, 1, 400}, 1), "BallSurface",
                {Value::number(0.9), Value::number(0.2)});
    std::vector<ScriptId> balls;
    for (const float z : {0.0f, 1.0f, 2.0f}) {
        balls.push_back(rolling.part({0, 0.1f, z}, {0.2f, 0.2f, 0.2f}, 2));
        rolling.put(balls.back(), "Ball",
                    {Value::number(0.6), Value::number(0.4), Value::number(0.01),
                     Value::vec3(4 + z, 0, 0), Value::vec3(0, 0, 0), Value::number(1)});
    }
    rolling.step(30);
    const auto rotation = [&rolling](ScriptId id) {
        return rolling.world.store.get<world::Transform>(*world::entity_by_id(rolling.world, id))
            ->rotation;
    };
    const schema::Quat before = rotation(balls[0]);
    const auto by_block =
        testing::allocations_by_block(rolling.world, counted_ticks, bench::allocations_so_far);
    EXPECT_FALSE(rotation(balls[0]) == before) << "the ball does not turn";
    EXPECT_EQ(by_block.at("balls"), 0u);
}

// Players standing still in parts their blocks watch, each tick: two inside a zone, two on a
// checkpoint, one on a pressure plate, and one riding a lift car that goes up and down, moved
// before each step as a script's write moves it. Once settled, the zone, respawn and puzzle
// ticks allocate nothing, and neither do whole world steps (the players' moves, the kinematic
// poses and the bodies written back included).
TEST(BlockTickHeap, PlayersStandingInWatchedPartsAllocateNothing) {
    ASSERT_TRUE(engine_counted);
    MechanismWorld w(
        "[blocks.health]\nversion = \"1\"\n[blocks.respawn]\nversion = \"1\"\n"
        "[blocks.zone]\nversion = \"1\"\n[blocks.puzzles]\nversion = \"1\"\n");
    w.ground();
    const ScriptId zone = w.part({0, 1, 0}, {4, 4, 4}, 0, {}, false);
    w.put(zone, "Zone", {Value::list({})});
    const ScriptId checkpoint = w.part({10, 0.25f, 0}, {2, 0.5f, 2});
    w.put(checkpoint, "Checkpoint", {Value::integer(1), Value::vec3(0, 1, 0)});
    const ScriptId plate = w.part({-10, 0.05f, 0}, {1.5f, 0.1f, 1.5f});
    w.put(plate, "Plate", testing::plate_values("p"));
    const ScriptId car = w.part({20, 0.1f, 0}, {2, 0.2f, 2}, 1);
    const std::vector<ScriptId> in_zone = {w.join(0, 0), w.join(0.5f, 0.5f)};
    const std::vector<ScriptId> on_checkpoint = {w.join(10, 0), w.join(10.5f, 0.5f)};
    world::teleport_player(w.world, w.join(), {-10, 1.05f, 0});
    const ScriptId rider = w.join();
    world::teleport_player(w.world, rider, {20, 1.15f, 0});
    for (const ScriptId p : on_checkpoint) world::teleport_player(w.world, p, {10, 0.91f, 0});
    world::teleport_player(w.world, on_checkpoint[1], {10.5f, 0.91f, 0.5f});
    // The car between 0.1 and 1.1 m, a little further each tick.
    std::uint32_t t = 0;
    const auto move_car = [&] {
        ++t;
        const float y = 0.6f - 0.5f * std::cos(static_cast<float>(t) * 0.05f);
        w.world.store.get_mut<world::Transform>(*world::entity_by_id(w.world, car))->position.y =
            y;
        world::scene::build_parts(w.world, car);
    };
    std::vector<BlockEvent> events;
    const auto step = [&] {
        events = world::step_world(w.world);
        world::take_back_events(w.world, std::move(events));
    };
    for (int i = 0; i < 100; ++i) {
        move_car();
        step();
    }
    // They are where the test put them.
    EXPECT_EQ(read_record<ZoneRecord>(w.get(zone, "Zone")).players,
              (std::vector<schema::EntityRef>{{in_zone[0]}, {in_zone[1]}}));
    for (const ScriptId p : on_checkpoint) EXPECT_EQ(respawn_of(w.world, p)->checkpoint, 1);
    const Board* board = w.world.store.resource<Board>();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->states.contains("p"));
    EXPECT_TRUE(board->states.find("p")->second.on);
    EXPECT_GT(w.position(rider).y, 1.2f) << "the rider is carried";

    const auto by_block =
        testing::allocations_by_block(w.world, counted_ticks, bench::allocations_so_far);
    for (const char* block : {"zone", "respawn", "puzzles"}) {
        EXPECT_EQ(by_block.at(block), 0u) << "the " << block << " systems allocate";
    }
    std::uint64_t stepping = 0;
    for (std::uint32_t i = 0; i < counted_ticks; ++i) {
        move_car();
        const std::uint64_t before = bench::allocations_so_far();
        step();
        stepping += bench::allocations_so_far() - before;
    }
    EXPECT_EQ(stepping, 0u) << "whole world steps allocate";
    EXPECT_EQ(read_record<ZoneRecord>(w.get(zone, "Zone")).players.size(), 2u);
}

// Two players seated in a parked car beside a thin zone that only the car's box reaches: the
// zone's tick finds them as the car's riders. Once settled, the zone and vehicle ticks allocate
// nothing, and neither do whole world steps.
TEST(BlockTickHeap, RidersOfACarInAZoneAllocateNothing) {
    ASSERT_TRUE(engine_counted);
    MechanismWorld w(
        "[blocks.zone]\nversion = \"1\"\n[blocks.vehicles]\nversion = \"1\"\n"
        "[[vehicles]]\nid = \"car\"\nseats = 4\n");
    w.ground();
    const auto car =
        world::vehicle::spawn_vehicle(w.world, "car", {0, 0.85f, 0}, 0, std::nullopt);
    ASSERT_TRUE(car);
    const std::vector<ScriptId> riders = {w.join(5, 5), w.join(7, 5)};
    for (const ScriptId p : riders) {
        ASSERT_TRUE(world::vehicle::seat_player(w.world, p, *car, std::nullopt));
    }
    const auto slab = testing::slab_beside(w.world, *car);
    ASSERT_TRUE(slab);
    const ScriptId zone = w.part(slab->first, slab->second);
    w.put(zone, "Zone", {Value::list({})});
    std::vector<BlockEvent> events;
    const auto step = [&] {
        events = world::step_world(w.world);
        world::take_back_events(w.world, std::move(events));
    };
    for (int i = 0; i < 100; ++i) step();
    EXPECT_EQ(read_record<ZoneRecord>(w.get(zone, "Zone")).players,
              (std::vector<schema::EntityRef>{{riders[0]}, {riders[1]}}));

    // The systems run without the players' moves as well, in which the car, which its driver
    // no longer steers, comes to rest once; then they are counted.
    (void)testing::allocations_by_block(w.world, 2, bench::allocations_so_far);
    const auto by_block =
        testing::allocations_by_block(w.world, counted_ticks, bench::allocations_so_far);
    for (const char* block : {"zone", "vehicles"}) {
        EXPECT_EQ(by_block.at(block), 0u) << "the " << block << " systems allocate";
    }
    const std::uint64_t before = bench::allocations_so_far();
    for (std::uint32_t i = 0; i < counted_ticks; ++i) step();
    EXPECT_EQ(bench::allocations_so_far() - before, 0u) << "whole world steps allocate";
    EXPECT_EQ(read_record<ZoneRecord>(w.get(zone, "Zone")).players.size(), 2u);
}

TEST(BlockTickHeap, IdlePuzzleBoardAllocatesNothing) {
    world::World world = testing::idle_puzzle_world();
    expect_no_allocations(world);
}

}  // namespace
}  // namespace morva::blocks
