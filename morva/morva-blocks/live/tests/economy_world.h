#pragma once
// A world for the economy blocks' tests: built from a manifest's block sections through the one
// road every game takes (`resolve_game_blocks`), on a real physics world with the parts builder
// installed, at 30 ticks a second and seed 1; with helpers to join players, make parts with
// block components, call block functions and read the queued events.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-package/manifest.h"
#include "dravo/dravo-package/values/data_text.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/items/items.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/scene/stock_install.h"
#include "morva/morva-world/tick/tick.h"

namespace morva::blocks::testing {

/// The world of a manifest whose block sections, tables and items are `blocks`, resolved with
/// the kits.
inline world::World manifest_world(const std::string& blocks, std::uint64_t seed = 1,
                                   std::uint32_t tick_hz = 30,
                                   std::span<const GenreKit* const> kits = {}) {
    const std::string text =
        "name = \"Shop\"\nengine_api = 1\ntick_hz = " + std::to_string(tick_hz) +
        "\nmax_players = 8\n" + blocks;
    auto value = dravo::package::parse_toml_value("tovlen.toml", text);
    if (!value) std::abort();
    auto manifest = dravo::package::read_manifest(*value);
    if (!manifest) {
        ADD_FAILURE() << manifest.error().front().to_string();
        std::abort();
    }
    auto resolved = resolve_game_blocks(manifest->blocks, manifest->tables, kits);
    if (!resolved) {
        ADD_FAILURE() << resolved.error().front().to_string();
        std::abort();
    }
    auto world = world::new_world({seed, tick_hz, 8, false}, std::move(resolved->configs),
                                  physics::new_physics_world());
    if (!world) {
        ADD_FAILURE() << world.error().to_string();
        std::abort();
    }
    install_block_world(*world);
    world::set_items(*world, manifest->items);
    world::scene::install_stock_library(*world, world::scene::StockLibrary{});
    return std::move(*world);
}

/// An economy world with helpers.
struct EconomyWorld {
    explicit EconomyWorld(const std::string& blocks, std::uint64_t seed = 1)
        : world(manifest_world(blocks, seed)) {}

    world::World world;

    world::KindIndex kind(std::string_view name) const {
        auto k = world::component_by_name(world.registry, name);
        if (!k) {
            ADD_FAILURE() << "no kind " << name;
            std::abort();
        }
        return *k;
    }

    /// A joined player standing at the point (its body's centre), its block components handed
    /// out by one step of the phase-0 systems.
    ScriptId join(schema::Vec3 at = {0, 0.91f, 0}, const char* name = "ann") {
        auto joined = world::join_player_entity(world, name);
        if (!joined) std::abort();
        world::teleport_player(world, joined->second, at);
        world::run_block_systems(world, 0);
        return joined->second;
    }

    /// An entity with these components (by name, values in field order; a component may be
    /// given only its first values).
    ScriptId spawn(std::vector<std::pair<std::string, ValueList>> components) {
        world::op::Spawn spawn;
        for (auto& [name, values] : components) {
            spawn.components.emplace_back(kind(name), std::move(values));
        }
        auto id = world::apply_world_op(world, std::move(spawn));
        if (!id || !*id) {
            ADD_FAILURE() << (id ? "no id" : id.error().to_string());
            std::abort();
        }
        return **id;
    }

    /// A box part of the size centred at the point, with further components.
    ScriptId part(schema::Vec3 at, schema::Vec3 size,
                  std::vector<std::pair<std::string, ValueList>> more = {}) {
        more.insert(more.begin(), {"Part", {Value::enumeration(0), Value::vec3(size)}});
        more.insert(more.begin(), {"Transform", {Value::vec3(at)}});
        return spawn(std::move(more));
    }

    /// Ground whose top is at y = 0.
    ScriptId ground() { return part({0, -0.5f, 0}, {200, 1, 200}); }

    BlockCallResult call(std::string_view block, std::string_view function, ValueList args) {
        return world::call_block_function(world, block, function, args);
    }

    /// The values of a component the entity holds; empty when it has none.
    ValueList values(ScriptId id, std::string_view component) const {
        return world::get_component(world, id, kind(component)).value_or(ValueList{});
    }

    /// The block's queued events (by the block's place among the world's), in queue order.
    std::vector<BlockEvent> events(std::string_view block) const {
        std::vector<BlockEvent> out;
        const BlockConfig* entry = world::block_entry(world, block);
        if (!entry) return out;
        const auto at = static_cast<std::uint32_t>(entry - world.blocks.data());
        for (const BlockEvent& e : world.events) {
            if (e.block_index == at) out.push_back(e);
        }
        return out;
    }

    /// The names of the block's queued events.
    std::vector<std::string> event_names(std::string_view block) const {
        std::vector<std::string> out;
        for (const BlockEvent& e : events(block))
            out.emplace_back(world::event_names(world, e).event);
        return out;
    }

    /// The handle of a block's event in this world (none when it has no such event).
    world::EventHandle event(std::string_view block, std::string_view name) const {
        return world::find_block_event(world.blocks, block, name);
    }

    /// One whole world step; gives the step's events.
    std::vector<BlockEvent> step() { return world::step_world(world); }
};

/// The integer a call answered; fails the test otherwise.
inline std::int64_t int_result(const BlockCallResult& answer) {
    if (!answer) {
        ADD_FAILURE() << answer.error();
        return -1;
    }
    if (!*answer || !(*answer)->as_int()) {
        ADD_FAILURE() << "not an integer";
        return -1;
    }
    return *(*answer)->as_int();
}

/// The bool a call answered; fails the test otherwise.
inline bool bool_result(const BlockCallResult& answer) {
    if (!answer) {
        ADD_FAILURE() << answer.error();
        return false;
    }
    if (!*answer || !(*answer)->as_bool()) {
        ADD_FAILURE() << "not a bool";
        return false;
    }
    return *(*answer)->as_bool();
}

/// The error text a call answered, or "" when it succeeded.
inline std::string error_of(const BlockCallResult& answer) {
    return answer ? std::string() : answer.error();
}

inline Value player_value(ScriptId id) { return Value::entity(id); }
inline Value no_entity() { return Value::entity(std::nullopt); }

}  // namespace morva::blocks::testing
