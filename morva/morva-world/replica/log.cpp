#include "morva/morva-world/replica/log.h"

#include <algorithm>
#include <limits>

namespace morva::world {

namespace {

// The kinds whose value lists differ between two records (present in one only, or unequal),
// ascending: one walk of the two ordered records side by side. Empty exactly when the records
// are equal; nothing is allocated then.
std::vector<KindIndex> differing_kinds(const ComponentRecord& a, const ComponentRecord& b) {
    std::vector<KindIndex> out;
    auto ia = a.begin();
    auto ib = b.begin();
    while (ia != a.end() || ib != b.end()) {
        if (ib == b.end() || (ia != a.end() && ia->first < ib->first)) {
            out.push_back((ia++)->first);
        } else if (ia == a.end() || ib->first < ia->first) {
            out.push_back((ib++)->first);
        } else {
            if (!schema::value_lists_equal(ia->second, ib->second)) out.push_back(ia->first);
            ++ia;
            ++ib;
        }
    }
    return out;
}

// `record_entity_version` given what the caller compared the record with: `kinds` are the
// kinds differing from `compared`, used when that is the version the new one follows.
void store_version(ReplicaLog& log, ScriptId id, std::uint32_t tick,
                   std::optional<ComponentRecord> record, const ComponentRecord* compared,
                   std::vector<KindIndex> kinds) {
    // What the writers worked out from the versions is stale from here on.
    ++log.generation;
    std::vector<EntityVersion>& list = log.versions[id];
    // A version of the same tick is replaced: the new one then follows the one before it.
    const bool replaced = !list.empty() && list.back().tick == tick;
    if (replaced) list.pop_back();
    const ComponentRecord* previous = list.empty() ? nullptr : list.back().record.get();
    EntityVersion version;
    version.tick = tick;
    if (record && previous) {
        version.changed_kinds = !replaced && compared == previous
                                    ? std::move(kinds)
                                    : differing_kinds(*previous, *record);
    }
    if (record) version.record = std::make_shared<const ComponentRecord>(std::move(*record));
    list.push_back(std::move(version));
}

const ComponentRecord* last_record(const ReplicaLog& log, ScriptId id) {
    auto it = log.versions.find(id);
    if (it == log.versions.end() || it->second.empty()) return nullptr;
    return it->second.back().record.get();
}

// Sorted union of two ascending id lists.
void merge_into(std::vector<ScriptId>& into, const std::vector<ScriptId>& more) {
    std::vector<ScriptId> out;
    out.reserve(into.size() + more.size());
    std::set_union(into.begin(), into.end(), more.begin(), more.end(), std::back_inserter(out));
    into = std::move(out);
}

}  // namespace

ReplicaLog init_replica_log(ReplicaSnapshot snapshot, std::uint64_t window) {
    ReplicaLog log;
    for (const auto& [id, record] : snapshot.entities) {
        log.versions[id].push_back(EntityVersion{
            std::nullopt, std::make_shared<const ComponentRecord>(record), snapshot.tick});
    }
    log.base = std::move(snapshot);
    log.window = window;
    return log;
}

std::uint64_t replica_window(const World& world) {
    return std::uint64_t{world.tick_hz} + snapshot_interval(world);
}

std::uint32_t newest_tick(const ReplicaLog& log) {
    return log.ring.empty() ? log.base.tick : log.ring.back().tick;
}

bool ring_holds(const ReplicaLog& log, std::uint32_t tick) {
    if (log.ring.empty() || tick < log.ring.front().tick) return false;
    const std::uint64_t at = std::uint64_t{tick} - log.ring.front().tick;
    return at < log.ring.size() && log.ring[at].tick == tick;
}

const EntityVersion* version_at(const std::vector<EntityVersion>& versions, std::uint32_t t) {
    for (auto it = versions.rbegin(); it != versions.rend(); ++it) {
        if (it->tick <= t) return &*it;
    }
    return nullptr;
}

const EntityVersion* version_at(const ReplicaLog& log, ScriptId id, std::uint32_t t) {
    auto it = log.versions.find(id);
    return it == log.versions.end() ? nullptr : version_at(it->second, t);
}

void record_entity_version(ReplicaLog& log, ScriptId id, std::uint32_t tick,
                           std::optional<ComponentRecord> record) {
    store_version(log, id, tick, std::move(record), nullptr, {});
}

void commit_tick(ReplicaLog& log, std::uint32_t tick, std::vector<ScriptId> changed_ids) {
    ++log.generation;
    if (!log.first_tick) log.first_tick = tick;
    // A second commit at the same tick (a reset and a scan of one tick) joins the first, so
    // that ring positions keep matching ticks.
    if (!log.ring.empty() && log.ring.back().tick == tick) {
        merge_into(log.ring.back().changed_ids, changed_ids);
    } else {
        log.ring.push_back(TickRecord{std::move(changed_ids), tick});
    }
    while (log.ring.size() > log.window + 1) {
        log.ring.pop_front();
        const TickRecord& oldest = log.ring.front();
        for (ScriptId id : oldest.changed_ids) {
            auto it = log.versions.find(id);
            if (it == log.versions.end() || it->second.empty()) continue;
            std::vector<EntityVersion>& list = it->second;
            // Keep the entity's state at the oldest retained tick and everything after it.
            auto keep = list.end();
            for (auto v = list.end(); v != list.begin();) {
                --v;
                if (v->tick <= oldest.tick) {
                    keep = v;
                    break;
                }
            }
            if (keep != list.end()) list.erase(list.begin(), keep);
            if (list.size() == 1 && list.front().tick <= oldest.tick && !list.front().record) {
                log.versions.erase(it);
            }
        }
    }
}

void reset_replica_log(ReplicaLog& log, const ReplicaSnapshot& snapshot) {
    log.tracker.reset();
    const std::uint32_t tick = snapshot.tick;
    std::vector<ScriptId> gone;
    for (const auto& [id, list] : log.versions) {
        if (!list.empty() && list.back().record && !snapshot.entities.contains(id)) {
            gone.push_back(id);
        }
    }
    std::vector<ScriptId> changed;
    for (ScriptId id : gone) {
        record_entity_version(log, id, tick, std::nullopt);
        changed.push_back(id);
    }
    std::vector<ScriptId> differing;
    for (const auto& [id, record] : snapshot.entities) {
        const ComponentRecord* last = last_record(log, id);
        if (last && schema::component_values_equal(*last, record)) continue;
        record_entity_version(log, id, tick, record);
        differing.push_back(id);
    }
    merge_into(changed, differing);
    commit_tick(log, tick, std::move(changed));
}

void track_changes(ReplicaLog& log, World& world) {
    std::optional<std::vector<ScannedChange>> ids;
    if (log.tracker) ids = changed_entities(*log.tracker, world);
    if (ids) {
        const std::uint32_t tick = world.tick;
        const std::vector<KindIndex>& kinds = log.tracker->kinds;
        std::vector<ScriptId> changed;
        std::vector<KindIndex> held;
        for (const ScannedChange& scanned : *ids) {
            const ScriptId id = scanned.id;
            const ComponentRecord* last = last_record(log, id);
            // The last record holds what the entity held at the last scan; with the same
            // component set now it holds the same kinds.
            const bool same_kinds = scanned.same_components && last;
            if (same_kinds) {
                held.clear();
                for (const auto& entry : *last) held.push_back(entry.first);
            }
            std::optional<ComponentRecord> record =
                write_entity(world, id, same_kinds ? std::span<const KindIndex>(held) : kinds);
            // The kinds changed from the last version, worked out once: empty, the record is
            // the last one again.
            std::vector<KindIndex> differing;
            if (record) {
                if (last) {
                    differing = differing_kinds(*last, *record);
                    if (differing.empty()) continue;
                }
            } else if (!last) {
                continue;
            }
            changed.push_back(id);
            store_version(log, id, tick, std::move(record), last, std::move(differing));
        }
        commit_tick(log, tick, std::move(changed));
        return;
    }
    reset_replica_log(log, write_snapshot(world));
    ChangeTracker tracker;
    tracker.kinds = replicated_kinds(world.registry);
    tracker.world_id = world.store.id();
    tracker.seen = scan_world_changes(tracker, world, nullptr);
    tracker.last_scan_tick = world.store.change_tick();
    world.store.advance_tick();
    log.tracker = std::move(tracker);
}

bool tick_in_window(const ReplicaLog& log, std::optional<std::uint32_t> acknowledged,
                    std::optional<std::uint32_t> last_full) {
    return tick_in_window(newest_tick(log), log.window, acknowledged, last_full);
}

bool tick_in_window(std::uint32_t newest, std::uint64_t window,
                    std::optional<std::uint32_t> acknowledged,
                    std::optional<std::uint32_t> last_full) {
    if (!last_full) return false;
    if (acknowledged && *acknowledged >= *last_full) return false;
    const std::uint64_t since = newest > *last_full ? newest - *last_full : 0;
    return since < window;
}

std::optional<std::vector<std::uint32_t>> changed_since_tick(const ReplicaLog& log,
                                                             std::uint32_t tick) {
    auto it = std::find_if(log.ring.begin(), log.ring.end(),
                           [&](const TickRecord& r) { return r.tick == tick; });
    if (it == log.ring.end()) return std::nullopt;
    std::vector<std::uint32_t> ticks;
    ticks.reserve(static_cast<std::size_t>(log.ring.end() - it));
    for (; it != log.ring.end(); ++it) ticks.push_back(it->tick);
    return ticks;
}

bool changes_after_known(const ReplicaLog& log, std::uint32_t tick) {
    if (log.ring.empty()) return false;
    const std::uint32_t next = tick == std::numeric_limits<std::uint32_t>::max() ? tick : tick + 1;
    return next >= log.ring.front().tick;
}

std::optional<std::vector<ScriptId>> changes_after_tick(const ReplicaLog& log, std::uint32_t tick) {
    if (!changes_after_known(log, tick)) return std::nullopt;
    std::vector<ScriptId> out;
    std::size_t parts = 0;
    for (const TickRecord& r : log.ring) {
        if (r.tick > tick && !r.changed_ids.empty()) {
            out.insert(out.end(), r.changed_ids.begin(), r.changed_ids.end());
            ++parts;
        }
    }
    if (parts > 1) {
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
    return out;
}

std::optional<std::vector<KindIndex>> changed_kinds_between(
    const ReplicaLog& log, ScriptId id, std::span<const ComponentRecord* const> records) {
    auto it = log.versions.find(id);
    return changed_kinds_in(it == log.versions.end() ? nullptr : &it->second, records);
}

std::optional<std::vector<KindIndex>> changed_kinds_in(
    const std::vector<EntityVersion>* versions, std::span<const ComponentRecord* const> records) {
    std::vector<KindIndex> out;
    if (!changed_kinds_into(versions, records, out)) return std::nullopt;
    return out;
}

bool changed_kinds_into(const std::vector<EntityVersion>* versions,
                        std::span<const ComponentRecord* const> records,
                        std::vector<KindIndex>& out, std::size_t* apart) {
    out.clear();
    if (apart) *apart = 0;
    if (!versions) return false;
    const std::vector<EntityVersion>& list = *versions;
    std::size_t lowest = std::numeric_limits<std::size_t>::max();
    std::size_t highest = 0;
    for (const ComponentRecord* record : records) {
        std::size_t found = list.size();
        for (std::size_t i = list.size(); i-- > 0;) {
            if (record && list[i].record.get() == record) {
                found = i;
                break;
            }
        }
        if (found == list.size()) return false;
        lowest = std::min(lowest, found);
        highest = std::max(highest, found);
    }
    if (records.empty()) return true;
    if (apart) *apart = highest - lowest;
    for (std::size_t i = lowest + 1; i <= highest; ++i) {
        if (!list[i].changed_kinds) {
            out.clear();
            return false;
        }
        out.insert(out.end(), list[i].changed_kinds->begin(), list[i].changed_kinds->end());
    }
    if (highest - lowest <= 1) return true;  // one version's list is ascending already
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}

}  // namespace morva::world
