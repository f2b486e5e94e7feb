#include "morva/morva-blocks/runtime/player_reads.h"

#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

std::optional<std::string> player_name(const world::World& world, world::ScriptId entity) {
    const auto kind = world.registry.known.player;
    if (!kind) return std::nullopt;
    // `Player` is an engine component, kept typed: read its values out.
    const auto values = world::get_component(world, entity, *kind);
    if (!values || values->empty()) return std::nullopt;
    const std::string* name = values->front().as_str();
    return name ? std::optional<std::string>(*name) : std::nullopt;
}

}  // namespace morva::blocks
