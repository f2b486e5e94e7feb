#pragma once
// The abilities block's records: its components (`Abilities`, `StatusPad`) and its events'
// payloads, each a struct with its one field table, from which the declaration's fields or
// parameters, the defaults, the reads and the writes all come. The member initialisers are the
// defaults. The `[[abilities]]` and `[[status]]` row records are in ability_rows.h and
// status_defs.h.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// A loadout holds at most this many abilities.
inline constexpr std::size_t loadout_limit = 4;

/// A player's `Abilities`: its loadout as parallel lists (one item per ability, in button
/// order) and its mana.
struct AbilitiesRecord {
    std::vector<std::string> ids;
    /// World time (s) each one's next charge comes back; 0 when none is coming back.
    std::vector<double> ready_at;
    /// Charges ready now.
    std::vector<std::int64_t> charges;
    double mana = 0;
    bool operator==(const AbilitiesRecord&) const = default;
    static const FieldTable<AbilitiesRecord>& table();
};

/// A part's `StatusPad`: the status a touching player gets and the seconds it stays after.
struct StatusPadRecord {
    std::string status;
    double seconds = 5;
    bool operator==(const StatusPadRecord&) const = default;
    static const FieldTable<StatusPadRecord>& table();
};

/// `Cast`: an ability that went off, from where and which way.
struct AbilityCast {
    std::optional<ScriptId> player;
    std::string id;
    schema::Vec3 origin;
    schema::Vec3 dir;
    bool operator==(const AbilityCast&) const = default;
    static const FieldTable<AbilityCast>& table();
};

/// `Refused`: a cast that did not go off, and why ("locked", "dead", "stunned", "cooldown",
/// "mana").
struct AbilityRefused {
    std::optional<ScriptId> player;
    std::string id;
    std::string reason;
    bool operator==(const AbilityRefused&) const = default;
    static const FieldTable<AbilityRefused>& table();
};

/// `Applied`: a status an entity got or gained stacks of, with the stacks it holds now.
struct StatusApplied {
    std::optional<ScriptId> entity;
    std::string status;
    std::int64_t stacks = 0;
    bool operator==(const StatusApplied&) const = default;
    static const FieldTable<StatusApplied>& table();
};

/// `Expired` and `Ticked`: a status of an entity that ended, or that dealt its damage or
/// healing over time.
struct StatusOf {
    std::optional<ScriptId> entity;
    std::string status;
    bool operator==(const StatusOf&) const = default;
    static const FieldTable<StatusOf>& table();
};

}  // namespace morva::blocks
