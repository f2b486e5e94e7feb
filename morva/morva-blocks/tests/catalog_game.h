#pragma once
// The worlds whose block ticks are counted for heap allocations, by the catalog benchmark and by
// the heap test: the catalog game (every bound catalog block at its defaults, pets and loot with
// the pets world's rows, on a physics world; one part for each component a block of the world
// declares, holding it at its defaults; 8 joined players, each loaded as new and with two pets
// out; ticked 200 seconds to settle, past each player's first minute and the first round's
// end, by which the rooms the blocks keep between ticks have grown to the game) and an idle
// puzzle board (5 nodes and 4 wired parts, nothing pressed). The heap test holds each block's
// settled tick of either to no allocations.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/puzzles/puzzle_records.h"
#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/live/tests/catalog_world.h"
#include "morva/morva-blocks/live/tests/pets_drive.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/tick/tick.h"

namespace morva::blocks::testing {

/// One tick of the block systems, both phases, and the events they queued dropped.
inline void tick_blocks(world::World& world) {
    ++world.tick;
    world::run_block_systems(world, 0);
    world::run_block_systems(world, 1);
    world::drop_events(world);
}

/// The heap allocations of each block's systems over `ticks` ticks, each block's systems run
/// alone in turn (both phases), by block name; `so_far` reads the process's count.
template <typename Count>
std::map<std::string, std::uint64_t> allocations_by_block(world::World& world, std::uint32_t ticks,
                                                          Count so_far) {
    std::map<std::string, std::uint64_t> by_block;
    for (const BlockConfig& config : world.blocks) by_block[config.descriptor.name] = 0;
    for (std::uint32_t t = 0; t < ticks; ++t) {
        ++world.tick;
        for (const std::uint8_t phase : {0, 1}) {
            for (std::size_t b = 0; b < world.blocks.size(); ++b) {
                const auto& systems = world.blocks[b].descriptor.systems;
                const std::uint64_t start = so_far();
                for (const auto& system : systems) {
                    if (system.phase == phase && system.run) system.run(world);
                }
                by_block[world.blocks[b].descriptor.name] += so_far() - start;
            }
        }
        world::drop_events(world);
    }
    return by_block;
}

/// Spawns one entity holding the component at the values of its fields' defaults, on a part
/// at `at` (a bare entity when the component is refused on a part); false when both are
/// refused.
inline bool spawn_at_defaults(world::World& world, world::KindIndex kind, schema::Vec3 at) {
    const auto defaults = [&world](world::KindIndex k) {
        ValueList values;
        for (const schema::FieldDef& field : world.registry.kinds[k].fields)
            values.push_back(field.default_value);
        return values;
    };
    const auto transform = world::component_by_name(world.registry, "Transform");
    const auto part = world::component_by_name(world.registry, "Part");
    std::vector<world::ComponentValues> on_part;
    if (transform && part) {
        ValueList place = defaults(*transform);
        if (!place.empty()) place[0] = Value::vec3(at);
        on_part.push_back({*transform, std::move(place)});
        on_part.push_back({*part, defaults(*part)});
    }
    if (kind != transform && kind != part) on_part.push_back({kind, defaults(kind)});
    world.spawns_this_tick = 0;
    if (const auto done = world::apply_world_op(world, world::op::Spawn{std::move(on_part)});
        done && *done) {
        return true;
    }
    world.spawns_this_tick = 0;
    const auto bare = world::apply_world_op(world, world::op::Spawn{{{kind, defaults(kind)}}});
    return bare && *bare;
}

/// One entity for each component that a block of the world declares (see `spawn_at_defaults`),
/// on a row of parts; the names of the components refused both ways.
inline std::vector<std::string> spawn_every_declared_component(world::World& world) {
    std::vector<std::string> refused;
    std::vector<std::string> names;
    for (const BlockConfig& config : world.blocks) {
        for (const BlockComponent& component : config.descriptor.components)
            names.push_back(component.name);
    }
    float x = 0;
    for (const std::string& name : names) {
        const auto kind = world::component_by_name(world.registry, name);
        if (!kind || !spawn_at_defaults(world, *kind, {x, 1, 40})) refused.push_back(name);
        x += 3;
    }
    return refused;
}

/// The catalog game (see the file comment). When the whole catalog at its defaults forms no
/// world, the world is the largest set of catalog blocks that does: blocks are added in catalog
/// order, each kept when the world still forms, and the left-out ones tried again until a pass
/// keeps none (so a block that needs a later one still gets in). The error of each block left
/// out goes to stderr and `left_out` names them.
struct CatalogGame {
    static constexpr std::uint32_t settle_seconds = 200;

    // Before the world, which `make` builds and which fills it.
    std::vector<std::string> left_out;
    world::World world;
    std::vector<std::string> refused;
    std::vector<ScriptId> players;

    CatalogGame() : world(make(left_out)) {
        refused = spawn_every_declared_component(world);
        for (int i = 0; i < 8; ++i) {
            const ScriptId id = world::join_player_entity(world, "p" + std::to_string(i))->second;
            (void)load_as_new_player(world, id);
            players.push_back(id);
        }
        world.tick = 1;
        tick_blocks(world);
        for (const ScriptId id : players) {
            for (const char* kind : {"cat", "owl"}) {
                const Value give[] = {Value::entity(id), Value::string(kind)};
                (void)world::call_block_function(world, "pets", "give", give);
            }
            for (const std::int64_t pet : {1, 2}) {
                const Value equip[] = {Value::entity(id), Value::integer(pet)};
                (void)world::call_block_function(world, "pets", "equip", equip);
            }
        }
        for (std::uint32_t t = 0; t < settle_seconds * world.tick_hz; ++t) tick_blocks(world);
    }

    static world::World make(std::vector<std::string>& left_out) {
        world::World pets = pets_world(16);
        // The pets world's setups for pets and loot, every other catalog block at its defaults.
        std::vector<BlockSetup> setups;
        const std::vector<BlockDescriptor> catalog = bound_catalog();
        // The catalog repeats core blocks (transform) that the catalog world always has.
        const std::vector<BlockDescriptor> core = bound_core_blocks();
        const auto is_core = [&core](const std::string& name) {
            return std::ranges::any_of(core, [&name](const auto& c) { return c.name == name; });
        };
        for (const auto& d : catalog) {
            if (is_core(d.name)) continue;
            BlockSetup setup{d.name.c_str(), {}, {}};
            if (const auto* config = world::block_entry(pets, d.name);
                config && (d.name == "pets" || d.name == "loot")) {
                setup.tables = config->table_rows;
            }
            setups.push_back(std::move(setup));
        }
        auto whole = try_catalog_world(setups, 16);
        if (whole) return std::move(*whole);
        std::fprintf(stderr, "catalog game: the whole catalog forms no world: %s\n",
                     whole.error().to_string().c_str());

        std::vector<BlockSetup> kept;
        std::vector<BlockSetup> pending = std::move(setups);
        std::map<std::string, std::string> errors;
        for (bool grew = true; grew && !pending.empty();) {
            grew = false;
            std::vector<BlockSetup> still;
            for (BlockSetup& setup : pending) {
                kept.push_back(setup);
                auto made = try_catalog_world(kept, 16);
                if (made) {
                    grew = true;
                    continue;
                }
                errors[setup.name] = made.error().to_string();
                kept.pop_back();
                still.push_back(std::move(setup));
            }
            pending = std::move(still);
        }
        for (const BlockSetup& setup : pending) {
            std::fprintf(stderr, "catalog game: left out %s: %s\n", setup.name,
                         errors[setup.name].c_str());
            left_out.emplace_back(setup.name);
        }
        // The setups' order is the catalog's again, so kind indices follow the catalog as in the
        // whole world.
        std::vector<BlockSetup> ordered;
        for (const auto& d : catalog) {
            for (const BlockSetup& setup : kept) {
                if (d.name == setup.name) ordered.push_back(setup);
            }
        }
        return catalog_world(ordered, 16);
    }
};

/// An idle puzzle board on the puzzles block: levers l1 and l2 (off), gate g (and of both),
/// timer t (delay of 1 s after g) and counter c (three rises of t), with four parts wired to
/// l1, g, t and c; nothing pressed. Ticked a few times, so the board is built.
inline world::World idle_puzzle_world() {
    world::World world = catalog_world({{"puzzles", {}, {}}});
    const auto spawn = [&world](std::string_view kind, ValueList values) {
        world.spawns_this_tick = 0;
        const auto index = world::component_by_name(world.registry, kind);
        if (index)
            (void)world::apply_world_op(world, world::op::Spawn{{{*index, std::move(values)}}});
    };
    for (const char* id : {"l1", "l2"}) {
        LeverRecord lever;
        lever.id = id;
        spawn("Lever", record_values(lever));
    }
    GateRecord gate;
    gate.id = "g";
    gate.inputs = {"l1", "l2"};
    spawn("Gate", record_values(gate));
    TimerRecord timer;
    timer.id = "t";
    timer.input = "g";
    spawn("Timer", record_values(timer));
    CounterRecord counter;
    counter.id = "c";
    counter.input = "t";
    counter.target = 3;
    spawn("Counter", record_values(counter));
    float x = 0;
    for (const char* input : {"l1", "g", "t", "c"}) {
        WiredRecord wired;
        wired.input = input;
        wired.action = 2;  // show
        const auto transform = world::component_by_name(world.registry, "Transform");
        const auto part = world::component_by_name(world.registry, "Part");
        const auto wire = world::component_by_name(world.registry, "Wired");
        world.spawns_this_tick = 0;
        if (transform && part && wire) {
            (void)world::apply_world_op(
                world, world::op::Spawn{{{*transform, {Value::vec3({x, 1, 0})}},
                                         {*part, {Value::enumeration(0), Value::vec3(1, 1, 1)}},
                                         {*wire, record_values(wired)}}});
        }
        x += 2;
    }
    for (int t = 0; t < 3; ++t) tick_blocks(world);
    return world;
}

}  // namespace morva::blocks::testing
