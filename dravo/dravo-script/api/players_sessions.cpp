// Player sessions: Players.data, Players.name, Players.cooldown.

#include <cmath>

#include "dravo/dravo-script/api/world_borrow.h"
#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/host/sessions.h"
#include "dravo/dravo-script/values/arg_readers.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

namespace mw = morva::world;

double world_time(const mw::World& world) {
    return static_cast<double>(world.tick) / static_cast<double>(world.tick_hz);
}

}  // namespace

std::optional<std::string> player_display_name(const mw::World& world, std::uint32_t id) {
    auto kind = world.registry.known.player;
    if (!kind) return std::nullopt;
    if (world.registry.kinds[*kind].has_ops()) {
        // The engine's record holds the name as such: no copy of the whole record.
        auto entity = mw::entity_by_id(world, id);
        const mw::Player* player = entity ? world.store.get<mw::Player>(*entity) : nullptr;
        if (player == nullptr) return std::nullopt;
        return player->name;
    }
    const auto& fields = world.registry.kinds[*kind].fields;
    std::size_t position = 0;
    while (position < fields.size() && fields[position].name != "name") ++position;
    if (position == fields.size()) return std::nullopt;
    std::optional<mw::ValueList> values = mw::get_component(world, id, *kind);
    if (!values || position >= values->size()) return std::nullopt;
    const std::string* name = (*values)[position].as_str();
    if (name == nullptr) return std::nullopt;
    return *name;
}

void record_joined_names(PlayerSessions& sessions, const mw::World& world) {
    for (mw::ScriptId id : mw::joined_player_ids(world)) {
        if (sessions.names.contains(id)) continue;
        if (auto name = player_display_name(world, id)) sessions.names[id] = std::move(*name);
    }
}

void drop_player_session(PlayerSessions& sessions, std::uint32_t id) {
    sessions.data_tables.erase(id);
    sessions.names.erase(id);
    sessions.cooldowns.erase(id);
}

namespace detail {

int players_data(lua_State* lua, ScriptState& state) {
    mw::ScriptId id = entity_arg(lua, 1, "Players.data");
    auto& tables = state.sessions.data_tables;
    if (auto stored = tables.find(id); stored != tables.end()) {
        luau::push_ref(lua, stored->second);
        return 1;
    }
    // Only a joined player's table is kept; anything else (a part, a player who has left) gets
    // a fresh table on every call, so scripts never fail on a departed player.
    bool joined = mw::is_player(borrow_world(lua), id).first;
    lua_newtable(lua);
    if (joined) tables[id] = luau::ref_at(lua, -1);
    return 1;
}

int players_name(lua_State* lua, ScriptState& state) {
    mw::ScriptId id = entity_arg(lua, 1, "Players.name");
    std::optional<std::string> fallback = read_optional_text_arg(lua, 2);
    std::optional<std::string> name = player_display_name(borrow_world(lua), id);
    if (name) {
        // Called every frame by many scripts: the stored name is written only when it changed.
        auto [stored, added] = state.sessions.names.try_emplace(id, *name);
        if (!added && stored->second != *name) stored->second = *name;
    } else if (auto stored = state.sessions.names.find(id); stored != state.sessions.names.end()) {
        name = stored->second;
    } else {
        name = fallback.value_or("?");
    }
    lua_pushlstring(lua, name->data(), name->size());
    return 1;
}

int players_cooldown(lua_State* lua, ScriptState& state) {
    mw::ScriptId id = entity_arg(lua, 1, "Players.cooldown");
    std::string key = read_text_arg(lua, 2);
    double seconds = read_number_arg(lua, 3);
    const mw::World& world = borrow_world(lua);
    double now = world_time(world);
    // An entity that is no joined player has no cooldowns to start: false, and nothing stored.
    if (!mw::is_player(world, id).first) {
        lua_pushboolean(lua, false);
        return 1;
    }
    auto& keys = state.sessions.cooldowns[id];
    auto entry = keys.find(key);
    if (entry != keys.end() && entry->second > now) {
        lua_pushboolean(lua, false);
        return 1;
    }
    if (!(seconds > 0)) seconds = 0;
    if (entry == keys.end()) {
        keys.emplace(std::move(key), now + seconds);
    } else {
        entry->second = now + seconds;
    }
    lua_pushboolean(lua, true);
    return 1;
}

}  // namespace detail
}  // namespace dravo::script
