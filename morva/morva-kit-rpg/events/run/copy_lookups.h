#pragma once
// A player's own event copies as the map events see them: the list of its copies, the copy on
// a tile of its map, which way the player faces, and the copy its press would start (the
// kit's press prompt).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/maps/maps_records.h"
#include "morva/morva-rpg/events/event_command.h"
#include "morva/morva-schema/value.h"
#include "morva/morva-world/ids.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

/// One of a player's copies: its `MapEvent` map, its entity and its `MapEvent` event.
struct CopyView {
    std::string map;
    world::ScriptId entity = 0;
    std::string event;
    bool operator==(const CopyView&) const = default;
};

/// The copy found on a tile: its event id, entity and every `MapEvent` value.
struct CopyOnTile {
    std::string event;
    world::ScriptId entity = 0;
    /// The copy's `MapEvent`.
    blocks::MapEventRecord map_event;
    bool operator==(const CopyOnTile&) const = default;
};

/// The player's copies in ascending entity order; on a mirror world every owned copy. Empty
/// without the `MapEvent` kind or for an id that is no joined player's.
std::vector<CopyView> player_event_copies(const world::World& world, world::ScriptId player);

/// The player's copy on the tile of the map it stands on (the lowest entity first).
std::optional<CopyOnTile> event_copy_at(const world::World& world, world::ScriptId player,
                                        std::pair<std::int32_t, std::int32_t> tile);

/// The way the player's yaw faces (down without a `Transform`).
rpg::StepDir facing_of(const world::World& world, world::ScriptId player);

/// The tile one step from `tile` in the direction (y grows down).
std::pair<std::int32_t, std::int32_t> tile_towards(std::pair<std::int32_t, std::int32_t> tile,
                                                   rpg::StepDir dir);

/// The (event id, prompt) of the copy the player's press would start: the one in front, else
/// the one it stands on, with a non-empty prompt; none while the player runs an event or
/// fights.
std::optional<std::pair<std::string, std::string>> press_target(const world::World& world,
                                                                world::ScriptId player);

/// The prompt of `press_target`: the kit's press hook.
std::optional<std::string> press_prompt(const world::World& world, world::ScriptId player);

}  // namespace morva::kit_rpg
