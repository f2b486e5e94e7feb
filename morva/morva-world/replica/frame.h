#pragma once
// What every session's relevance views of one log generation share: each entity's record at a
// view tick, its position there and the record it shows when it is far (its state at its
// refresh tick). None of that depends on the viewer, so it is worked out once per tick and
// view tick for all sessions; a session's view then only tests distances and place rules.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "morva/morva-world/replica/log.h"

namespace morva::world {

/// The log's ids and their version lists at one generation, with an index from id to slot.
struct ReplicaIdIndex {
    /// Every id of the log's versions, ascending.
    std::vector<ScriptId> ids;
    /// The version list of each id, by slot.
    std::vector<const std::vector<EntityVersion>*> versions;
    /// The tick of each id's last version, by slot (0 for an empty list).
    std::vector<std::uint32_t> last_ticks;
    /// Slot + 1 by id (0: none) when the ids are dense enough; else empty and ids are searched.
    std::vector<std::uint32_t> dense;

    /// What `slot_of` answers for an id the log does not hold.
    static constexpr std::size_t no_slot = static_cast<std::size_t>(-1);
    /// The slot of `id`, or `no_slot`.
    std::size_t slot_of(ScriptId id) const;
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

/// One entity at one view tick of a `RelevanceRange`.
struct RangeRecord {
    /// The record at the tick (null: absent).
    const ComponentRecord* at = nullptr;
    /// The record shown when the entity is farther than the radius; `at` itself when distance
    /// changes nothing (no position, or no newer version since the entity's refresh tick).
    const ComponentRecord* far = nullptr;
    /// The first value of `at`'s `Transform`, when `far` is another record.
    schema::Vec3 position{};
    /// The places of `at` and `far` in the entity's version list (`no_version`: none).
    std::uint16_t at_version = no_version;
    std::uint16_t far_version = no_version;

    static constexpr std::uint16_t no_version = 0xFFFF;
};

/// What the kinds rule gave for one entity of a range, for one current version and one set of
/// versions held: the sessions that meet the same combination send the same kinds.
struct RangeOutcome {
    /// Bit b: version `base` + b of the entity is held (never the current one).
    std::uint64_t kept = 0;
    /// The entity's next outcome + 1 (0: none).
    std::uint32_t next = 0;
    /// The kinds: `count` entries of the range's `outcome_kinds` from `kinds_at`.
    std::uint32_t kinds_at = 0;
    std::uint16_t count = 0;
    std::uint16_t cur = 0;
};

/// What a session does with one entity of a range.
struct RangeAction {
    enum class What : std::uint8_t {
        /// Not worked out yet.
        unknown,
        nothing,
        spawned,
        changed,
        destroyed,
        /// Versions too far apart for the range's bit sets: the session merges on its own.
        apart,
    };
    What what = What::unknown;
    /// The record sent (spawned, changed).
    const ComponentRecord* cur = nullptr;
    /// The kinds sent (changed): `count` entries of the range's `outcome_kinds` (and
    /// `outcome_values`) from `kinds_at`.
    std::uint32_t kinds_at = 0;
    std::uint16_t count = 0;
};

/// The entities of the log at one view tick under one refresh period and position kind, by
/// slot of the generation's index; rows are worked out when a session first needs them.
struct RangeColumn {
    std::uint32_t tick = 0;
    std::vector<RangeRecord> rows;
    /// Whether each row is worked out.
    std::vector<bool> filled;
};

/// What the radius-limited sessions that acknowledged one tick share at one log generation:
/// the entities whose record may differ, for some viewer, between a state such a client may
/// hold and now, and their records at every view tick. Entities that show one and the same
/// stored record at every view tick whatever the distance are left out: nothing is sent for
/// them to any of these sessions.
struct RelevanceRange {
    /// One entity of the range.
    struct Entity {
        ScriptId id = 0;
        /// The lowest place in the entity's version list that a view may show.
        std::uint16_t base = 0;
        /// Bit k: at view tick k the far record is another than the record there, so that the
        /// distance decides what the view shows.
        std::uint64_t thinned = 0;
        /// The entity's version list in the log.
        const std::vector<EntityVersion>* versions = nullptr;
        /// Memo of the sessions: the first of the entity's outcomes + 1 (0: none), and the
        /// actions when every view shows it near, then when every view shows it far (the same
        /// for every viewer).
        std::uint32_t first_outcome = 0;
        RangeAction alike[2];
    };
    /// The acknowledged tick and every later ring tick, ascending; the newest last.
    std::vector<std::uint32_t> ticks;
    /// The entities, ascending by id. Their memo, and the outcomes below, are filled by the
    /// sessions as they meet them and depend only on the log generation the range belongs to.
    mutable std::vector<Entity> entities;
    /// `ticks.size()` records per entity, entity after entity, in tick order.
    std::vector<RangeRecord> records;
    mutable std::vector<RangeOutcome> outcomes;
    /// The outcomes' kinds, and beside each the current record's values of it (null: none).
    mutable std::vector<KindIndex> outcome_kinds;
    mutable std::vector<const ValueList*> outcome_values;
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

/// `record_position` of the version's record (which must be present), remembered in the version.
std::optional<schema::Vec3> version_position(const EntityVersion& version, KindIndex kind);

/// Whether an entity at `position` is farther than `radius` (m) from the viewer at `viewer`
/// (squared distances compared).
inline bool beyond_radius(const schema::Vec3& position, const schema::Vec3& viewer, float radius) {
    const float dx = position.x - viewer.x;
    const float dy = position.y - viewer.y;
    const float dz = position.z - viewer.z;
    return dx * dx + dy * dy + dz * dz > radius * radius;
}

/// The shared table of the log's entities at `tick` under the refresh period and position kind
/// of `radius` (none: nothing is far). Built at the first ask of a log generation and kept for
/// later sessions of the same tick.
std::shared_ptr<const RelevanceTick> relevance_tick(const ReplicaLog& log, std::uint32_t tick,
                                                    const std::optional<RelevanceRadius>& radius);

/// The range shared by the sessions of this log generation that acknowledged `acknowledged`,
/// under the refresh period and position kind of `radius`. Built at the first ask and kept for
/// later sessions of the same tick. None when the ring no longer holds `acknowledged`, its ticks
/// from there do not ascend or are more than 64, or the ids changed since the refresh period
/// before it are no longer known: the views then answer on their own.
std::shared_ptr<const RelevanceRange> relevance_range(const ReplicaLog& log,
                                                      std::uint32_t acknowledged,
                                                      const RelevanceRadius& radius);

/// `changes_after_tick`, shared by the sessions of one log generation that ask the same tick.
std::shared_ptr<const std::optional<std::vector<ScriptId>>> shared_changes_after_tick(
    const ReplicaLog& log, std::uint32_t tick);

}  // namespace morva::world
