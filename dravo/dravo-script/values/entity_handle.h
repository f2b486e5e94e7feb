#pragma once
// Entity handles: scripts carry an entity as a light userdata whose value is its script id
// plus one; all light userdata of a state share one locked, read-only metatable (`id`,
// `isActionDown`, `tostring`, `typeof` "Entity"). These are the only ways the API reads and
// makes handles.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct lua_State;

namespace dravo::script {

/// A script id (32-bit unsigned).
using EntityId = std::uint32_t;

/// Pushes the handle of the entity.
void push_entity(lua_State* lua, EntityId id);
/// The entity of a handle at `index`: a light userdata v with 1 <= v <= 2^32 is v - 1.
std::optional<EntityId> entity_at(lua_State* lua, int index);
/// `entity_at` of a value that the caller found to be a light userdata.
std::optional<EntityId> entity_of_light_userdata(lua_State* lua, int index);
/// The largest value of a handle (the id 2^32 - 1 plus one).
inline constexpr std::uintptr_t k_last_entity_handle = std::uintptr_t{1} << 32;
/// The entity of a light userdata's pointer (`entity_of_light_userdata` without the read), in
/// line for a block call's arguments.
inline std::optional<EntityId> entity_of_handle(const void* handle) {
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (value < 1 || value > k_last_entity_handle) return std::nullopt;
    return static_cast<EntityId>(value - 1);
}

/// The entity at `index`, else "<what>: expected an entity, got <type name>".
std::expected<EntityId, std::string> read_entity(lua_State* lua, int index, std::string_view what);

/// The joined player at `index`: `read_entity`'s error, then without a lent world "the world is
/// only available while the host runs", else "<what>: entity <id> is not a player".
std::expected<EntityId, std::string> read_player(lua_State* lua, int index, std::string_view what);

/// The entities of a table's list part (index 1 upward, ending at the first nil, each read with
/// `read_entity` under `what`), or of one handle; the first failing element's error.
std::expected<std::vector<EntityId>, std::string> read_entity_or_list(lua_State* lua, int index,
                                                                      std::string_view what);

/// Pushes a new array (from 1) of the handles of `ids`, in order, its building spent from the
/// running script's budget first (may raise the budget's error).
void entities_to_lua(lua_State* lua, std::span<const EntityId> ids);

/// Installs the handle metatable; the host calls it last while it builds a state.
void register_entity_metatable(lua_State* lua);

}  // namespace dravo::script
