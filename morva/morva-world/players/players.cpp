#include "morva/morva-world/players/players.h"

#include <algorithm>
#include <limits>

#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/world.h"

namespace morva::world {

base::Result<PlayerKey> insert_player(Players& players, ScriptId entity, std::string name,
                                      bool bot) {
    if (players.last_key == std::numeric_limits<PlayerKey>::max()) {
        return base::fail("no player keys left");
    }
    PlayerKey key = ++players.last_key;
    PlayerRecord record;
    record.entity = entity;
    record.name = std::move(name);
    record.bot = bot;
    players.records.emplace(key, std::move(record));
    return key;
}

std::optional<std::pair<PlayerKey, const PlayerRecord*>> player_entry(const World& world,
                                                                      ScriptId entity) {
    for (const auto& [key, record] : world.players.records) {
        if (record.entity == entity) return std::pair{key, &record};
    }
    return std::nullopt;
}

PlayerRecord* player_record_of(World& world, ScriptId entity) {
    for (auto& [key, record] : world.players.records) {
        if (record.entity == entity) return &record;
    }
    return nullptr;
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
    std::vector<ScriptId> ids = player_id_list(world);
    std::sort(ids.begin(), ids.end());
    return ids;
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
