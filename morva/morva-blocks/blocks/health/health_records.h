#pragma once
// The health block's records: its components (`Health`, `Status`) and its events' payloads,
// each a struct with its one field table, from which the declaration's fields or parameters,
// the defaults, the reads and the writes all come. The member initialisers are the defaults.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// An entity's `Health`.
struct HealthRecord {
    double current = 100;
    double max = 100;
    /// World time (s) a dead player comes back; 0 when none is pending.
    double respawn_at = 0;
    bool operator==(const HealthRecord&) const = default;
    static const FieldTable<HealthRecord>& table();
};

/// The `Status` lists hold at most this many entries.
inline constexpr std::size_t status_list_limit = 32;

/// An entity's `Status`: its statuses as parallel lists, one item per status (see
/// status_entries.h for one status read across them).
struct StatusRecord {
    std::vector<std::string> ids;
    std::vector<std::int64_t> stacks;
    /// World time each ends (s).
    std::vector<double> ends_at;
    /// Absorb pool left.
    std::vector<double> shield;
    /// Who applied each; none when nobody did or the entity is gone.
    std::vector<std::optional<ScriptId>> sources;
    /// World time of each one's next over-time step (s).
    std::vector<double> next_tick;
    bool operator==(const StatusRecord&) const = default;
    static const FieldTable<StatusRecord>& table();
};

/// `Damaged` and `Absorbed`: an amount taken from a target's health or shields.
struct HealthHit {
    std::optional<ScriptId> target;
    double amount = 0;
    std::optional<ScriptId> source;
    bool operator==(const HealthHit&) const = default;
    static const FieldTable<HealthHit>& table();
};

/// `Died`: who died and who is credited (none for a fall or a kill without a source).
struct HealthDeath {
    std::optional<ScriptId> target;
    std::optional<ScriptId> killer;
    bool operator==(const HealthDeath&) const = default;
    static const FieldTable<HealthDeath>& table();
};

/// `Respawned`: who came back.
struct HealthTarget {
    std::optional<ScriptId> target;
    bool operator==(const HealthTarget&) const = default;
    static const FieldTable<HealthTarget>& table();
};

/// `Healed`: the health a target gained.
struct HealthHealed {
    std::optional<ScriptId> target;
    double amount = 0;
    bool operator==(const HealthHealed&) const = default;
    static const FieldTable<HealthHealed>& table();
};

}  // namespace morva::blocks
