/*
 * Works out, once per state of a log, the tables that do not depend on a viewer, and keeps them in
 * a frame hung on the log itself. The three shared lookups follow one path: fetch the current
 * frame, search it for an entry with the same key, else build one and keep it if there is room.
 * Results are shared pointers that outlive a reset of the frame, but they hold bare pointers into
 * the log's version lists and records, so they must not be read once those change. The frame is
 * written through a const log without a lock, so calls on one log must not overlap.
 */
#include "morva/morva-world/replica/frame.h"

#include <algorithm>
#include <span>

namespace morva::world {

/// The shared tables of one log generation.
struct RelevanceFrame {
    // These first five fields identify the log state the tables were built from; a difference in
    // any of them empties the frame.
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
    struct Range {
        std::uint32_t acknowledged = 0;
        std::uint32_t refresh = 0;
        KindIndex transform_kind = 0;
        // Null is a kept answer too: it records that no range can be built for this key.
        std::shared_ptr<const RelevanceRange> range;
    };
    std::vector<Range> ranges;
    struct Column {
        std::uint32_t refresh = 0;
        KindIndex transform_kind = 0;
        std::shared_ptr<RangeColumn> column;
    };
    // Grows with each new combination of view tick, refresh and kind; `kept_per_frame` does not
    // limit it.
    std::vector<Column> columns;
    /// By slot of `index`: 1 + the newest ring tick whose changed ids list the id (0: none);
    /// empty until a range asks.
    std::vector<std::uint64_t> last_listed;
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
    // The address is part of the test because the frame sits behind a shared pointer: a log that
    // came to share another log's frame must not read tables pointing into the other's lists.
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
    index->last_ticks.reserve(log.versions.size());
    // Relies on ascending id order: `slot_of` does a binary search over `ids`, and the density
    // test below takes the last id as the largest.
    for (const auto& [id, list] : log.versions) {
        index->ids.push_back(id);
        index->versions.push_back(&list);
        index->last_ticks.push_back(list.empty() ? 0 : list.back().tick);
    }
    // Script ids are handed out in order, so a direct table is usually small.
    if (!index->ids.empty() && index->ids.back() / 4 <= index->ids.size() + 256) {
        // With 1000 ids the table is made up to a last id of 5027 (5027 / 4 = 1256 = 1000 + 256),
        // so it stays near four entries per id plus a fixed allowance.
        index->dense.assign(std::size_t{index->ids.back()} + 1, 0);
        for (std::size_t i = 0; i < index->ids.size(); ++i) {
            index->dense[index->ids[i]] = static_cast<std::uint32_t>(i + 1);
        }
    }
    return index;
}

// Null both when no version applies at `t` and when the version that applies carries no record.
const ComponentRecord* record_in(const std::vector<EntityVersion>& versions, std::uint32_t t) {
    const EntityVersion* v = version_at(versions, t);
    return v ? v->record.get() : nullptr;
}

// The distance itself is left out of the comparison: it does not enter the tables, so sessions
// with different radii but the same refresh and position kind share one.
bool same_limits(const std::optional<RelevanceRadius>& a, const std::optional<RelevanceRadius>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->refresh == b->refresh && a->transform_kind == b->transform_kind);
}

}  // namespace

std::size_t ReplicaIdIndex::slot_of(ScriptId id) const {
    if (!dense.empty()) {
        // An id past the table's end is larger than every id in the log, so it is answered without
        // a search.
        if (id >= dense.size() || dense[id] == 0) return no_slot;
        return dense[id] - 1;
    }
    auto it = std::lower_bound(ids.begin(), ids.end(), id);
    if (it == ids.end() || *it != id) return no_slot;
    return static_cast<std::size_t>(it - ids.begin());
}

const ComponentRecord* far_record(const ReplicaLog& log, const std::vector<EntityVersion>& versions,
                                  ScriptId id, std::uint32_t tick, std::uint32_t refresh,
                                  const ComponentRecord* current) {
    const std::uint32_t period = std::max<std::uint32_t>(refresh, 1);
    const std::uint32_t behind = (id + tick) % period;
    // Adding the id spreads the refresh ticks over the entities. With refresh 10 at tick 100, id 7
    // gives behind = 107 % 10 = 7 and turn 93, while id 8 gives turn 92. Early on the turn is held
    // at 0: id 7 at tick 1 has behind 8.
    const std::uint32_t turn = tick >= behind ? tick - behind : 0;
    if (turn == tick || !ring_holds(log, turn)) return current;
    const ComponentRecord* then = record_in(versions, turn);
    // An entity that had no record yet at its turn tick is shown as it is now, not as absent.
    return then ? then : current;
}

std::optional<schema::Vec3> record_position(const ComponentRecord& record, KindIndex kind) {
    auto it = record.find(kind);
    if (it == record.end() || it->second.empty()) return std::nullopt;
    const schema::Vec3* v = it->second.front().as_vec3();
    return v ? std::optional<schema::Vec3>(*v) : std::nullopt;
}

std::optional<schema::Vec3> version_position(const EntityVersion& version, KindIndex kind) {
    EntityVersion::PositionMemo& memo = version.position_memo;
    // State 0 is not worked out, 1 is no position, 2 is a position. Remembering 1 as well spares a
    // repeated lookup for entities without one. The memo holds a single kind, so asking for
    // another kind overwrites it.
    if (memo.state == 0 || memo.kind != kind) {
        const std::optional<schema::Vec3> position = record_position(*version.record, kind);
        memo.kind = kind;
        memo.state = position ? 2 : 1;
        if (position) memo.position = *position;
    }
    return memo.state == 2 ? std::optional<schema::Vec3>(memo.position) : std::nullopt;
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
        // Far starts equal to near, so an absent entity, a missing radius or a missing position
        // all leave distance without effect.
        slot.far = slot.at;
        if (!slot.at || !radius) continue;
        const std::optional<schema::Vec3> position =
            record_position(*slot.at, radius->transform_kind);
        if (!position) continue;
        slot.position = *position;
        slot.placed = true;
        slot.far = far_record(log, versions, frame.index->ids[i], tick, radius->refresh, slot.at);
    }
    // A full frame still answers; the table then lives only as long as its callers hold it.
    if (frame.tables.size() < kept_per_frame) frame.tables.push_back({radius, table});
    return table;
}

namespace {

// The turn tick of `far_record` without the ring test: the latest tick not after `tick` at which
// id + tick is a multiple of the period.
std::uint32_t turn_tick(ScriptId id, std::uint32_t tick, std::uint32_t period) {
    const std::uint32_t behind = (id + tick) % period;
    return tick >= behind ? tick - behind : 0;
}

// The column of `tick` under the radius's period and position kind, made when missing.
std::shared_ptr<RangeColumn> range_column(RelevanceFrame& frame, std::uint32_t tick,
                                          const RelevanceRadius& radius) {
    for (const RelevanceFrame::Column& c : frame.columns) {
        if (c.column->tick == tick && c.refresh == radius.refresh &&
            c.transform_kind == radius.transform_kind) {
            return c.column;
        }
    }
    auto column = std::make_shared<RangeColumn>();
    column->tick = tick;
    // Needs `frame.index` to be built already; `build_range` sees to that before asking for
    // columns.
    column->rows.resize(frame.index->ids.size());
    column->filled.assign(frame.index->ids.size(), false);
    frame.columns.push_back({radius.refresh, radius.transform_kind, column});
    return column;
}

// The row of `slot` in `column`, worked out on first use.
const RangeRecord& range_row(const ReplicaLog& log, RangeColumn& column, std::uint32_t slot,
                             ScriptId id, const std::vector<EntityVersion>& versions,
                             const RelevanceRadius& radius) {
    RangeRecord& r = column.rows[slot];
    if (column.filled[slot]) return r;
    column.filled[slot] = true;
    const EntityVersion* at = version_at(versions, column.tick);
    r.at = at ? at->record.get() : nullptr;
    // The place fits 16 bits because `build_range` turns away longer lists before calling here. A
    // version without a record still gets its place, although `r.at` is null.
    r.at_version = at ? static_cast<std::uint16_t>(at - versions.data()) : RangeRecord::no_version;
    r.far = r.at ? far_record(log, versions, id, column.tick, radius.refresh, r.at) : nullptr;
    r.far_version = r.at_version;
    // The two differ only when `r.at` is set, so `at` and its record can be used here. The
    // position is looked up only in this case, since otherwise distance decides nothing.
    if (r.far != r.at) {
        if (const std::optional<schema::Vec3> position =
                version_position(*at, radius.transform_kind)) {
            r.position = *position;
            // The far record comes from an earlier tick, so the search runs from the version just
            // before `at` down to place 0. Records are matched by address, not by content.
            for (std::size_t v = r.at_version; v-- > 0;) {
                if (versions[v].record.get() == r.far) {
                    r.far_version = static_cast<std::uint16_t>(v);
                    break;
                }
            }
        } else {
            // Without a position no distance can be measured, so the entity is shown as near for
            // every viewer.
            r.far = r.at;
        }
    }
    return r;
}

// Whether `last` is at most the turn tick of every view tick of `ticks` (ascending). The
// remainders of id + tick are stepped along the ticks when the 32-bit sum does not wrap.
bool settled(ScriptId id, std::uint32_t last, std::span<const std::uint32_t> ticks,
             std::uint32_t period) {
    // The ticks ascend, so if the last sum does not wrap, none does. After a wrap the remainders
    // no longer advance by the tick step, and each one is computed afresh. `ticks` must not be
    // empty.
    if (static_cast<std::uint32_t>(id + ticks.back()) < id) {
        for (std::uint32_t t : ticks) {
            if (last > turn_tick(id, t, period)) return false;
        }
        return true;
    }
    std::uint32_t behind = (id + ticks[0]) % period;
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        if (k > 0) {
            const std::uint32_t step = ticks[k] - ticks[k - 1];
            behind += step < period ? step : step % period;
            // Both terms are below the period, so one subtraction is enough. For id 7, period 10
            // and ticks 95, 98, 101, behind goes 2, 5, 8 and the turns are all 93: a last version
            // at 93 is settled, one at 94 is not.
            if (behind >= period) behind -= period;
        }
        const std::uint32_t turn = ticks[k] >= behind ? ticks[k] - behind : 0;
        if (last > turn) return false;
    }
    return true;
}

std::shared_ptr<const RelevanceRange> build_range(const ReplicaLog& log, RelevanceFrame& frame,
                                                  std::uint32_t acknowledged,
                                                  const RelevanceRadius& radius) {
    std::optional<std::vector<std::uint32_t>> ticks = changed_since_tick(log, acknowledged);
    if (!ticks || ticks->empty()) return nullptr;
    // `thinned` has one bit per view tick in 64 bits.
    if (ticks->size() > 64) return nullptr;
    for (std::size_t k = 1; k < ticks->size(); ++k) {
        // `settled` subtracts neighbouring ticks unsigned and checks only the last sum for a wrap,
        // so it needs strictly ascending ticks.
        if ((*ticks)[k] <= (*ticks)[k - 1]) return nullptr;
    }
    const std::uint32_t period = std::max<std::uint32_t>(radius.refresh, 1);
    // A far entity may show at a later tick a change made up to period - 1 ticks before the
    // acknowledged one, so the ids that can differ are those listed after `after`.
    const std::uint32_t after = acknowledged >= period ? acknowledged - period : 0;
    // With acknowledged 100 and period 10, `after` is 90: the turn tick for 100 is 91 at the
    // earliest, so changes up to 90 are already visible in every view.
    if (!changes_after_known(log, after)) return nullptr;
    if (!frame.index) frame.index = build_index(log);
    const ReplicaIdIndex& index = *frame.index;
    // Covers the whole ring rather than one acknowledged tick, so later ranges of the same frame
    // reuse it.
    if (frame.last_listed.empty()) {
        frame.last_listed.assign(index.ids.size(), 0);
        for (const TickRecord& record : log.ring) {
            for (ScriptId id : record.changed_ids) {
                const std::size_t slot = index.slot_of(id);
                if (slot == ReplicaIdIndex::no_slot) continue;
                // Storing tick + 1 in 64 bits keeps 0 free for ids never listed and cannot wrap at
                // the largest tick.
                frame.last_listed[slot] =
                    std::max(frame.last_listed[slot], std::uint64_t{record.tick} + 1);
            }
        }
    }
    auto range = std::make_shared<RelevanceRange>();
    range->ticks = std::move(*ticks);
    const std::size_t n = range->ticks.size();
    // The columns are shared with the ranges of other acknowledged ticks; a range copies the
    // rows it needs, entity by entity, for its sessions to read in one sweep.
    std::vector<RangeColumn*> columns;
    // The bare pointers stay valid because `frame.columns` owns the columns; a column left out of
    // the frame would die at the end of this statement.
    for (std::uint32_t t : range->ticks) columns.push_back(range_column(frame, t, radius).get());
    for (std::uint32_t slot = 0; slot < index.ids.size(); ++slot) {
        // Both sides carry the + 1. With `after` 90, an id last listed at 90 (91 <= 91) is skipped
        // and one listed at 91 (92) goes on.
        if (frame.last_listed[slot] <= std::uint64_t{after} + 1) continue;
        const ScriptId id = index.ids[slot];
        // Recorded no later than every turn tick: every view tick shows the last version,
        // near or far (or nothing, for an empty list).
        const std::uint32_t last = index.last_ticks[slot];
        if (settled(id, last, range->ticks, period)) continue;
        const std::vector<EntityVersion>& versions = *index.versions[slot];
        if (versions.empty()) continue;
        // Rows name versions by 16-bit places.
        if (versions.size() >= RangeRecord::no_version) return nullptr;
        const ComponentRecord* first = nullptr;
        bool same = true;
        std::uint64_t thinned = 0;
        std::uint16_t base = RangeRecord::no_version;
        for (std::size_t k = 0; k < n; ++k) {
            const RangeRecord& r = range_row(log, *columns[k], slot, id, versions, radius);
            if (k == 0) first = r.at;
            // Compares record addresses. An entity absent at every view tick also counts as the
            // same, with null throughout.
            same = same && r.at == r.far && r.at == first;
            if (r.far != r.at) thinned |= std::uint64_t{1} << k;
            // `no_version` is the largest 16-bit value, so ticks without a version do not lower
            // the base. Places 3 and 2 beside a missing one give base 2.
            base = std::min({base, r.at_version, r.far_version});
            range->records.push_back(r);
        }
        if (same) {
            // Takes back the n rows just pushed. Entity e's record at tick k must be found at e *
            // n + k, so rows may stay only for entities that are kept.
            range->records.resize(range->records.size() - n);
            continue;
        }
        RelevanceRange::Entity entity;
        entity.id = id;
        entity.base = base;
        entity.thinned = thinned;
        entity.versions = &versions;
        range->entities.push_back(entity);
    }
    return range;
}

}  // namespace

std::shared_ptr<const RelevanceRange> relevance_range(const ReplicaLog& log,
                                                      std::uint32_t acknowledged,
                                                      const RelevanceRadius& radius) {
    RelevanceFrame& frame = current_frame(log);
    for (const RelevanceFrame::Range& r : frame.ranges) {
        if (r.acknowledged == acknowledged && r.refresh == radius.refresh &&
            r.transform_kind == radius.transform_kind) {
            return r.range;
        }
    }
    std::shared_ptr<const RelevanceRange> range = build_range(log, frame, acknowledged, radius);
    // A null range is kept as well, so later sessions with this key go straight to their own views
    // instead of repeating the failed build.
    if (frame.ranges.size() < kept_per_frame) {
        frame.ranges.push_back({acknowledged, radius.refresh, radius.transform_kind, range});
    }
    return range;
}

std::shared_ptr<const std::optional<std::vector<ScriptId>>> shared_changes_after_tick(
    const ReplicaLog& log, std::uint32_t tick) {
    RelevanceFrame& frame = current_frame(log);
    for (const RelevanceFrame::Changes& c : frame.changes) {
        if (c.tick == tick) return c.ids;
    }
    auto ids =
        std::make_shared<const std::optional<std::vector<ScriptId>>>(changes_after_tick(log, tick));
    // An empty optional is kept like a list, so a tick without an answer is not worked out again
    // while the frame has room.
    if (frame.changes.size() < kept_per_frame) frame.changes.push_back({tick, ids});
    return ids;
}

}  // namespace morva::world
