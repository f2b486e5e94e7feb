#pragma once
// The per-player copies of a map's events: entities with `Transform`, `Phase` (map id, owner,
// copy number), `MapEvent` (map, event, solid, prompt) and, when the shown page has one, a
// `Sprite`. The page an event shows is its last page without conditions (all conditioned: the
// first). Also the records of where copies stand, the kit's cached index of them, and the
// client step that builds the copy its own player stands in.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-kit-rpg/world/tile_maps.h"
#include "morva/morva-world/ids.h"

namespace morva::kit_rpg {

/// Where one entity stands: its Phase, with the owner none when it is 0.
struct EventPhase {
    std::string place;
    std::optional<std::uint32_t> owner;
    world::ScriptId entity = 0;
    std::uint32_t copy = 0;
    bool operator==(const EventPhase&) const = default;
};

/// The kit's index of event copies: the entities holding `MapEvent` it was built from, in
/// ascending id order, and their phase records, also grouped by owner.
struct EventCopyIndex {
    std::vector<world::ScriptId> entities;
    std::vector<EventPhase> phases;
    /// The records with an owner, and those without, each in the order of `phases`.
    std::vector<EventPhase> owned;
    std::vector<EventPhase> unowned;
    /// Owner key to its records, in the order of `phases`.
    std::map<std::uint32_t, std::vector<EventPhase>> by_owner;
    /// The `MapEvent` pool and its holder version when `entities` was last found to be its
    /// holders: while both stay, the holders need no new query.
    mutable const void* checked_pool = nullptr;
    mutable std::uint64_t checked_version = 0;
};

/// The page an event shows: its last page without conditions (absent or null); when every
/// page has some, the first; null without pages.
const tilemap::EventPage* shown_page(const tilemap::MapEventDef& event);

/// The centre of a tile of a copy, on the ground: (ox + x + 0.5, 0, oz_c + y + 0.5).
physics::Vec3 tile_centre(const PlacedMap& placed, std::uint32_t copy, std::int32_t x,
                          std::int32_t y);

/// Spawns the player's copy of the event in the map's copy; nothing happens without the
/// `MapEvent`, `Phase` or `Transform` kind. The spawn's error text when it refuses.
std::optional<std::string> make_event_copy(world::World& world, const tilemap::TileMap& map,
                                           const tilemap::MapEventDef& event,
                                           std::uint32_t player, std::uint32_t copy);

/// One record per entity of the list that has a well-formed `Phase`, in the order given.
std::vector<EventPhase> event_phase_list(const world::World& world,
                                         std::span<const world::ScriptId> entities);

/// The entities holding `MapEvent`, ascending; empty without the kind.
std::vector<world::ScriptId> map_event_entities(const world::World& world);

/// The kit's index when it was built from the entities that hold `MapEvent` now; null when it
/// is stale, missing, or the world has no `MapEvent` kind.
const EventCopyIndex* map_event_query(const world::World& world);

/// Builds the index anew from the entities that hold `MapEvent` and keeps it in the world.
const EventCopyIndex& rebuild_event_copy_index(world::World& world);

/// The phase records of every event copy: from the index when it answers, else read anew.
std::vector<EventPhase> current_event_phases(const world::World& world);

/// The client step: on a world that knows its local player, builds the copy of the loaded map
/// its Phase names (once).
void build_local_map_copy(world::World& world);

/// The index of the loaded map with this id.
std::optional<std::size_t> map_index_of(const TileMaps& maps, std::string_view id);

}  // namespace morva::kit_rpg
