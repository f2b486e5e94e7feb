#pragma once
// A player's adventure: where the player stands, the party, the bag, coins, flags, variables,
// self switches and the inn; the brand-new adventure; and the reconciliation that fits a
// loaded adventure to a republished game, with one note per change it made.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morva/morva-rpg/database/rows.h"
#include "morva/morva-rpg/party/party.h"

namespace morva::rpg {

/// The way a player looks, in the saved numbering (up 0, down 1, left 2, right 3). The walking
/// numbering differs; the two meet only through the words (see facing.h).
enum class Facing : std::uint8_t { Up = 0, Down = 1, Left = 2, Right = 3 };

/// A tile of a map, in tiles.
struct Tile {
    std::int32_t x = 0, y = 0;
    bool operator==(const Tile&) const = default;
};

/// A spot on a map.
struct MapSpot {
    std::string map;
    Tile tile;
    bool operator==(const MapSpot&) const = default;
};

/// Everything a player has achieved.
struct AdventureSave {
    std::uint32_t save_version = 0;
    std::string map;
    Tile tile;
    Facing facing = Facing::Down;
    Party party;
    std::vector<std::pair<std::string, std::int64_t>> bag;
    std::int64_t coins = 0;
    std::vector<std::string> flags;
    std::vector<std::pair<std::string, std::int64_t>> vars;
    std::vector<std::pair<std::string, std::vector<std::string>>> self_switches;
    std::optional<MapSpot> inn;
    bool operator==(const AdventureSave&) const = default;
};

/// One map as the save rules see it: one byte per tile row after row (1 open, 0 solid), its
/// event ids and its size in tiles.
struct MapShape {
    std::string id;
    std::vector<std::uint8_t> walkable;
    std::vector<std::string> events;
    std::int32_t width = 0, height = 0;
    bool operator==(const MapShape&) const = default;
};

/// Whether the tile lies inside the shape and is open.
bool shape_walkable(const MapShape& shape, Tile tile);

/// What the current game says about beginnings.
struct AdventureStart {
    std::string start_map;
    Tile start_tile;
    Facing start_facing = Facing::Down;
    std::vector<std::string> start_party;
    std::uint32_t save_version = 0;
    std::vector<MapShape> maps;
};

/// One change made by reconciliation.
struct ReconcileNote {
    enum class Kind : std::uint8_t {
        NewAdventure,
        MapGone,
        TileBlocked,
        InnGone,
        HeroGone,
        ItemGone,
        EventGone,
        StartParty
    };
    Kind kind = Kind::NewAdventure;
    /// The map, hero or item id; for EventGone the map id.
    std::string id;
    /// EventGone: the event id.
    std::string event;
    bool operator==(const ReconcileNote&) const = default;
};

/// The text shown for a note.
std::string reconcile_note_text(const ReconcileNote& note);

/// A brand-new adventure at the start spot with the start party (at most 4 heroes).
AdventureSave new_adventure(const RpgDatabase& db, const AdventureStart& start);

/// The adventure fitted to the current game and the notes of what changed, in order.
std::pair<AdventureSave, std::vector<ReconcileNote>> reconcile_adventure(
    AdventureSave saved, const RpgDatabase& db, const AdventureStart& start);

}  // namespace morva::rpg
