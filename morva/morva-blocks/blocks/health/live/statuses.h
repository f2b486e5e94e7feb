#pragma once
// Status effects on entities with health: reading and writing an entity's `Status` lists,
// applying one more application by its definition's stack rule, removal and expiry (each
// announced as the abilities block's `Expired`), and the totals the active statuses add up to.
// Every block that gives, reads or ends a status goes through these.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/abilities/status_defs.h"
#include "morva/morva-blocks/blocks/health/status_entries.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// What an entity's active statuses add up to.
struct StatusTotals {
    /// Products over the active statuses (1 with none).
    double speed = 1;
    double damage_taken = 1;
    double damage_dealt = 1;
    /// Sums per second.
    double damage_over_time = 0;
    double heal_over_time = 0;
    /// Absorb pools left.
    double shield = 0;
    bool stunned = false;
    bool invisible = false;
    bool operator==(const StatusTotals&) const = default;
};

/// One application of a status.
struct ApplyRequest {
    std::string status;
    double seconds = 0;
    std::optional<ScriptId> source;
    /// None: stacks times the definition's `shield`.
    std::optional<double> shield;
    /// 0 counts as 1.
    std::uint32_t stacks = 1;
};

/// The entity's entries; empty without the kind or the component.
std::vector<StatusEntry> read_statuses(const world::World& world, ScriptId entity);

/// Stores the list (cut to `status_list_limit`) as one write; nothing when it equals what is
/// stored, or when the entity has no `Status` and the list is empty.
void write_statuses(world::World& world, ScriptId entity, const std::vector<StatusEntry>& entries);

/// The definition of a status id in this world: the built-ins, then the abilities block's
/// `status` rows.
std::optional<StatusDef> world_status_def(const world::World& world, std::string_view id);

/// The world's status definitions: the abilities block's, or the built-ins without it.
const StatusDefs& world_status_defs(const world::World& world);

/// The totals of the entity's active, defined statuses.
StatusTotals status_multipliers(const world::World& world, ScriptId entity);
StatusTotals status_multipliers(const world::World& world, ScriptId entity, const StatusDefs& defs);

/// Stacks of the first active entry of that name; 0 with none.
std::uint32_t status_stacks(const world::World& world, ScriptId entity, std::string_view id);

/// Whether one more status of that id fits: always for the built-ins, else while the active
/// entries are fewer than the abilities block's `max_effects` (16 when unset).
bool has_status_room(const world::World& world, ScriptId entity, std::string_view id);

/// Applies one application; true when the entity's statuses changed (then `Applied` is queued).
bool apply_status(world::World& world, ScriptId entity, const ApplyRequest& request);

/// Removes every entry of that name and queues `Expired`; false when there was none.
bool remove_status(world::World& world, ScriptId entity, std::string_view id);

/// `remove_status` for every entry, in stored order.
void clear_statuses(world::World& world, ScriptId entity);

/// Removes every status whose end has come, on every entity carrying `Status`; the lists are
/// read in place, so a tick where nothing ends allocates nothing.
void expire_statuses(world::World& world);

}  // namespace morva::blocks
