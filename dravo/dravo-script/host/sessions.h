#pragma once
// Player sessions of one side: the session table every script of the side shares for a
// player, the player's display name as last seen and named cooldowns in world time.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "lib/luau/runtime/value.h"

struct lua_State;

namespace morva::world {
struct World;
}

namespace dravo::script {

struct ScriptState;

/// The session store, by player script id.
struct PlayerSessions {
    std::map<std::uint32_t, luau::Ref> data_tables;
    std::map<std::uint32_t, std::string> names;
    /// Per player, cooldown key to the world time (s) it ends.
    std::map<std::uint32_t, std::map<std::string, double, std::less<>>> cooldowns;
};

/// The display name of an entity: the string in the "name" field of its `Player` component.
std::optional<std::string> player_display_name(const morva::world::World& world, std::uint32_t id);

/// Stores the display names of the joined players that have none yet (ascending id); the
/// host runs it at the start of every step.
void record_joined_names(PlayerSessions& sessions, const morva::world::World& world);

/// Forgets the sessions of the players that left this tick (the first payload entity of each
/// "players" "Left" event); the host runs it at the end of every step.
void drop_player_session(PlayerSessions& sessions, std::uint32_t id);

namespace detail {
/// `Players.data`, `Players.name`, `Players.cooldown` (players_sessions.cpp).
int players_data(lua_State* lua, ScriptState& state);
int players_name(lua_State* lua, ScriptState& state);
int players_cooldown(lua_State* lua, ScriptState& state);
}  // namespace detail

}  // namespace dravo::script
