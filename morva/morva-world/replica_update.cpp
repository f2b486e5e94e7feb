/*
 * Writes what one session receives: a delta against every state its client may hold, or the whole
 * world when those states can no longer be rebuilt. shared_session_update answers from a cache
 * stored in the log and on a miss runs compute_session_update, which turns the session's ticks
 * into baseline views and hands them to merge_entity_records. The merge reads views through their
 * common interface, so it also serves views limited to one player. Records are compared by address
 * first and by content only when the addresses differ.
 */
#include "morva/morva-world/replica_update.h"

#include <algorithm>

namespace morva::world {

std::vector<ComponentState> record_entries(const ComponentRecord& record) {
    std::vector<ComponentState> out;
    out.reserve(record.size());
    for (const auto& [kind, values] : record) out.push_back(ComponentState{kind, values});
    return out;
}

WorldUpdate full_update(const ReplicaView& current) {
    WorldUpdate update;
    update.tick = current.tick();
    update.full = true;
    for (ScriptId id : current.ids()) {
        if (const ComponentRecord* record = current.get(id)) {
            update.spawned.push_back(EntityState{id, record_entries(*record)});
        }
    }
    return update;
}

namespace {

// The kinds to send for an entity whose current record differs from at least one kept
// baseline record, into `out`; `recorded` is scratch. Both keep their storage between calls.
void kinds_to_send(const std::vector<EntityVersion>* versions,
                   std::vector<const ComponentRecord*>& kept, const ComponentRecord& cur,
                   std::vector<KindIndex>& recorded, std::vector<KindIndex>& out) {
    out.clear();
    // The kept records and the current one, without a copy of the list.
    kept.push_back(&cur);
    const bool known = changed_kinds_into(versions, kept, recorded);
    // The current record must leave the list before the comparisons below, which set each kept
    // record against it, and the caller gets its list back as it was.
    kept.pop_back();
    if (known) {
        // A kind changed and changed back since every baseline is not sent.
        schema::KindDifferingInAnyWalk walk{recorded, kept, cur};
        while (auto kind = schema::next_kind_differing_in_any(walk)) out.push_back(*kind);
        return;
    }
    // The version list gave no answer, so each kept record is compared in full. If one baseline
    // differs in kinds 2 and 5 and another in 3 and 5, the gathered 2, 5, 3, 5 becomes 2, 3, 5;
    // sorting comes first because unique drops only neighbouring duplicates.
    for (const ComponentRecord* record : kept) {
        std::vector<KindIndex> differing = schema::changed_kinds(*record, cur);
        out.insert(out.end(), differing.begin(), differing.end());
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace

WorldUpdate merge_entity_records(std::span<const ReplicaView* const> baselines,
                                 const ReplicaView& current,
                                 const std::optional<std::vector<ScriptId>>& only,
                                 const ReplicaLog& log) {
    WorldUpdate update;
    update.tick = current.tick();
    std::vector<ScriptId> every;
    if (!only) every = current.ids();
    // Bound by reference to avoid copying the list; both possible targets outlive the loop. The
    // ascending order of these ids is what orders spawned and changed.
    const std::vector<ScriptId>& ids = only ? *only : every;
    std::vector<const ComponentRecord*> kept;
    std::vector<KindIndex> recorded;
    std::vector<KindIndex> kinds;
    for (ScriptId id : ids) {
        // The id's versions are found once; the views over the log read them from here.
        const std::vector<EntityVersion>* versions = current.versions_in(log, id);
        const ComponentRecord* cur = current.get_in(id, versions);
        if (!cur) continue;
        kept.clear();
        bool missing = false;
        for (const ReplicaView* baseline : baselines) {
            const ComponentRecord* then = baseline->get_in(id, versions);
            // One baseline without the entity is enough to send it whole, even if others have it:
            // the client may be in that very state, where a patch would have nothing to apply to.
            if (!then) {
                missing = true;
                break;
            }
            // The same address means the same record, so nothing can differ and the content
            // comparison is saved.
            if (then != cur) kept.push_back(then);
        }
        if (missing) {
            update.spawned.push_back(EntityState{id, record_entries(*cur)});
            continue;
        }
        if (kept.empty()) continue;
        kinds_to_send(versions, kept, *cur, recorded, kinds);
        // Two separate records can still hold equal values; skipping here keeps empty patches out
        // of the update.
        if (kinds.empty()) continue;
        EntityPatch patch{id, {}};
        patch.changes.reserve(kinds.size());
        for (KindIndex kind : kinds) {
            auto it = cur->find(kind);
            // A kind that the current record no longer has is sent without values, which tells the
            // client to remove the component.
            patch.changes.push_back(ComponentPatch{
                kind, it == cur->end() ? std::nullopt : std::optional<ValueList>(it->second)});
        }
        update.changed.push_back(std::move(patch));
    }
    if (only) {
        // Only listed ids can be reported as destroyed, so the list must include entities that
        // went away. One that no baseline had, such as one spawned and removed in between, is left
        // out because the client cannot hold it.
        for (ScriptId id : *only) {
            const std::vector<EntityVersion>* versions = current.versions_in(log, id);
            if (current.has_in(id, versions)) continue;
            if (std::any_of(baselines.begin(), baselines.end(),
                            [&](const ReplicaView* b) { return b->has_in(id, versions); })) {
                update.destroyed.push_back(id);
            }
        }
    } else {
        std::vector<ScriptId> all;
        for (const ReplicaView* baseline : baselines) {
            std::vector<ScriptId> more = baseline->ids();
            std::vector<ScriptId> merged;
            merged.reserve(all.size() + more.size());
            // set_union needs both inputs ascending, as ids() promises. Baselines with ids 1, 4
            // and 2, 4 merge to 1, 2, 4; if the current view has 1 and 4, only 2 is destroyed.
            std::set_union(all.begin(), all.end(), more.begin(), more.end(),
                           std::back_inserter(merged));
            all = std::move(merged);
        }
        for (ScriptId id : all) {
            if (!current.has(id)) update.destroyed.push_back(id);
        }
    }
    return update;
}

/// The plain writer's updates of one generation of one log, by the session's ticks.
struct UpdateCache {
    const ReplicaLog* log = nullptr;
    std::uint64_t generation = 0;
    std::uint32_t newest = 0;
    struct Entry {
        std::optional<std::uint32_t> acknowledged;
        std::optional<std::uint32_t> first;
        std::shared_ptr<const WorldUpdate> update;
    };
    std::vector<Entry> entries;
};

namespace {

// Declared ahead because the cache code calls it before its definition in the later unnamed
// namespace, which is the same namespace within this source file.
WorldUpdate compute_session_update(const ReplicaLog& log, std::optional<std::uint32_t> acknowledged,
                                   std::optional<std::uint32_t> first);

}  // namespace

WorldUpdate write_session_update(const ReplicaLog& log, std::optional<std::uint32_t> acknowledged,
                                 std::optional<std::uint32_t> first) {
    // Returns a copy of the cached update, so the caller may change it without touching what other
    // sessions share.
    return *shared_session_update(log, acknowledged, first);
}

std::shared_ptr<const WorldUpdate> shared_session_update(const ReplicaLog& log,
                                                         std::optional<std::uint32_t> acknowledged,
                                                         std::optional<std::uint32_t> first) {
    // Without an acknowledged tick the first tick decides nothing but the baselines from it,
    // so the key is both ticks; a cache belongs to one log (its address) and one generation.
    if (!log.update_cache) log.update_cache = std::make_shared<UpdateCache>();
    UpdateCache& cache = *log.update_cache;
    const std::uint32_t newest = newest_tick(log);
    // Entries are cleared as soon as the log moves on; sessions still holding an older update keep
    // it alive through their own pointer.
    if (cache.log != &log || cache.generation != log.generation || cache.newest != newest) {
        cache.log = &log;
        cache.generation = log.generation;
        cache.newest = newest;
        cache.entries.clear();
    }
    for (const UpdateCache::Entry& e : cache.entries) {
        if (e.acknowledged == acknowledged && e.first == first) return e.update;
    }
    auto update =
        std::make_shared<const WorldUpdate>(compute_session_update(log, acknowledged, first));
    // A handful of distinct acknowledgement states per tick is the common case.
    if (cache.entries.size() < 16) cache.entries.push_back({acknowledged, first, update});
    // Once 16 pairs are kept, further ones are computed at each ask but returned just the same.
    return update;
}

namespace {

WorldUpdate compute_session_update(const ReplicaLog& log, std::optional<std::uint32_t> acknowledged,
                                   std::optional<std::uint32_t> first) {
    const TickView current(log, newest_tick(log));
    const BaseView base(log.base);
    std::vector<TickView> views;
    std::optional<std::vector<ScriptId>> only;
    // The first tick counts only while nothing is acknowledged. With neither tick, no log views
    // are made and the base snapshot is the sole baseline.
    const std::optional<std::uint32_t> from = acknowledged ? acknowledged : first;
    if (from) {
        auto ticks = changed_since_tick(log, *from);
        // No tick list means the log cannot supply every state since that tick, so a delta would
        // be incomplete.
        if (!ticks) return full_update(current);
        views.reserve(ticks->size());
        for (std::uint32_t t : *ticks) views.emplace_back(log, t);
        if (acknowledged) only = changes_after_tick(log, *acknowledged);
    }
    std::vector<const ReplicaView*> baselines;
    // Until a tick is acknowledged the client may still hold the world as built, so the base
    // snapshot joins the baselines and every id is examined.
    if (!acknowledged) {
        baselines.push_back(&base);
        only.reset();
    }
    // Addresses are taken only after the last view was added, so growth of the vector cannot leave
    // them dangling.
    for (const TickView& view : views) baselines.push_back(&view);
    return merge_entity_records(baselines, current, only, log);
}

}  // namespace

}  // namespace morva::world
