#pragma once
// One player asking another to trade: the checks in order (each refusal queued as `Refused`
// with its subject), a request the other had already sent back starting the trade at once, the
// ask gap of 10 s per person and the request life of 20 s; a trade starting with fresh sides;
// and the prompt an interact press shows when it would ask the player faced.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// Whether `asker` holds a request to `to` that has not run out.
bool live_request(const world::World& world, ScriptId asker, ScriptId to);

/// Queues `Refused` (player, reason, subject).
void emit_refused(world::World& world, ScriptId player, std::string_view reason, ScriptId subject);

/// `from` asks `to`: true when `to` is now asked, or when the trade started because `to` had
/// asked `from` already; false after a refusal.
bool request_trade(world::World& world, ScriptId from, ScriptId to);

/// Both sides get a fresh `Trade` (version 1) with each other, their requests go, `Started`.
void start_trade(world::World& world, ScriptId a, ScriptId b);

/// "Trade with {name}" for the player faced, while the game trades; none otherwise.
std::optional<std::string> trade_press_label(const world::World& world, ScriptId player);

/// Every listed (joined) player whose routed interact press this tick is the trade prompt's
/// asks the player faced.
void trade_presses(world::World& world, std::span<const ScriptId> players);

}  // namespace morva::blocks
