#pragma once
// What every session's relevance views of one log generation share: each entity's record at a
// view tick, its position there and the record it shows when it is far (its state at its
// refresh tick). None of that depends on the viewer, so it is worked out once per tick and
// view tick for all sessions; a session's view then only tests distances and place rules.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "morva/morva-world/replica_log.h"

namespace morva::world {

/// The log's ids and their version lists at one generation, with an index from id to slot.
struct ReplicaIdIndex {
    /// Every id of the log's versions, ascending.
    std::vector<ScriptId> ids;
    /// The version list of each id, by slot.
    std::vector<const std::vector<EntityVersion>*> versions;
    /// Slot + 1 by id (0: none) when the ids are dense enough; else empty and ids are searched.
    std::vector<std::uint32_t> dense;

    /// The slot of `id`, or none.
    std::optional<std::size_t> slot_of(ScriptId id) const;
};

/// One entity at one view tick.
struct RelevanceSlot {
    /// The record at the tick (null: absent).
    const ComponentRecord* at = nullptr;
    /// The record shown when the entity is farther than the radius.
    const ComponentRecord* far = nullptr;
    /// The first value of the record's `Transform` when it is a vector.
    schema::Vec3 position{};
    bool placed = false;
};

/// Every entity of the log at one view tick, by slot of `index`.
struct RelevanceTick {
    std::shared_ptr<const ReplicaIdIndex> index;
    std::vector<RelevanceSlot> slots;
    std::uint32_t tick = 0;
};

struct RelevanceFrame;

/// The record a far entity shows at `tick`: its state at its refresh tick, the latest tick not
/// after `tick` at which id + tick is a multiple of `refresh` (at least 1; the sum wraps at 32
/// bits), while the ring still holds that tick and the entity had a record then; else
/// `current`, its record at `tick`.
const ComponentRecord* far_record(const ReplicaLog& log, const std::vector<EntityVersion>& versions,
                                  ScriptId id, std::uint32_t tick, std::uint32_t refresh,
                                  const ComponentRecord* current);

/// The first value of the record's component `kind`, when it is a vector.
std::optional<schema::Vec3> record_position(const ComponentRecord& record, KindIndex kind);

/// The shared table of the log's entities at `tick` under the refresh period and position kind
/// of `radius` (none: nothing is far). Built at the first ask of a log generation and kept for
/// later sessions of the same tick.
std::shared_ptr<const RelevanceTick> relevance_tick(const ReplicaLog& log, std::uint32_t tick,
                                                    const std::optional<RelevanceRadius>& radius);

/// `changes_after_tick`, shared by the sessions of one log generation that ask the same tick.
std::shared_ptr<const std::optional<std::vector<ScriptId>>> shared_changes_after_tick(
    const ReplicaLog& log, std::uint32_t tick);

}  // namespace morva::world
