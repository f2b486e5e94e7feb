#pragma once
// A player's chat allowance: the engine-side `Speaker` record on the player's entity (never a
// script kind, never replicated) and the token bucket that refills it between lines.

#include <cstdint>
#include <optional>

#include "morva/morva-blocks/blocks/chat/chat_settings.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Lines a player may still send (fractional) and the world tick of the player's last `say`.
struct Speaker {
    double tokens = 0;
    std::uint32_t tick = 0;
};

/// The allowance at tick `now`: `burst`, or with a record the smaller of `burst` and its tokens
/// plus the refill over the ticks since its tick (an unsigned 32-bit difference).
double speaker_allowance(const std::optional<Speaker>& speaker, const ChatSettings& settings,
                         std::uint32_t tick_hz, std::uint32_t now);

/// The player's record; none before the player's first `say`.
std::optional<Speaker> read_speaker(const world::World& world, ScriptId player);

/// Stores the record on the player's entity, adding it on the first call.
void write_speaker(world::World& world, ScriptId player, Speaker speaker);

}  // namespace morva::blocks
