#pragma once
// Moving players between places: into a base, to the lobby, and into another player's base as a
// visitor under the owner's lock (who may visit: friends and party, the party, nobody), with
// the `Visit` and `Leave` events; a player's leaving the server, and what that does to their
// visitors and their base.

#include <optional>
#include <string_view>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Why a visit is refused.
enum class VisitRefusal : std::uint8_t { self = 0, not_friend = 1, no_base = 2, full = 3, locked = 4 };

/// The refusal's text ("self", "not_friend" ...).
std::string_view visit_refusal_text(VisitRefusal refusal);

/// Lock modes, by number.
enum class LockMode : std::uint8_t { friends = 0, party = 1, nobody = 2 };

/// The owner's lock; friends without an entry.
LockMode lock_mode_of(const world::World& world, world::PlayerKey owner);

/// Sets the owner's lock (friends removes the entry) and sends away whom it no longer admits.
void set_lock_mode(world::World& world, world::PlayerKey owner, LockMode mode);

/// Whether the lock admits the visitor to the owner's base.
bool admits(const world::World& world, LockMode mode, ScriptId visitor, ScriptId owner);

/// Sends away every visitor of the owner's base whom the lock no longer admits ("locked").
void enforce_lock(world::World& world, world::PlayerKey owner);

/// Puts the player into the owner's base (slot) at the point, and makes it their spawn.
void enter_base(world::World& world, ScriptId player, world::PlayerKey owner, std::uint32_t slot,
                schema::Vec3 point);

/// Puts the player into the lobby at one of its spawn points.
void send_to_lobby(world::World& world, ScriptId player);

/// Sends the player home: into their own base at its spawn point, or the lobby without one.
void go_home(world::World& world, ScriptId player);

/// Fires `Leave` with the reason when the player is visiting; moves nobody.
void end_visit(world::World& world, ScriptId player, std::string_view why);

/// The joined players other than the owner who stand in the owner's base, ascending.
std::vector<ScriptId> visitors_of(const world::World& world, world::PlayerKey owner);

/// Takes the visitor into the owner's base; the refusal otherwise.
std::optional<VisitRefusal> try_visit(world::World& world, ScriptId visitor, ScriptId owner);

/// The places block's player-left hook: the player's visit ends ("quit"), their visitors go
/// home ("owner_left"), their base and lock go.
void places_on_player_left(world::World& world, ScriptId player);

}  // namespace morva::blocks
