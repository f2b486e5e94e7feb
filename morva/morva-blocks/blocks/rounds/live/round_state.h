#pragma once
// The rounds block's stages: its state resource, and the steps that start a round, enter a phase
// and end it. The lobby drives rounds through these.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/rounds/reads/rounds_context.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

enum class RoundStage : std::uint64_t { waiting = 0, started = 1, ended = 2 };

/// The rounds block's world resource; all zero (waiting) before the first write.
struct RoundState {
    RoundStage stage = RoundStage::waiting;
    std::uint64_t phase = 0;
    std::optional<ScriptId> round_entity;
    std::uint64_t contestants_at_start = 0;
    std::uint64_t most_teams_seen = 0;
    std::uint32_t ticks_left = 0;
    bool operator==(const RoundState&) const = default;
};

/// The stored state, read where it is held (valid until the next write); a waiting state when
/// none is stored.
const RoundState& read_round_state(const world::World& world);

/// Stores the state and rewrites its entity's `Round` when a field changes.
void write_round_state(world::World& world, const RoundState& state);

/// "waiting", "ended", or the phase's name (empty past the end of `phases`); a view into the
/// world's settings.
std::string_view phase_text(const world::World& world, RoundStage stage, std::uint64_t phase);

/// The world's players in play (joined and not spectating), ascending, into `out`.
void active_players_into(const world::World& world, std::vector<ScriptId>& out);

/// The rounds systems' room, kept in the world so that a tick allocates nothing once it has
/// grown to the game's player count.
struct RoundsScratch {
    std::vector<ScriptId> players;
    std::vector<ScriptId> remaining;
    std::vector<ScriptId> contestants;
    /// The contestants a round's end clears.
    std::vector<ScriptId> cleared;
};

/// The world's rounds scratch, made on first use.
RoundsScratch& rounds_scratch(world::World& world);

/// Starts a round with the players as contestants, in that order; false unless waiting.
bool start_round(world::World& world, std::span<const ScriptId> players);

/// Starts a round with the players in play when `auto_start` is on and enough are in play;
/// otherwise stores the state unchanged.
void try_start_round(world::World& world, RoundState state);

/// Makes the phase at `index` current, or ends the round on time past the last.
void enter_phase(world::World& world, RoundState state, std::uint64_t index);

/// Ends the round with the reason and holds the ended stage.
void end_round(world::World& world, RoundState state, std::string reason);

}  // namespace morva::blocks
