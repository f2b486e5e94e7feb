#pragma once
// The rounds block's stages: its context, its state resource, and the steps that start a round,
// enter a phase and end it. The lobby drives rounds through these.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/runtime/contexts/rounds_context.h"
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

/// The settings of the world's rounds block (the defaults when the game does not use it).
RoundsSettings read_rounds_settings(const world::World& world);

RoundState read_round_state(const world::World& world);

/// Stores the state and rewrites its entity's `Round` when a field changes.
void write_round_state(world::World& world, const RoundState& state);

/// "waiting", "ended", or the phase's name (empty past the end of `phases`).
std::string phase_text(const world::World& world, RoundStage stage, std::uint64_t phase);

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
