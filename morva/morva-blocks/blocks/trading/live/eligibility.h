#pragma once
// Who may trade or give now, and with whom: one player's refusal (left, bot, visitor, trading
// or gifting off, spectating, guest on a hosted server, saves still loading, too new, the hourly
// limit), a pair's refusal (self, either side, friends for gifts, distance), friendship from the
// admitted accounts, the hourly record, and the player someone faces.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "morva/morva-blocks/blocks/trading/live/trading_state.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The reason the player may not trade (or, `gifting`, give) now; none when they may.
std::optional<std::string_view> trade_refusal(const world::World& world, ScriptId player,
                                              bool gifting);

/// The reason two players may not deal with each other and the player it is about.
std::optional<std::pair<std::string_view, ScriptId>> pair_refusal(const world::World& world,
                                                                  ScriptId a, ScriptId b,
                                                                  bool gifting);

/// Minutes still to play before trading, at least 0.
std::int64_t minutes_needed(const world::World& world, ScriptId player);

/// Whether the player's saved trading data (and, while pets trade, saved pets) has arrived
/// (always, without the save block).
bool saves_ready(const world::World& world, ScriptId player);

/// The person a player's limits belong to.
TraderKey trader_key(const world::World& world, ScriptId player);

/// Whether the person has 20 or more trades and gifts within the last hour.
bool over_hourly_limit(const world::World& world, ScriptId player);

/// Records one trade or gift now for each listed player (pruning ticks older than an hour).
void record_recent(world::World& world, std::span<const ScriptId> players);

/// Drops the ticks an hour or more old, and the people left with none.
void prune_recent(world::World& world);

/// Whether the two count as friends: always on a server that is not hosted; otherwise when
/// either one's friends hold the other's account (a guest is nobody's friend).
bool trade_friends(const world::World& world, ScriptId a, ScriptId b);

/// The nearest joined player within 4 m that the player faces (f32 maths); none without input
/// or position.
std::optional<ScriptId> faced_player(const world::World& world, ScriptId player);

}  // namespace morva::blocks
