// A quiet puzzle tick: 512 nodes (levers, or-gates over them, delay timers, counters and
// sequences) and 256 wired parts, nothing pressed and nothing changing, after the graph was
// built, with its heap allocations per tick ("allocs"). And the press routing of one tick for 50
// players on real physics whose interact button goes down together, each aiming at a door, a puzzle
// button, a shop or nothing.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_text.h"
#include "bench/counted_allocations.h"
#include "morva/morva-blocks/blocks/puzzles/live/puzzle_tick.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/scene/parts_builder.h"

namespace {

using namespace morva;
using blocks::Value;
using blocks::ValueList;
using world::ScriptId;
using world::World;

// Registers the core blocks plus the catalog blocks listed in `names`. Component kinds belonging
// to a catalog block can only be spawned or set if that block was listed here.
World make_world(std::initializer_list<const char*> names) {
    std::vector<blocks::BlockConfig> configs;
    for (blocks::BlockDescriptor& d : blocks::bound_core_blocks())
        configs.push_back(world::block_config_defaults(std::move(d)));
    for (blocks::BlockDescriptor& d : blocks::bound_catalog()) {
        for (const char* name : names) {
            if (d.name == name) configs.push_back(world::block_config_defaults(std::move(d)));
        }
    }
    auto made =
        world::new_world({1, 30, 64, false}, std::move(configs), physics::new_physics_world());
    if (!made) std::abort();
    made->parts_builder = world::scene::build_parts;
    blocks::install_block_world(*made);
    return std::move(*made);
}

// Scene setup spawns more than one tick allows: each spawn counts as a tick's first.
ScriptId spawn(World& w, std::string_view kind, ValueList values) {
    w.spawns_this_tick = 0;
    const auto done = world::apply_world_op(
        w, world::op::Spawn{{{*world::component_by_name(w.registry, kind), std::move(values)}}});
    // An outer failure carries an error text, while an empty inner value means the op ran but gave
    // no id. Either one stops the bench, with the reason on stderr.
    if (!done || !*done) {
        std::fprintf(stderr, "%s\n", done ? "no id" : done.error().to_string().c_str());
        std::abort();
    }
    return **done;
}

// Returns the id, so that the caller can attach further components to the part with `set`.
ScriptId part(World& w, schema::Vec3 at, schema::Vec3 size) {
    w.spawns_this_tick = 0;
    const auto done = world::apply_world_op(
        w,
        world::op::Spawn{{{*world::component_by_name(w.registry, "Transform"), {Value::vec3(at)}},
                          {*world::component_by_name(w.registry, "Part"),
                           {Value::enumeration(0), Value::vec3(size)}}}});
    if (!done || !*done) std::abort();
    return **done;
}

// Gives an existing entity a component; `values` are matched by position, so their order must
// follow the component's fields. A refused op aborts.
void set(World& w, ScriptId id, std::string_view kind, ValueList values) {
    if (!world::apply_world_op(
            w, world::op::SetComponent{id, *world::component_by_name(w.registry, kind),
                                       std::move(values)}))
        std::abort();
}

Value text(std::string s) { return Value::string(std::move(s)); }

// The node count adds up as 128 levers, gates and timers (384) plus 64 counters and sequences
// (128), which is 512.
void BM_QuietPuzzleTick(benchmark::State& state) {
    World w = make_world({"puzzles"});
    auto f = [] { return Value::boolean(false); };
    for (int i = 0; i < 128; ++i) {
        const std::string n = std::to_string(i);
        spawn(w, "Lever", {text("l" + n), f(), text(""), f(), f()});
        // Each gate reads its own lever and the next one, wrapping at the end: g5 reads l5 and l6,
        // and g127 reads l127 and l0.
        spawn(w, "Gate",
              {text("g" + n), text("or"),
               Value::list({text("l" + n), text(bench::numbered("l", (i + 1) % 128))}), f(), f()});
        // Timers take their gate as input, which makes a chain from lever to gate to timer that
        // the nodes below extend.
        spawn(w, "Timer",
              {text("t" + n), text("g" + n), Value::number(1), Value::enumeration(0), f(),
               Value::number(0), f(), f()});
        // Only the first 64 indexes get a counter, fed by the timer, and a sequence over the gate
        // and the timer. Names join the nodes, so a changed prefix here must change in every list
        // that refers to it.
        if (i < 64) {
            spawn(w, "Counter", {text("c" + n), text("t" + n), Value::integer(3), f(), f()});
            spawn(w, "Sequence",
                  {text("s" + n), Value::list({text("g" + n), text("t" + n)}), Value::list({}), f(),
                   f()});
        }
    }
    for (int i = 0; i < 256; ++i) {
        // Parts fill a 16 by 16 grid, 3 apart. With 128 gates for 256 parts, each gate name is
        // used twice: g5 by parts 5 and 133.
        const ScriptId p = part(w, {float(i % 16) * 3, 1, float(i / 16) * 3}, {1, 1, 1});
        set(w, p, "Wired",
            {text(bench::numbered("g", i % 128)), Value::enumeration(2), Value::vec3(0, 0, 0),
             Value::number(1)});
    }
    // These untimed ticks let the graph be built and the first evaluations pass, so their work and
    // allocations stay out of the figures. The tick is advanced by hand because only the puzzle
    // evaluation runs, not a whole world step.
    for (int i = 0; i < 3; ++i) {
        blocks::puzzles_evaluate(w);
        ++w.tick;
    }
    // Read after all setup and right before the loop. The counter divides the difference by the
    // iterations: 400 allocations over 200 ticks would show as 2.
    const std::uint64_t before = bench::allocations_so_far();
    for (auto _ : state) {
        blocks::puzzles_evaluate(w);
        ++w.tick;
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(bench::allocations_so_far() - before),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_QuietPuzzleTick)->Unit(benchmark::kMicrosecond);

void BM_PressRoutingOf50Players(benchmark::State& state) {
    World w = make_world({"currency", "inventory", "shop", "doors", "puzzles"});
    part(w, {0, -0.5f, 0}, {400, 1, 400});
    std::vector<ScriptId> players;
    for (int i = 0; i < 50; ++i) {
        // Ten players to a row and five rows, 6 apart: player 23 stands at x 12 + 6 = 18, z 12.
        const float x = float(i % 10) * 6, z = float(i / 10) * 6;
        auto joined = world::join_player_entity(w, "p");
        if (!joined) std::abort();
        world::teleport_player(w, joined->second, {x, 0.91f, z});
        players.push_back(joined->second);
        // Each player gets a thin panel of their own, 2 away towards negative z and reaching from
        // y 0.5 to 2.5. The rows are 6 apart, so a panel stays clear of the next row's players.
        const ScriptId target = part(w, {x, 1.5f, z - 2}, {1, 2, 0.2f});
        // The 50 targets split into 13 doors, 13 buttons, 12 shops and 12 bare parts. The bare
        // ones can still be hit by a player's aim but carry none of the three components.
        switch (i % 4) {
            case 0:
                set(w, target, "Door",
                    {Value::entity(std::nullopt), Value::boolean(false), Value::integer(0),
                     Value::boolean(false)});
                break;
            case 1:
                set(w, target, "Button",
                    {text("b"), Value::number(0), text(""), Value::number(0), Value::boolean(false),
                     Value::boolean(false)});
                break;
            case 2:
                set(w, target, "Shop",
                    {text("apple"), Value::integer(5), Value::integer(1), text("")});
                break;
            default:
                break;
        }
    }
    // Runs one tick of routing with every button in the same state. All records are written before
    // `interact_owner` runs, so that it sees the 50 presses together, and the tick then moves on
    // so that the next call is a new one.
    auto route = [&](bool down) {
        for (ScriptId p : players) {
            world::PlayerRecord* record = world::player_record_of(w, p);
            record->input.pitch = -0.3f;
            record->input.interact = down ? 1 : 0;
        }
        world::interact_owner(w);
        ++w.tick;
    };
    // Each timed tick is a press tick: the button goes up in an untimed tick before it.
    for (auto _ : state) {
        // Pausing and resuming the timer has a cost of its own, part of which can show up in the
        // measured time.
        state.PauseTiming();
        route(false);
        state.ResumeTiming();
        route(true);
    }
}
BENCHMARK(BM_PressRoutingOf50Players)->Unit(benchmark::kMicrosecond);

}  // namespace
