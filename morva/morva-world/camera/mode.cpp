/*
 * Reads and writes a player's camera mode override as the first value of a component, whose kind
 * exists only once the registry knows it. Stored indices are one above mode numbers, leaving 0 for
 * no override.
 */
#include "morva/morva-world/camera/mode.h"

#include <fmt/format.h>

#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"

namespace morva::world {

std::optional<CameraModeValue> camera_mode_override(const World& world, ScriptId player) {
    auto kind = world.registry.known.camera_mode;
    if (!kind) return std::nullopt;
    auto values = get_component(world, player, *kind);
    if (!values || values->empty()) return std::nullopt;
    const schema::EnumIndex* index = (*values)[0].as_enum();
    // Index 4 reads as mode 3, top_down; anything outside 1 to 7 counts as no override.
    if (!index || index->index < 1 || index->index > 7) return std::nullopt;
    return CameraModeValue{static_cast<std::uint8_t>(index->index - 1), false};
}

std::optional<std::string> set_camera_mode(World& world, ScriptId player,
                                           std::optional<std::uint8_t> mode) {
    if (!player_entry(world, player)) return fmt::format("entity {} is not a player", player);
    auto kind = world.registry.known.camera_mode;
    if (!kind) return std::string("the camera block is not loaded");
    // Clearing writes index 0 and keeps the component in place.
    std::uint16_t index = mode ? static_cast<std::uint16_t>(*mode + 1) : 0;
    auto done = apply_world_op(world, op::SetComponent{player, *kind, {Value::enumeration(index)}});
    // An error text means failure; an empty result means the edit was accepted.
    if (!done) return done.error().to_string();
    return std::nullopt;
}

}  // namespace morva::world
