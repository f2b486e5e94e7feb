#pragma once
// One tick of a game host: the world steps, the server scripts run (timed on the thread's CPU
// clock), the effects are taken, and everything the room passes on comes back as a
// `TickOutput`. It cannot fail: script errors are data.

#include <chrono>
#include <string>
#include <vector>

#include "dravo/dravo-game/game_host.h"
#include "dravo/dravo-script/host/script_output.h"

namespace dravo::game {

/// What one tick hands to the room.
struct TickOutput {
    /// Errors raised by scripts during the tick.
    std::vector<script::ScriptError> script_errors;
    /// The host's queued lines first, then the lines the scripts printed, then the save
    /// block's notices.
    std::vector<std::string> lines;
    /// The tick's block events, as the world step drained them.
    std::vector<morva::blocks::BlockEvent> events;
    /// UI messages: the scripts', the blocks' player views and tick messages, the kit blocks'.
    std::vector<PlayerUi> ui;
    /// The remote events the scripts sent, in the order they queued them.
    std::vector<script::ScriptOutput> outbox;
    /// The effects the world logged during the tick.
    std::vector<morva::world::EffectEvent> effects;
    /// CPU time of the script step; zero when the clock went backwards.
    std::chrono::nanoseconds script_time{0};
};

/// Advances the game by one tick.
TickOutput host_tick(GameHost& host);

/// Whether the player's block views (the navigation marks ...) are rebuilt on this (already
/// advanced) tick: every 4th tick, staggered by the player key.
bool marks_turn(PlayerKey player, std::uint32_t tick);

}  // namespace dravo::game
