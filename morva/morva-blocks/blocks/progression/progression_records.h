#pragma once
// The progression block's records: its components (`Progress`, `Stats`), its `[[perks]]` rows
// and its events' payloads, each a struct with its one field table, from which the
// declaration's fields, the defaults, the reads and the writes all come. The member
// initialisers are the defaults.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A player's `Progress`: level, XP within it and the XP the next step costs, unspent points
/// and picks, the unlocked ids, the perk cards on offer and the perks taken.
struct ProgressComponent {
    std::int64_t level = 1;
    std::int64_t xp = 0;
    std::int64_t next_xp = 0;
    std::int64_t points = 0;
    std::vector<std::string> unlocked;
    std::int64_t picks = 0;
    std::vector<std::string> offer;
    std::vector<std::string> perks;
    bool operator==(const ProgressComponent&) const = default;
    static const FieldTable<ProgressComponent>& table();
};

/// A player's `Stats`: the stat names and their values side by side.
struct StatsComponent {
    std::vector<std::string> names;
    std::vector<std::int64_t> values;
    bool operator==(const StatsComponent&) const = default;
    static const FieldTable<StatsComponent>& table();
};

/// A `[[perks]]` row.
struct PerkRow {
    std::string id;
    std::string name;
    std::string description;
    std::string icon;
    bool operator==(const PerkRow&) const = default;
    static const FieldTable<PerkRow>& table();
};

/// `LeveledUp`: the level a player reached.
struct ProgressLeveledUp {
    std::optional<ScriptId> player;
    std::int64_t level = 1;
    bool operator==(const ProgressLeveledUp&) const = default;
    static const FieldTable<ProgressLeveledUp>& table();
};

/// `Unlocked` and `PerkPicked`: the id a player unlocked or the perk it took.
struct ProgressIdOf {
    std::optional<ScriptId> player;
    std::string id;
    bool operator==(const ProgressIdOf&) const = default;
    static const FieldTable<ProgressIdOf>& table();
};

/// `Changed`: the player whose progression changed.
struct ProgressPlayer {
    std::optional<ScriptId> player;
    bool operator==(const ProgressPlayer&) const = default;
    static const FieldTable<ProgressPlayer>& table();
};

}  // namespace morva::blocks
