#pragma once
// Worlds made by `new_world` from the real core blocks with the world's engine functions, plus
// test blocks whose hooks record what they were called with.

#include <functional>
#include <string>
#include <vector>

#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/tests/event_texts.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::world::testing {

/// A world of the core blocks followed by `extra` blocks, in that order.
inline World core_world(std::vector<blocks::BlockDescriptor> extra = {}, WorldOptions options = {},
                        std::unique_ptr<physics::PhysicsWorld> physics = nullptr) {
    std::vector<BlockConfig> configs;
    for (auto& d : morva::blocks::bound_core_blocks()) {
        configs.push_back(block_config_defaults(std::move(d)));
    }
    for (auto& d : extra) configs.push_back(block_config_defaults(std::move(d)));
    auto world = new_world(options, std::move(configs), std::move(physics));
    if (!world) std::abort();
    return std::move(*world);
}

/// A core world on a real physics world.
inline World physics_world(std::vector<blocks::BlockDescriptor> extra = {},
                           WorldOptions options = {}) {
    return core_world(std::move(extra), options, physics::new_physics_world());
}

/// A block named `name` whose destroy and player-left hooks append "<name> <hook> <id>".
inline blocks::BlockDescriptor recording_block(std::string name, std::vector<std::string>& log) {
    blocks::BlockDescriptor d;
    d.name = name;
    d.on_entity_destroyed = [name, &log](World& world, ScriptId id) {
        log.push_back(name + " destroyed " + std::to_string(id) +
                      (entity_exists(world, id) ? " live" : " gone"));
    };
    d.on_player_left = [name, &log](World& world, ScriptId id) {
        log.push_back(name + " left " + std::to_string(id) +
                      (player_entry(world, id) ? " player" : " none"));
    };
    return d;
}

/// The block events of the world as "block event" texts.
inline std::vector<std::string> event_names(const World& world) {
    std::vector<std::string> out;
    for (const auto& e : world.events) out.push_back(event_text(world, e));
    return out;
}

}  // namespace morva::world::testing
