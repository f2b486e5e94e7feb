/*
 * Keeps the player records and an index from entity to key, and answers lookups from either side.
 * Lookups by entity go through `find_player`, which trusts the index only while it has as many
 * entries as there are records and otherwise walks the map. `insert_player` and `remove_player`
 * update the index in place when it was in step before the call, and rebuild it when not. Pointers
 * to records stay valid until that record is erased, since a `std::map` does not move its nodes.
 */
#include "morva/morva-world/players/players.h"

#include <algorithm>
#include <limits>

#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/world.h"

namespace morva::world {

namespace {

// Whether the index holds one entry per record: false after a record was erased on the map
// itself (or while two records share an entity).
bool index_in_step(const Players& players) {
    return players.by_entity.size() == players.records.size();
}

// Records are visited in key order and `try_emplace` keeps the first, so the lowest key wins. If
// keys 1 and 2 share entity 7, the index is {7: 1}: one entry for two records, which leaves it out
// of step and sends lookups to the walk.
void rebuild_index(Players& players) {
    players.by_entity.clear();
    for (const auto& [key, record] : players.records) {
        players.by_entity.try_emplace(record.entity, key);
    }
}

const std::pair<const PlayerKey, PlayerRecord>* walk_for(const Players& players, ScriptId entity) {
    for (const auto& entry : players.records) {
        if (entry.second.entity == entity) return &entry;
    }
    return nullptr;
}

}  // namespace

const std::pair<const PlayerKey, PlayerRecord>* find_player(const Players& players,
                                                            ScriptId entity) {
    auto hit = players.by_entity.find(entity);
    if (hit != players.by_entity.end()) {
        auto it = players.records.find(hit->second);
        if (it != players.records.end() && it->second.entity == entity && index_in_step(players)) {
            return &*it;
        }
    } else if (index_in_step(players)) {
        // A miss proves there is no such player only while the index is in step; otherwise the
        // walk below decides.
        return nullptr;
    }
    return walk_for(players, entity);
}

void remove_player(Players& players, PlayerKey key) {
    auto it = players.records.find(key);
    if (it == players.records.end()) return;
    // Copied first, because the erase destroys the record it is read from.
    const ScriptId entity = it->second.entity;
    players.records.erase(it);
    // With the record gone, an index that was in step has exactly one entry too many: 3 entries
    // against 2 records. The entry must also name this key before it is erased, or another record
    // would lose its own.
    if (players.by_entity.size() == players.records.size() + 1) {
        auto hit = players.by_entity.find(entity);
        if (hit != players.by_entity.end() && hit->second == key) {
            players.by_entity.erase(hit);
            return;
        }
    }
    rebuild_index(players);
}

base::Result<PlayerKey> insert_player(Players& players, ScriptId entity, std::string name,
                                      bool bot) {
    // Checked before the increment, which would wrap to 0, the key `is_player` returns for "no
    // player".
    if (players.last_key == std::numeric_limits<PlayerKey>::max()) {
        return base::fail("no player keys left");
    }
    PlayerKey key = ++players.last_key;
    PlayerRecord record;
    record.entity = entity;
    record.name = std::move(name);
    record.bot = bot;
    players.records.emplace(key, std::move(record));
    // The new record is already in the map, so an index that was in step is one short.
    // `try_emplace` adds nothing when the entity is already indexed, and the rebuild then follows.
    if (players.by_entity.size() + 1 == players.records.size() &&
        players.by_entity.try_emplace(entity, key).second) {
        return key;
    }
    rebuild_index(players);
    return key;
}

std::optional<std::pair<PlayerKey, const PlayerRecord*>> player_entry(const World& world,
                                                                      ScriptId entity) {
    const auto* entry = find_player(world.players, entity);
    if (!entry) return std::nullopt;
    return std::pair{entry->first, &entry->second};
}

PlayerRecord* player_record_of(World& world, ScriptId entity) {
    const auto* entry = find_player(world.players, entity);
    // `find_player` returns a const entry, so the record is fetched again by key to get a mutable
    // one.
    return entry ? &world.players.records.find(entry->first)->second : nullptr;
}

PlayerRecord* player_record(World& world, PlayerKey key) {
    auto it = world.players.records.find(key);
    return it == world.players.records.end() ? nullptr : &it->second;
}

const PlayerRecord* player_record(const World& world, PlayerKey key) {
    auto it = world.players.records.find(key);
    return it == world.players.records.end() ? nullptr : &it->second;
}

std::pair<bool, PlayerKey> is_player(const World& world, ScriptId entity) {
    auto entry = player_entry(world, entity);
    return entry ? std::pair{true, entry->first} : std::pair{false, PlayerKey{0}};
}

std::vector<ScriptId> joined_player_ids(const World& world) {
    std::vector<ScriptId> ids;
    joined_player_ids_into(world, ids);
    return ids;
}

void joined_player_ids_into(const World& world, std::vector<ScriptId>& out) {
    out.clear();
    for (const auto& [key, record] : world.players.records) out.push_back(record.entity);
    // The map gives join order, which need not be id order: entities joined as 9, 3 come out as 3,
    // 9 here but as 9, 3 from `player_id_list`.
    std::sort(out.begin(), out.end());
}

std::vector<ScriptId> player_id_list(const World& world) {
    std::vector<ScriptId> ids;
    ids.reserve(world.players.records.size());
    for (const auto& [key, record] : world.players.records) ids.push_back(record.entity);
    return ids;
}

std::vector<std::string> player_actions(const World& world, ScriptId entity) {
    auto entry = player_entry(world, entity);
    return entry ? entry->second->action_ids : std::vector<std::string>{};
}

std::optional<ScriptId> player_character_id(const World& world, PlayerKey key) {
    const PlayerRecord* record = player_record(world, key);
    return record ? std::optional(record->entity) : std::nullopt;
}

bool is_bot(const World& world, ScriptId entity) {
    if (world.mirror) {
        auto kind = world.registry.known.bot;
        return kind && has_component(world, entity, *kind);
    }
    auto entry = player_entry(world, entity);
    return entry && entry->second->bot;
}

std::uint32_t last_input_seq(const World& world, PlayerKey key) {
    const PlayerRecord* record = player_record(world, key);
    return record ? record->inputs.repeat.tick : 0;
}

}  // namespace morva::world
