#pragma once
// Writing a player's timed movement effects: adding an entry at a tick (with replace ends and
// the 16-entry cap), ids, effects the server decides (after the player's start delay), ending
// entries early by key or id, and the pushes and effects of a press's declared move.

#include <cstdint>
#include <expected>
#include <functional>
#include <string>

#include "lib/base/function_ref.h"
#include "morva/morva-blocks/declared_move.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// A player holds at most this many effects.
inline constexpr std::size_t effect_limit = 16;

/// The last effect id handed out (a world resource); 0 is never an id.
struct NextId {
    std::uint32_t last = 0;
};

/// How an effect is added.
struct EffectOptions {
    /// How long it lasts (s); 0 or less lasts until removed.
    double seconds = 0.0;
    StackMode stack = StackMode::add;
    /// Empty for no key; cut to 32 characters.
    std::string key;
};

/// Ticks to hold back a change the server decides so that the player's client, which has
/// predicted up to its acknowledged tick, sees it begin at a move it has not yet run: 0 without
/// input or acknowledgement or when the client is at most 3 ticks behind, else
/// min(round(0.2 s × tick_hz), T − A − 2).
std::uint32_t start_delay(const World& world, ScriptId player);

/// Adds one entry (the effect fields of `effect`, held to their ranges by `bounded_move_effect`;
/// its id, key, ticks and stack are ignored) that starts at tick `start`. Over 16 entries the oldest timed one goes; false, with nothing
/// changed, when all others last until removed.
bool edit_move_effects(World& world, ScriptId player, std::uint32_t id, std::uint32_t start,
                       const MoveEffect& effect, const EffectOptions& options);

/// Adds an entry under a new id and gives the id; 0 on a mirror world or for an unknown player;
/// an error text when the player's 16 effects all last until removed.
std::expected<std::uint32_t, std::string> add_move_effect(World& world, ScriptId player,
                                                          const MoveEffect& effect,
                                                          std::uint32_t start,
                                                          const EffectOptions& options);

/// Adds an effect the server decides: a teleport at the move tick, the rest after the start
/// delay. The id of the last entry added.
std::expected<std::uint32_t, std::string> apply_move_effect(World& world, ScriptId player,
                                                            const MoveEffect& effect,
                                                            const EffectOptions& options);

/// Ends the player's matching entries: at once when its start delay is 0, else those begun end
/// at the move tick plus the delay and later ones go. True when the list changed.
bool end_move_effects(World& world, ScriptId player,
                      base::FunctionRef<bool(const MoveEffect&)> matches);

/// A player's own press of a declared move along `aim` at press tick `press_tick`: the push at
/// once and the effect from the move tick (server), or predicted for the local player from
/// `press_tick` + 1 under id 0 (mirror).
void apply_press_move(World& world, ScriptId player, const blocks::DeclaredMove& move, Vec3 aim,
                      std::uint32_t press_tick);

/// A declared move the server gives (an emote it plays): the push at once and the effect as
/// `apply_move_effect` adds it. Nothing on a mirror world.
void apply_server_move(World& world, ScriptId player, const blocks::DeclaredMove& move, Vec3 aim);

}  // namespace morva::world
