#pragma once
// The replication log: the server's recent history of the replicated state of its world.
// Once per tick `track_changes` finds the entities whose components changed (from the entity
// store's per-entity stamps), stores the new record of each as a version and closes the tick
// with a `TickRecord`. An entity whose component set is the one it had at the last scan (only
// values were written) is read over the kinds of its last record alone: which kinds an entity
// holds follows its component set (every kind lives in a pool of the store or in a typed
// component), so the other replicated kinds need no lookup. The session writers read it to build
// each client's update. The log keeps the newest `window` + 1 ticks; per entity only the versions
// a session may still need.
//
// Records are immutable once stored and shared between the versions and the writers' views;
// two references to the same stored record are the same version, whatever their contents.
// Only the server thread touches the log.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "lib/ecs/entity.h"
#include "morva/morva-world/replica/snapshot.h"

namespace morva::world {

/// A stored, shared, immutable entity record. The log makes each one as a (non-const)
/// `ComponentRecord` and refills it once its version left the window, when nothing else holds
/// it.
using EntityRecord = std::shared_ptr<const ComponentRecord>;

/// One entry of an entity's history.
struct EntityVersion {
    /// The kinds whose values differ from the previous version, ascending; none: every kind
    /// (the entity's first version, or it appeared or went with this one).
    std::optional<std::vector<KindIndex>> changed_kinds;
    /// None: the entity is absent from this tick on (destroyed, disabled or unmapped).
    EntityRecord record;
    std::uint32_t tick = 0;

    /// The relevance writers' memo of the record's position (its `kind` component's first
    /// value, when a vector): worked out on first ask, since the record never changes.
    struct PositionMemo {
        schema::Vec3 position{};
        KindIndex kind = 0;
        /// 0: not asked yet, 1: no position, 2: `position`.
        std::uint8_t state = 0;
    };
    mutable PositionMemo position_memo{};
};

/// The ids that received a version at one tracked tick, ascending.
struct TickRecord {
    std::vector<ScriptId> changed_ids;
    std::uint32_t tick = 0;
};

/// One live entity as the last scan saw it.
struct SeenEntity {
    ScriptId id = 0;
    /// The store's component-set identity of the entity then.
    std::uint32_t identity = 0;
    /// The store entity the id named then (an id mapped to another entity is a change).
    ecs::Entity entity;
};

/// An id the change scan collected.
struct ScannedChange {
    ScriptId id = 0;
    /// The id names the store entity it named at the last scan and that entity's component set
    /// has not changed since: only values were written.
    bool same_components = false;
    bool operator==(const ScannedChange&) const = default;
};

/// The memory of the last scan.
struct ChangeTracker {
    /// The replicated kinds at the last scan, ascending.
    std::vector<KindIndex> kinds;
    /// Every live entity of the script-id map at the last scan, ascending by id.
    std::vector<SeenEntity> seen;
    /// The id of the store the tracker was built on.
    std::uint64_t world_id = 0;
    /// The store's change tick as read at the last scan (before it was advanced).
    ecs::Tick last_scan_tick = 0;
    /// The seen list before the last, kept for its storage: the next scan writes over it.
    std::vector<SeenEntity> spare_seen;
    /// The in-place reader of each registry kind at the tracker's making (`value_readers`).
    std::vector<ValueReader> readers;
};

/// What the change tracking keeps between ticks for its storage, so that a tick whose entities
/// only change values allocates nothing: the records and kind lists of versions that left the
/// window and that nothing else held, the id list of the tick record that left the ring, and
/// the buffers of one pass. A copy of a log starts without any.
struct ReplicaSpares {
    ReplicaSpares() = default;
    ReplicaSpares(const ReplicaSpares&) {}
    ReplicaSpares& operator=(const ReplicaSpares&) { return *this; }
    ReplicaSpares(ReplicaSpares&&) = default;
    ReplicaSpares& operator=(ReplicaSpares&&) = default;
    ~ReplicaSpares() = default;

    /// Records to refill, in the order their versions left; those before `next` were taken.
    std::vector<std::shared_ptr<ComponentRecord>> records;
    std::size_t next = 0;
    /// Kind lists of versions that left, to hold a new version's changed kinds.
    std::vector<std::vector<KindIndex>> kind_lists;
    /// The changed ids of the next tick record.
    std::vector<ScriptId> changed_ids;
    // One pass: the scanned ids, the kinds differing from an entity's last record, the entity's
    // values of each kind of that record (null: absent) and the lists read by kind operations.
    std::vector<ScannedChange> scanned;
    std::vector<KindIndex> differing;
    std::vector<const schema::ValueList*> current;
    std::vector<schema::ValueList> read;
};

struct UpdateCache;
struct RelevanceFrame;
struct UpdatePool;

/// The server's replication history.
struct ReplicaLog {
    /// One record per tracked tick, oldest first, at most `window` + 1.
    std::deque<TickRecord> ring;
    /// None at creation and after a change of world or of the replicated kinds.
    std::optional<ChangeTracker> tracker;
    /// The tick of the first record ever committed.
    std::optional<std::uint32_t> first_tick;
    /// The state of the freshly built world: what a client has before its first update.
    ReplicaSnapshot base;
    /// Ticks of history the session writers may rely on (tick rate + snapshot interval).
    std::uint64_t window = 0;
    /// Per script id its versions, oldest first, ticks increasing.
    std::map<ScriptId, std::vector<EntityVersion>> versions;
    /// Raised by every recorded version and committed tick; what was computed from an earlier
    /// value is stale.
    std::uint64_t generation = 0;
    /// The session writer's updates of the current generation: sessions that acknowledged the
    /// same ticks get the same update, computed once.
    mutable std::shared_ptr<UpdateCache> update_cache;
    /// What the relevance views of the current generation share between sessions.
    mutable std::shared_ptr<RelevanceFrame> relevance_frame;
    /// The buffers the shared updates are written over, given back by their last holders.
    mutable std::shared_ptr<UpdatePool> update_pool;
    /// What the change tracking reuses.
    ReplicaSpares spares;
};

/// The log of a freshly built world: every snapshot entity gets one version at the snapshot's
/// tick.
ReplicaLog init_replica_log(ReplicaSnapshot snapshot, std::uint64_t window);

/// The window a world's log keeps: tick rate + `snapshot_interval`.
std::uint64_t replica_window(const World& world);

/// Records what changed in the world since the last call and commits one tick record at the
/// world's tick. Advances the store's change tick by one. A new world or a changed list of
/// replicated kinds is met by a reset from a full snapshot.
void track_changes(ReplicaLog& log, World& world);

/// True when a session sent a full update at `last_full` that it has not acknowledged is to
/// be skipped this tick (until it acknowledges, or the window has passed).
bool tick_in_window(const ReplicaLog& log, std::optional<std::uint32_t> acknowledged,
                    std::optional<std::uint32_t> last_full);

/// The same rule for a log whose newest tick is `newest` and whose window is `window` ticks.
bool tick_in_window(std::uint32_t newest, std::uint64_t window,
                    std::optional<std::uint32_t> acknowledged,
                    std::optional<std::uint32_t> last_full);

/// The newest tick: the last ring record's, else the base snapshot's.
std::uint32_t newest_tick(const ReplicaLog& log);

/// True when the ring holds a record of `tick` at the position the tick's distance from the
/// oldest record gives.
bool ring_holds(const ReplicaLog& log, std::uint32_t tick);

/// The ticks of the ring from `tick` on, oldest first; none when no record carries `tick`.
std::optional<std::vector<std::uint32_t>> changed_since_tick(const ReplicaLog& log,
                                                             std::uint32_t tick);

/// The ids recorded at ticks after `tick`, ascending; none when the ring is empty or those
/// records were already dropped.
std::optional<std::vector<ScriptId>> changes_after_tick(const ReplicaLog& log, std::uint32_t tick);

/// Whether `changes_after_tick(log, tick)` gives a set: the ring is not empty and holds every
/// record after `tick`.
bool changes_after_known(const ReplicaLog& log, std::uint32_t tick);

/// The kinds that changed between the stored versions `records` of `id` (found by identity),
/// ascending; none when the id has no history, a record is not one of its stored versions, or
/// a version in between changed every kind.
std::optional<std::vector<KindIndex>> changed_kinds_between(
    const ReplicaLog& log, ScriptId id, std::span<const ComponentRecord* const> records);

/// `changed_kinds_between` over the id's version list (null: the id has no history).
std::optional<std::vector<KindIndex>> changed_kinds_in(
    const std::vector<EntityVersion>* versions, std::span<const ComponentRecord* const> records);

/// `changed_kinds_in` into `out` (cleared first), whose storage is reused; false for none.
/// `apart`, when given, gets the distance between the oldest and the newest version found.
bool changed_kinds_into(const std::vector<EntityVersion>* versions,
                        std::span<const ComponentRecord* const> records,
                        std::vector<KindIndex>& out, std::size_t* apart = nullptr);

/// The id's version at tick `t`: the newest with tick at most t; null when there is none.
const EntityVersion* version_at(const ReplicaLog& log, ScriptId id, std::uint32_t t);

/// The same over one id's version list.
const EntityVersion* version_at(const std::vector<EntityVersion>& versions, std::uint32_t t);

// ---- steps of `track_changes`, open for tests ----

/// Records the differences between a full snapshot and the last recorded state and commits
/// them at the snapshot's tick; drops the tracker. History is kept.
void reset_replica_log(ReplicaLog& log, const ReplicaSnapshot& snapshot);

/// Appends a version of `id` at `tick` (replacing one of the same tick).
void record_entity_version(ReplicaLog& log, ScriptId id, std::uint32_t tick,
                           std::optional<ComponentRecord> record);

/// Appends the tick record and trims the ring and the versions to the window.
void commit_tick(ReplicaLog& log, std::uint32_t tick, std::vector<ScriptId> changed_ids);

/// The ids to serialise since the tracker's scan, ascending, written over `collected`, with the
/// new seen list; false (nothing changed) when the tracker belongs to another world or other
/// replicated kinds.
bool changed_entities(ChangeTracker& tracker, World& world, std::vector<ScannedChange>& collected);

/// Walks the world's live ids; when `collected` is given, appends to it the ids that are new,
/// gone, of another component set or written since the tracker's last scan. Writes the new
/// seen list over `now`.
void scan_world_changes(const ChangeTracker& tracker, const World& world,
                        std::vector<ScannedChange>* collected, std::vector<SeenEntity>& now);

}  // namespace morva::world
