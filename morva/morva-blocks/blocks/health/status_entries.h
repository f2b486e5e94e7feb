#pragma once
// The statuses on one entity, as the health block keeps them in the parallel lists of its
// `Status` component (`StatusRecord`): one status read across the lists, and written back.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/blocks/health/health_records.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// One status on one entity: position i of the six `Status` lists.
struct StatusEntry {
    std::string name;
    /// Who applied it; none when nobody did or the entity is gone.
    std::optional<ScriptId> source;
    /// World time the status ends (s).
    double ends_at = 0;
    /// Absorb pool left.
    double shield = 0;
    /// World time of the next over-time step (s).
    double next_tick = 0;
    /// Stacks held, at least 1.
    std::uint32_t stacks = 1;
    bool operator==(const StatusEntry&) const = default;
};

/// The entries of a `Status` record, one per item of `ids`; an item that is missing or of
/// another kind reads as the empty name, no source, 0, or 1 stack (as does a stack count below
/// 2).
std::vector<StatusEntry> status_entries(const StatusRecord& status);

/// The entries of a `Status` component's values (ids, stacks, ends_at, shield, sources,
/// next_tick), as `status_entries` reads them.
std::vector<StatusEntry> read_status_entries(std::span<const Value> status);

/// The record of the entries, cut to `status_list_limit`.
StatusRecord status_record(std::span<const StatusEntry> entries);

}  // namespace morva::blocks
