// The heap allocations of a settled block tick, counted by the process's own `operator new`
// (bench/counted_allocations.cpp, linked into this binary alone): the catalog game, with one
// entity for each declared component, and an idle puzzle board tick without allocating, each
// block's systems counted apart so that a failure names the block. A block whose tick still
// allocates stands in the list below with the code that does; a listed block that no longer
// allocates fails too, so that the list only shrinks.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/counted_allocations.h"
#include "morva/morva-blocks/blocks/npcs/live/npc_nav.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-blocks/tests/catalog_game.h"

namespace morva::blocks {
namespace {

using testing::MechanismWorld;

constexpr std::uint32_t counted_ticks = 30;

// The blocks whose settled tick still allocates: in each, what the block calls below it that
// takes no room of its caller yet.
const std::map<std::string, std::string, std::less<>> still_allocating = {
    {"balls", "the ball solver's islands and outcomes, the ball scene and the physics queries"},
};

// The components no entity of a game may hold as the catalog game spawns them: the server's
// own kinds.
const std::set<std::string, std::less<>> server_kinds = {"Player", "Bot", "Phase"};

void expect_no_allocations(world::World& world, bool whole_ticks) {
    for (const auto& [block, count] :
         testing::allocations_by_block(world, counted_ticks, bench::allocations_so_far)) {
        if (still_allocating.contains(block)) {
            EXPECT_GT(count, 0u) << "the " << block
                                 << " systems no longer allocate: drop it from the list";
        } else {
            EXPECT_EQ(count, 0u) << "the " << block << " systems allocate in a steady tick";
        }
    }
    if (!whole_ticks) return;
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
    expect_no_allocations(game.world, still_allocating.empty());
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

TEST(BlockTickHeap, IdlePuzzleBoardAllocatesNothing) {
    world::World world = testing::idle_puzzle_world();
    expect_no_allocations(world, true);
}

}  // namespace
}  // namespace morva::blocks
