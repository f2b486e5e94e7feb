#pragma once
// A player's mode (playing, waiting, spectating), worked out from the owners' claims and the
// server's spectator flag: the flag wins, then the claim of the owner "script", then the
// highest claimed mode. The mode lives in the player's `ModeOf`; a change rebuilds or removes
// the character body and is announced as the player controller's "ModeChanged" event.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// One owner's wish for a player's mode.
struct ModeClaim {
    /// At most 32 characters, unique within the list.
    std::string owner;
    PlayerMode mode = PlayerMode::Playing;
};

/// The mode claims on a player, oldest first, at most 16 (a renewed claim moves to the end).
struct Claims {
    std::vector<ModeClaim> claims;
};

/// Owners (of claims and of freezes) are cut to this many characters.
inline constexpr std::size_t owner_chars = 32;
/// A player holds at most this many claims, and at most this many freeze owners.
inline constexpr std::size_t owner_limit = 16;

/// The mode's name: "playing", "waiting" or "spectating".
std::string_view player_mode_name(PlayerMode mode);

/// The mode named exactly "playing", "waiting" or "spectating"; none for other texts.
std::optional<PlayerMode> player_mode_from_name(std::string_view name);

/// The mode of the entity's `ModeOf`; playing without an entity or a `ModeOf`.
PlayerMode player_mode(const World& world, ScriptId entity);

/// The spectator flag of the entity's `ModeOf`; false without one.
bool is_spectator(const World& world, ScriptId entity);

/// Sets (`mode`) or withdraws (none) the owner's claim and updates the mode. Nothing on a
/// mirror world or for an id that is no joined player's. False when a new owner was refused
/// because the player already holds 16 claims (nothing changes then).
bool claim_mode(World& world, ScriptId player, std::string_view owner,
                std::optional<PlayerMode> mode);

/// Stores the spectator flag and recomputes the mode from it and the claims; a changed mode
/// refreshes the character body and queues ("player_controller", "ModeChanged", [entity, old
/// name, new name]). Nothing for an id without an entity.
void set_player_mode(World& world, ScriptId entity, bool spectating);

/// Gives the player a character body at its `Transform` or takes it away (leaving any vehicle
/// seat first), to match its mode and the kits' `player_bodiless` hooks: spectators and
/// bodiless players have none. A re-made body takes the player's disguise shape.
void refresh_character_body(World& world, ScriptId player);

/// How many fill bots the game wants (0 to 32): 0 when the first kit with a
/// `fill_bots_allowed` hook says no, else the answer of the first block whose declaration has
/// `fill_bots` for its settings (the bots block's `fill_to`, held to its range), else 0.
std::uint32_t fill_bot_target(const World& world);

}  // namespace morva::world
