#pragma once
// The crafting block's records: its components (`CraftingStation`, `Crafting`), its
// `[[recipes]]` rows and its events' payloads, each a struct with its one field table, from
// which the declaration's fields, the defaults, the reads and the writes all come. The member
// initialisers are the defaults.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A `[[recipes]]` row as written: item specs in, one item spec out.
struct RecipeRowRecord {
    std::string id;
    std::vector<std::string> inputs;
    std::string output;
    /// Seconds per craft; 0 is instant.
    double seconds = 0;
    /// The station kind the player must be near; empty: anywhere.
    std::string station;
    /// The progression unlock the player must hold; empty: none.
    std::string unlock;
    bool operator==(const RecipeRowRecord&) const = default;
    static const FieldTable<RecipeRowRecord>& table();
};

/// A station's `CraftingStation`: its kind and the title its press shows.
struct CraftingStationRecord {
    std::string kind;
    std::string title;
    bool operator==(const CraftingStationRecord&) const = default;
    static const FieldTable<CraftingStationRecord>& table();
};

/// A player's `Crafting`: the timed craft under way, how many, when it is due (world seconds)
/// and whether it waits for room.
struct CraftingRecord {
    std::string recipe;
    std::int64_t qty = 1;
    double done_at = 0;
    bool waiting = false;
    bool operator==(const CraftingRecord&) const = default;
    static const FieldTable<CraftingRecord>& table();
};

/// `Opened`: the crafting menu opened for a player, at a station or anywhere.
struct CraftingOpened {
    std::optional<ScriptId> player;
    std::optional<ScriptId> station;
    bool operator==(const CraftingOpened&) const = default;
    static const FieldTable<CraftingOpened>& table();
};

/// `Started` and `Crafted`: a player's crafts of a recipe.
struct CraftCount {
    std::optional<ScriptId> player;
    std::string recipe;
    std::int64_t qty = 0;
    bool operator==(const CraftCount&) const = default;
    static const FieldTable<CraftCount>& table();
};

/// `Refused`: a craft that did not happen, and why.
struct CraftRefused {
    std::optional<ScriptId> player;
    std::string recipe;
    std::string reason;
    bool operator==(const CraftRefused&) const = default;
    static const FieldTable<CraftRefused>& table();
};

}  // namespace morva::blocks
