/*
 * Writes the delta that takes a session from the states its client may hold to the newest state of
 * a replica log. A request goes through a cache kept on the log; on a miss, views over the log
 * become baselines and are merged entity by entity into a pooled buffer. Each entity ends as a
 * whole spawn, a list of changed kinds or nothing, and a second pass reports ids that a baseline
 * shows and the current view does not. If the log cannot list the ticks since the session's
 * starting tick, a full update is written instead.
 */
#include "morva/morva-world/replica/update.h"

#include <algorithm>

namespace morva::world {

std::vector<ComponentState> record_entries(const ComponentRecord& record) {
    std::vector<ComponentState> out;
    out.reserve(record.size());
    for (const auto& [kind, values] : record) out.push_back(ComponentState{kind, values});
    return out;
}

void full_update_into(UpdateWriter& out, const ReplicaView& current) {
    for (ScriptId id : current.ids()) {
        if (const ComponentRecord* record = current.get(id)) out.spawned(id, *record);
    }
}

WorldUpdate full_update(const ReplicaView& current) {
    UpdateBuffer buffer;
    // The writer fills `buffer`, so the buffer is declared first and outlives it;
    // `full_update_into` leaves the writer open, and `finish` closes it here.
    UpdateWriter out(buffer, current.tick(), true);
    full_update_into(out, current);
    return std::move(out.finish());
}

// Picks the cheapest of three ways to find the kinds: the recorded list as it stands, the recorded
// list narrowed by comparing values, or a full comparison with each kept record. The result refers
// to `scratch.kinds`, so it holds only until the next call with the same scratch.
const std::vector<KindIndex>& kinds_to_send(const std::vector<EntityVersion>* versions,
                                            const ComponentRecord& cur, MergeScratch& scratch) {
    std::vector<const ComponentRecord*>& kept = scratch.kept;
    std::vector<KindIndex>& out = scratch.kinds;
    out.clear();
    // The kept records and the current one, without a copy of the list.
    kept.push_back(&cur);
    std::size_t apart = 0;
    const bool known = changed_kinds_into(versions, kept, scratch.recorded, &apart);
    // Takes `cur` off again, so that `kept` holds just the client's possible records for the
    // comparisons below and for the caller.
    kept.pop_back();
    if (known && apart == 1) {
        // Two neighbouring versions: the newer one's changed kinds are exactly those in which
        // every kept record (the other version) differs from the current one.
        out.swap(scratch.recorded);
        return out;
    }
    if (known) {
        // A kind changed and changed back since every baseline is not sent.
        schema::KindDifferingInAnyWalk walk{scratch.recorded, kept, cur};
        while (auto kind = schema::next_kind_differing_in_any(walk)) out.push_back(*kind);
        return out;
    }
    // The version list gave no answer, so each kept record is compared with `cur` in full. If one
    // differs in kinds 1 and 4 and another in 2 and 4, `out` becomes 1, 4, 2, 4.
    for (const ComponentRecord* record : kept) {
        std::vector<KindIndex> differing = schema::changed_kinds(*record, cur);
        out.insert(out.end(), differing.begin(), differing.end());
    }
    // `std::unique` drops only adjacent duplicates, so the sort must come first: 1, 2, 4, 4
    // becomes 1, 2, 4, which also gives the ascending order callers are promised.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void merge_entity(ScriptId id, const ComponentRecord& cur,
                  std::span<const ComponentRecord* const> then,
                  const std::vector<EntityVersion>* versions, UpdateWriter& out,
                  MergeScratch& scratch) {
    scratch.kept.clear();
    for (const ComponentRecord* record : then) {
        // One state without the entity is enough to send it whole, because a client in that state
        // has no record to apply changed kinds to.
        if (!record) {
            out.spawned(id, cur);
            return;
        }
        // Neighbouring states mostly show the same version: it is kept once.
        if (record != &cur && (scratch.kept.empty() || scratch.kept.back() != record)) {
            scratch.kept.push_back(record);
        }
    }
    // Every state already shows the very record that is current, or there were no states at all,
    // so nothing is written.
    if (scratch.kept.empty()) return;
    const std::vector<KindIndex>& kinds = kinds_to_send(versions, cur, scratch);
    if (!kinds.empty()) out.changed(id, kinds, cur);
}

WorldUpdate merge_entity_records(std::span<const ReplicaView* const> baselines,
                                 const ReplicaView& current,
                                 const std::optional<std::vector<ScriptId>>& only,
                                 const ReplicaLog& log) {
    UpdateBuffer buffer;
    UpdateWriter out(buffer, current.tick(), false);
    merge_entity_records_into(out, baselines, current, only, log);
    return std::move(out.finish());
}

// Runs two passes: the first walks ids that `current` shows and writes spawns and changes, the
// second writes the ids that have gone. An id gets at most one kind of entry, since the first pass
// skips what `current` lacks and the second skips what it has.
void merge_entity_records_into(UpdateWriter& out, std::span<const ReplicaView* const> baselines,
                               const ReplicaView& current,
                               const std::optional<std::vector<ScriptId>>& only,
                               const ReplicaLog& log) {
    std::vector<ScriptId> every;
    // Without `only`, the ids of `current` suffice for this pass; ids known just to a baseline are
    // collected in the second one.
    if (!only) every = current.ids();
    const std::vector<ScriptId>& ids = only ? *only : every;
    MergeScratch scratch;
    std::vector<const ComponentRecord*> then;
    for (ScriptId id : ids) {
        // The id's versions are found once; the views over the log read them from here.
        const std::vector<EntityVersion>* versions = current.versions_in(log, id);
        const ComponentRecord* cur = current.get_in(id, versions);
        if (!cur) continue;
        then.clear();
        for (const ReplicaView* baseline : baselines) {
            const ComponentRecord* record = baseline->get_in(id, versions);
            then.push_back(record);
            if (!record) break;  // sent whole whatever the others hold
        }
        merge_entity(id, *cur, then, versions, out, scratch);
    }
    if (only) {
        for (ScriptId id : *only) {
            const std::vector<EntityVersion>* versions = current.versions_in(log, id);
            if (current.has_in(id, versions)) continue;
            // An id that no baseline shows is left out, since no state the client may hold
            // contains it.
            if (std::any_of(baselines.begin(), baselines.end(),
                            [&](const ReplicaView* b) { return b->has_in(id, versions); })) {
                out.destroyed(id);
            }
        }
    } else {
        std::vector<ScriptId> all;
        for (const ReplicaView* baseline : baselines) {
            std::vector<ScriptId> more = baseline->ids();
            std::vector<ScriptId> merged;
            merged.reserve(all.size() + more.size());
            // `std::set_union` needs both inputs in ascending order, so each view's `ids()` must
            // return them that way. Baselines showing 1, 3 and 2, 3 give 1, 2, 3, and each lost id
            // is reported once.
            std::set_union(all.begin(), all.end(), more.begin(), more.end(),
                           std::back_inserter(merged));
            all = std::move(merged);
        }
        for (ScriptId id : all) {
            if (!current.has(id)) out.destroyed(id);
        }
    }
}

/// The plain writer's updates of one generation of one log, by the session's ticks.
struct UpdateCache {
    const ReplicaLog* log = nullptr;
    std::uint64_t generation = 0;
    std::uint32_t newest = 0;
    struct Entry {
        // These two optionals are the key of an entry; two empty ones compare equal, so a session
        // with neither tick finds its entry as well.
        std::optional<std::uint32_t> acknowledged;
        std::optional<std::uint32_t> first;
        std::shared_ptr<const WorldUpdate> update;
    };
    std::vector<Entry> entries;
};

namespace {

void compute_session_update(UpdateWriter& out, const ReplicaLog& log,
                            std::optional<std::uint32_t> acknowledged,
                            std::optional<std::uint32_t> first);

}  // namespace

WorldUpdate write_session_update(const ReplicaLog& log, std::optional<std::uint32_t> acknowledged,
                                 std::optional<std::uint32_t> first) {
    // Copies the shared update, so the caller's value is independent of the cached one.
    return *shared_session_update(log, acknowledged, first);
}

std::shared_ptr<const WorldUpdate> shared_session_update(const ReplicaLog& log,
                                                         std::optional<std::uint32_t> acknowledged,
                                                         std::optional<std::uint32_t> first) {
    // The first tick counts only while nothing is acknowledged (the baselines then run from
    // it): sessions that acknowledged the same tick ask the same whenever they joined, and
    // share one update. A cache belongs to one log (its address) and one generation.
    if (acknowledged) first.reset();
    if (!log.update_cache) log.update_cache = std::make_shared<UpdateCache>();
    UpdateCache& cache = *log.update_cache;
    const std::uint32_t newest = newest_tick(log);
    // Any mismatch makes the stored updates stale. Clearing drops only the cache's own references:
    // an update still held by a session lives on through its `shared_ptr`.
    if (cache.log != &log || cache.generation != log.generation || cache.newest != newest) {
        cache.log = &log;
        cache.generation = log.generation;
        cache.newest = newest;
        cache.entries.clear();
    }
    for (const UpdateCache::Entry& e : cache.entries) {
        if (e.acknowledged == acknowledged && e.first == first) return e.update;
    }
    std::shared_ptr<UpdateBuffer> buffer = take_buffer(log.update_pool);
    UpdateWriter out(*buffer, newest, false);
    compute_session_update(out, log, acknowledged, first);
    // The writer must finish before the buffer's ownership moves into the shared update on the
    // next line.
    out.finish();
    std::shared_ptr<const WorldUpdate> update = share_update(std::move(buffer));
    // A handful of distinct acknowledgement states per tick is the common case.
    if (cache.entries.size() < 16) cache.entries.push_back({acknowledged, first, update});
    return update;
}

namespace {

void compute_session_update(UpdateWriter& out, const ReplicaLog& log,
                            std::optional<std::uint32_t> acknowledged,
                            std::optional<std::uint32_t> first) {
    const TickView current(log, newest_tick(log));
    const BaseView base(log.base);
    std::vector<TickView> views;
    std::optional<std::vector<ScriptId>> only;
    // With neither tick set, no tick views are built and the world as built is the sole baseline.
    const std::optional<std::uint32_t> from = acknowledged ? acknowledged : first;
    if (from) {
        auto ticks = changed_since_tick(log, *from);
        if (!ticks) {
            // The writer was created for a delta, so it has to be switched to full before the
            // whole entities are written.
            out.set_full();
            return full_update_into(out, current);
        }
        views.reserve(ticks->size());
        for (std::uint32_t t : *ticks) views.emplace_back(log, t);
        if (acknowledged) only = changes_after_tick(log, *acknowledged);
    }
    std::vector<const ReplicaView*> baselines;
    if (!acknowledged) {
        baselines.push_back(&base);
        only.reset();
    }
    // Addresses are taken only now that `views` has stopped growing; a later reallocation would
    // leave them dangling.
    for (const TickView& view : views) baselines.push_back(&view);
    merge_entity_records_into(out, baselines, current, only, log);
}

}  // namespace

}  // namespace morva::world
