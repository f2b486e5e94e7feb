#include "morva/morva-world/replica/log.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <span>
#include <utility>

#include "morva/morva-world/folders/folders.h"

namespace morva::world {

namespace {

// The kinds whose value lists differ between two records (present in one only, or unequal),
// ascending, written over `out`: one walk of the two ordered records side by side. Empty
// exactly when the records are equal.
void differing_kinds_into(const ComponentRecord& a, const ComponentRecord& b,
                          std::vector<KindIndex>& out) {
    out.clear();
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
}

// A record to write a new version over: a spare one (one of `kinds` kinds among the next few
// when there is such), else a new one.
std::shared_ptr<ComponentRecord> take_record(ReplicaSpares& spares, std::size_t kinds) {
    std::vector<std::shared_ptr<ComponentRecord>>& records = spares.records;
    if (spares.next == records.size()) return std::make_shared<ComponentRecord>();
    const std::size_t ahead = std::min(records.size(), spares.next + 4);
    for (std::size_t i = spares.next; i < ahead; ++i) {
        if (records[i]->size() == kinds) {
            std::swap(records[i], records[spares.next]);
            break;
        }
    }
    return std::move(records[spares.next++]);
}

// Gives back the record taken last, unused.
void give_back(ReplicaSpares& spares, std::shared_ptr<ComponentRecord> record) {
    if (spares.next > 0) {
        spares.records[--spares.next] = std::move(record);
    } else {
        spares.records.push_back(std::move(record));
    }
}

// A kind list holding `kinds`, on the storage of a spare one.
std::vector<KindIndex> kind_list(ReplicaSpares& spares, const std::vector<KindIndex>& kinds) {
    std::vector<KindIndex> out;
    if (!spares.kind_lists.empty()) {
        out = std::move(spares.kind_lists.back());
        spares.kind_lists.pop_back();
    }
    out.assign(kinds.begin(), kinds.end());
    return out;
}

// Keeps what a version leaving the log owns alone.
void recycle(ReplicaSpares& spares, EntityVersion& version) {
    if (version.record && version.record.use_count() == 1) {
        spares.records.push_back(
            std::const_pointer_cast<ComponentRecord>(std::move(version.record)));
    }
    if (version.changed_kinds) spares.kind_lists.push_back(std::move(*version.changed_kinds));
}

// Appends a version of the id whose version list is `list` given what the caller compared the
// record with: `kinds` (when given) are the kinds differing from `compared`, used when that is
// the version the new one follows. A null record: the entity is absent.
void store_version(ReplicaLog& log, std::vector<EntityVersion>& list, std::uint32_t tick,
                   std::shared_ptr<ComponentRecord> record, const ComponentRecord* compared,
                   const std::vector<KindIndex>* kinds) {
    // What the writers worked out from the versions is stale from here on.
    ++log.generation;
    // A version of the same tick is replaced: the new one then follows the one before it.
    const bool replaced = !list.empty() && list.back().tick == tick;
    if (replaced) {
        recycle(log.spares, list.back());
        list.pop_back();
    }
    const ComponentRecord* previous = list.empty() ? nullptr : list.back().record.get();
    EntityVersion version;
    version.tick = tick;
    if (record && previous) {
        if (!replaced && kinds && compared == previous) {
            version.changed_kinds = kind_list(log.spares, *kinds);
        } else {
            differing_kinds_into(*previous, *record, log.spares.differing);
            version.changed_kinds = kind_list(log.spares, log.spares.differing);
        }
    }
    version.record = std::move(record);
    list.push_back(std::move(version));
}

const ComponentRecord* last_record(const ReplicaLog& log, ScriptId id) {
    auto it = log.versions.find(id);
    if (it == log.versions.end() || it->second.empty()) return nullptr;
    return it->second.back().record.get();
}

// Reads the entity's values of each kind of its last record into `spares.current` (null:
// absent; in place for kinds without operations, else in `spares.read`) and writes the kinds
// whose values differ from the record's over `spares.differing`.
void read_over_last(const World& world, ScriptId id, const ComponentRecord& last,
                    std::span<const ValueReader> readers, ReplicaSpares& spares) {
    spares.current.clear();
    spares.differing.clear();
    if (spares.read.size() < last.size()) spares.read.resize(last.size());
    std::size_t i = 0;
    for (const auto& [kind, values] : last) {
        const schema::ValueList* now = read_kind_values(world, id, kind, readers, spares.read[i++]);
        spares.current.push_back(now);
        if (!now || !schema::value_lists_equal(*now, values)) spares.differing.push_back(kind);
    }
}

// The record of what `read_over_last` read over `last`, on a spare record.
std::shared_ptr<ComponentRecord> record_of_read(const ComponentRecord& last,
                                                ReplicaSpares& spares) {
    std::size_t present = 0;
    for (const schema::ValueList* now : spares.current) present += now ? 1 : 0;
    std::shared_ptr<ComponentRecord> record = take_record(spares, present);
    RecordRefill refill(*record);
    std::size_t i = 0;
    for (const auto& entry : last) {
        const schema::ValueList* now = spares.current[i];
        schema::ValueList& read = spares.read[i++];
        if (!now) continue;
        if (now == &read) {
            std::swap(refill.at(entry.first), read);
        } else {
            refill.at(entry.first) = *now;
        }
    }
    refill.finish();
    return record;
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
        log.versions[id].push_back(
            EntityVersion{std::nullopt, std::make_shared<ComponentRecord>(record), snapshot.tick});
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
    store_version(log, log.versions[id], tick,
                  record ? std::make_shared<ComponentRecord>(std::move(*record)) : nullptr, nullptr,
                  nullptr);
}

void commit_tick(ReplicaLog& log, std::uint32_t tick, std::vector<ScriptId> changed_ids) {
    ++log.generation;
    if (!log.first_tick) log.first_tick = tick;
    ReplicaSpares& spares = log.spares;
    // The records taken since the last commit leave the spare list.
    spares.records.erase(spares.records.begin(),
                         spares.records.begin() + static_cast<std::ptrdiff_t>(spares.next));
    spares.next = 0;
    // A second commit at the same tick (a reset and a scan of one tick) joins the first, so
    // that ring positions keep matching ticks.
    if (!log.ring.empty() && log.ring.back().tick == tick) {
        merge_into(log.ring.back().changed_ids, changed_ids);
    } else {
        log.ring.push_back(TickRecord{std::move(changed_ids), tick});
    }
    const std::size_t newest_changes = log.ring.back().changed_ids.size();
    while (log.ring.size() > log.window + 1) {
        spares.changed_ids = std::move(log.ring.front().changed_ids);
        spares.changed_ids.clear();
        log.ring.pop_front();
        const TickRecord& oldest = log.ring.front();
        for (ScriptId id : oldest.changed_ids) {
            auto it = log.versions.find(id);
            if (it == log.versions.end() || it->second.empty()) continue;
            std::vector<EntityVersion>& list = it->second;
            // Keep the entity's state at the oldest retained tick and everything after it: the
            // versions before the last one not after that tick go (ticks ascend).
            std::size_t after = 0;
            while (after < list.size() && list[after].tick <= oldest.tick) ++after;
            if (after > 1) {
                const auto gone = static_cast<std::ptrdiff_t>(after - 1);
                for (auto v = list.begin(); v != list.begin() + gone; ++v) recycle(spares, *v);
                list.erase(list.begin(), list.begin() + gone);
            }
            if (list.size() == 1 && list.front().tick <= oldest.tick && !list.front().record) {
                log.versions.erase(it);
            }
        }
    }
    // Spares for about two ticks like this one.
    const std::size_t keep = 2 * newest_changes + 64;
    if (spares.records.size() > keep) spares.records.resize(keep);
    if (spares.kind_lists.size() > keep) spares.kind_lists.resize(keep);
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
    ReplicaSpares& spares = log.spares;
    if (log.tracker && changed_entities(*log.tracker, world, spares.scanned)) {
        const std::uint32_t tick = world.tick;
        const ChangeTracker& tracker = *log.tracker;
        std::vector<ScriptId> changed = std::move(spares.changed_ids);
        changed.clear();
        for (const ScannedChange& scanned : spares.scanned) {
            const ScriptId id = scanned.id;
            auto it = log.versions.find(id);
            const ComponentRecord* last = it == log.versions.end() || it->second.empty()
                                              ? nullptr
                                              : it->second.back().record.get();
            // The kinds changed from the last version end in `spares.differing`, worked out
            // once: none, the record is the last one again.
            std::shared_ptr<ComponentRecord> record;
            if (scanned.same_components && last) {
                // The last record holds what the entity held at the last scan; with the same
                // component set now it holds the same kinds: compared where they are, a
                // record is written only when they differ.
                const auto entity = entity_by_id(world, id);
                if (entity && !world.store.has<Disabled>(*entity)) {
                    read_over_last(world, id, *last, tracker.readers, spares);
                    if (spares.differing.empty()) continue;
                    record = record_of_read(*last, spares);
                }
            } else {
                if (spares.read.empty()) spares.read.emplace_back();
                record = take_record(spares, last ? last->size() : 0);
                if (!write_entity_into(world, id, tracker.kinds, tracker.readers, *record,
                                       spares.read.front())) {
                    give_back(spares, std::move(record));
                    record = nullptr;
                }
                if (record && last) {
                    differing_kinds_into(*last, *record, spares.differing);
                    if (spares.differing.empty()) {
                        give_back(spares, std::move(record));
                        continue;
                    }
                }
            }
            if (!record && !last) continue;
            if (it == log.versions.end()) it = log.versions.try_emplace(id).first;
            changed.push_back(id);
            store_version(log, it->second, tick, std::move(record), last, &spares.differing);
        }
        commit_tick(log, tick, std::move(changed));
        return;
    }
    reset_replica_log(log, write_snapshot(world));
    ChangeTracker tracker;
    tracker.kinds = replicated_kinds(world.registry);
    tracker.readers = value_readers(world.registry);
    tracker.world_id = world.store.id();
    std::vector<SeenEntity> seen;
    scan_world_changes(tracker, world, nullptr, seen);
    tracker.seen = std::move(seen);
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
