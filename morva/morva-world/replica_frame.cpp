/*
 * Builds and keeps the per-tick tables and change lists that sessions reading one log generation
 * have in common. relevance_tick and shared_changes_after_tick both start at current_frame, which
 * finds the frame stored in the log and empties it once the log differs from what the frame was
 * built on; then they search the kept results and compute on a miss. Tables of one frame use a
 * single id index, so a slot number means the same entity in each. Slots and index hold raw
 * pointers into the log, so they are usable only while its versions stay unchanged.
 */
#include "morva/morva-world/replica_frame.h"

#include <algorithm>

namespace morva::world {

/// The shared tables of one log generation.
struct RelevanceFrame {
    const ReplicaLog* log = nullptr;
    std::uint64_t generation = 0;
    std::uint32_t newest = 0;
    std::size_t entity_count = 0;
    std::size_t ring_size = 0;
    std::shared_ptr<const ReplicaIdIndex> index;
    struct Table {
        std::optional<RelevanceRadius> radius;
        std::shared_ptr<const RelevanceTick> table;
    };
    std::vector<Table> tables;
    struct Changes {
        std::uint32_t tick = 0;
        std::shared_ptr<const std::optional<std::vector<ScriptId>>> ids;
    };
    std::vector<Changes> changes;
};

namespace {

// A handful of view ticks and acknowledgement states per tick is the common case; past this
// many the frame stops keeping more (the views hold what they use).
constexpr std::size_t kept_per_frame = 32;

// The frame of the log's current generation, emptied when the log moved on.
RelevanceFrame& current_frame(const ReplicaLog& log) {
    if (!log.relevance_frame) log.relevance_frame = std::make_shared<RelevanceFrame>();
    RelevanceFrame& frame = *log.relevance_frame;
    const std::uint32_t newest = newest_tick(log);
    // One differing mark is enough to drop everything, since kept pointers may no longer match the
    // log's lists. The address is compared too, in case two logs hold the same frame pointer.
    if (frame.log != &log || frame.generation != log.generation || frame.newest != newest ||
        frame.entity_count != log.versions.size() || frame.ring_size != log.ring.size()) {
        frame = RelevanceFrame{};
        frame.log = &log;
        frame.generation = log.generation;
        frame.newest = newest;
        frame.entity_count = log.versions.size();
        frame.ring_size = log.ring.size();
    }
    return frame;
}

std::shared_ptr<const ReplicaIdIndex> build_index(const ReplicaLog& log) {
    auto index = std::make_shared<ReplicaIdIndex>();
    index->ids.reserve(log.versions.size());
    index->versions.reserve(log.versions.size());
    for (const auto& [id, list] : log.versions) {
        index->ids.push_back(id);
        index->versions.push_back(&list);
    }
    // Script ids are handed out in order, so a direct table is usually small.
    if (!index->ids.empty() && index->ids.back() / 4 <= index->ids.size() + 256) {
        // With 100 ids the limit is 356, so a largest id of 1427 (1427 / 4 = 356) still gets a
        // table and 1428 does not. Ids 3 and 7 give 8 cells, with 1 at cell 3 and 2 at cell 7;
        // zero stays free to mean no slot.
        index->dense.assign(std::size_t{index->ids.back()} + 1, 0);
        for (std::size_t i = 0; i < index->ids.size(); ++i) {
            index->dense[index->ids[i]] = static_cast<std::uint32_t>(i + 1);
        }
    }
    return index;
}

// Null covers both a tick with no version and a version that carries no record.
const ComponentRecord* record_in(const std::vector<EntityVersion>& versions, std::uint32_t t) {
    const EntityVersion* v = version_at(versions, t);
    return v ? v->record.get() : nullptr;
}

// Compares just the two fields a table is built from, so sessions whose radii differ in distance
// alone share one.
bool same_limits(const std::optional<RelevanceRadius>& a, const std::optional<RelevanceRadius>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->refresh == b->refresh && a->transform_kind == b->transform_kind);
}

}  // namespace

std::optional<std::size_t> ReplicaIdIndex::slot_of(ScriptId id) const {
    if (!dense.empty()) {
        if (id >= dense.size() || dense[id] == 0) return std::nullopt;
        return dense[id] - 1;
    }
    // Sparse ids and an empty log end up here; the search relies on ids being ascending.
    auto it = std::lower_bound(ids.begin(), ids.end(), id);
    if (it == ids.end() || *it != id) return std::nullopt;
    return static_cast<std::size_t>(it - ids.begin());
}

const ComponentRecord* far_record(const ReplicaLog& log, const std::vector<EntityVersion>& versions,
                                  ScriptId id, std::uint32_t tick, std::uint32_t refresh,
                                  const ComponentRecord* current) {
    const std::uint32_t period = std::max<std::uint32_t>(refresh, 1);
    // For id 6, tick 11 and refresh 4, (6 + 11) % 4 = 1, so the turn is tick 10. Adding the id
    // spreads the refreshes of different entities over the period. Near the log's start the turn
    // is held at 0 instead of wrapping below it.
    const std::uint32_t behind = (id + tick) % period;
    const std::uint32_t turn = tick >= behind ? tick - behind : 0;
    if (turn == tick || !ring_holds(log, turn)) return current;
    const ComponentRecord* then = record_in(versions, turn);
    return then ? then : current;
}

std::optional<schema::Vec3> record_position(const ComponentRecord& record, KindIndex kind) {
    auto it = record.find(kind);
    // The empty list must be ruled out before front() is called on it.
    if (it == record.end() || it->second.empty()) return std::nullopt;
    const schema::Vec3* v = it->second.front().as_vec3();
    return v ? std::optional<schema::Vec3>(*v) : std::nullopt;
}

std::shared_ptr<const RelevanceTick> relevance_tick(const ReplicaLog& log, std::uint32_t tick,
                                                    const std::optional<RelevanceRadius>& radius) {
    RelevanceFrame& frame = current_frame(log);
    for (const RelevanceFrame::Table& t : frame.tables) {
        if (t.table->tick == tick && same_limits(t.radius, radius)) return t.table;
    }
    if (!frame.index) frame.index = build_index(log);
    auto table = std::make_shared<RelevanceTick>();
    table->index = frame.index;
    table->tick = tick;
    table->slots.resize(frame.index->ids.size());
    for (std::size_t i = 0; i < table->slots.size(); ++i) {
        RelevanceSlot& slot = table->slots[i];
        const std::vector<EntityVersion>& versions = *frame.index->versions[i];
        slot.at = record_in(versions, tick);
        // An entity without a radius or a vector position keeps this value, so it shows its
        // current record at any distance.
        slot.far = slot.at;
        if (!slot.at || !radius) continue;
        const std::optional<schema::Vec3> position =
            record_position(*slot.at, radius->transform_kind);
        if (!position) continue;
        slot.position = *position;
        slot.placed = true;
        slot.far = far_record(log, versions, frame.index->ids[i], tick, radius->refresh, slot.at);
    }
    // Past the limit the table is still returned and lives as long as its caller holds it, but the
    // next equal ask builds it again.
    if (frame.tables.size() < kept_per_frame) frame.tables.push_back({radius, table});
    return table;
}

std::shared_ptr<const std::optional<std::vector<ScriptId>>> shared_changes_after_tick(
    const ReplicaLog& log, std::uint32_t tick) {
    RelevanceFrame& frame = current_frame(log);
    for (const RelevanceFrame::Changes& c : frame.changes) {
        if (c.tick == tick) return c.ids;
    }
    // An empty optional from changes_after_tick is kept like a list, so the returned pointer
    // itself is not null.
    auto ids =
        std::make_shared<const std::optional<std::vector<ScriptId>>>(changes_after_tick(log, tick));
    if (frame.changes.size() < kept_per_frame) frame.changes.push_back({tick, ids});
    return ids;
}

}  // namespace morva::world
