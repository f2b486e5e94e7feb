#include "morva/morva-blocks/blocks/trading/live/eligibility.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "morva/morva-blocks/blocks/pets/live/persist.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/blocks/trading/live/trader_record.h"
#include "morva/morva-blocks/blocks/trading/live/trades/trade_record.h"
#include "morva/morva-blocks/blocks/trading/live/trading_system.h"
#include "morva/morva-blocks/blocks/trading/reads/trading_context.h"
#include "morva/morva-blocks/blocks/trading/trading_settings.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"

namespace morva::blocks {

namespace {

constexpr std::size_t hourly_limit = 20;

std::uint32_t hour_ticks(const world::World& world) {
    const double ticks = std::round(3600.0 * static_cast<double>(world.tick_hz));
    return static_cast<std::uint32_t>(
        std::clamp(ticks, 0.0, double(std::numeric_limits<std::uint32_t>::max())));
}

std::uint32_t elapsed(std::uint32_t now, std::uint32_t then) { return now > then ? now - then : 0; }

bool spectating(const world::World& world, ScriptId player) {
    return world::player_mode(world, player) == world::PlayerMode::Spectating;
}

const AccountInfo* account_of(const TradingState& state, ScriptId player) {
    const auto found = state.accounts.find(player);
    return found == state.accounts.end() ? nullptr : &found->second;
}

}  // namespace

std::optional<std::string_view> trade_refusal(const world::World& world, ScriptId player,
                                              bool gifting) {
    if (!world::is_player(world, player).first) return "left";
    if (world::is_bot(world, player)) return "bot";
    if (world::is_visitor(world, player)) return "visitor";
    const TradingSettings& settings = trading_settings_of(world);
    if (gifting && !settings.gift) return "gift_off";
    if (!gifting && !settings.trade) return "off";
    if (spectating(world, player)) return "spectating";
    if (const TradingState* state = trading_state(world); state && state->hosted) {
        const AccountInfo* info = account_of(*state, player);
        if (!info || !info->account) return "guest";
    }
    if (!saves_ready(world, player)) return "loading";
    if (minutes_needed(world, player) > 0) return "new";
    if (over_hourly_limit(world, player)) return "limit";
    return std::nullopt;
}

std::optional<std::pair<std::string_view, ScriptId>> pair_refusal(const world::World& world,
                                                                  ScriptId a, ScriptId b,
                                                                  bool gifting) {
    if (a == b) return std::pair{std::string_view("self"), a};
    if (const auto reason = trade_refusal(world, a, gifting)) return std::pair{*reason, a};
    if (const auto reason = trade_refusal(world, b, gifting)) return std::pair{*reason, b};
    if (gifting && trading_settings_of(world).gift_friends_only && !trade_friends(world, a, b))
        return std::pair{std::string_view("friends"), b};
    if (!in_trade_range(world, a, b)) return std::pair{std::string_view("far"), b};
    return std::nullopt;
}

std::int64_t minutes_needed(const world::World& world, ScriptId player) {
    return std::max<std::int64_t>(
        trading_settings_of(world).min_minutes - trader_of(world, player).minutes, 0);
}

bool saves_ready(const world::World& world, ScriptId player) {
    if (!save_block_on(world)) return true;
    if (is_save_pending(world, player)) return false;
    if (!is_save_loaded(world, player)) return true;
    const TradingState* state = trading_state(world);
    if (!state || !state->restored.contains(player)) return false;
    return !pets_in_trades(world) || pets_loaded(world, player);
}

TraderKey trader_key(const world::World& world, ScriptId player) {
    if (const TradingState* state = trading_state(world)) {
        if (const AccountInfo* info = account_of(*state, player); info && info->account)
            return {0, *info->account};
    }
    return {1, player};
}

bool over_hourly_limit(const world::World& world, ScriptId player) {
    const TradingState* state = trading_state(world);
    if (!state) return false;
    const auto found = state->recent.find(trader_key(world, player));
    if (found == state->recent.end()) return false;
    const std::uint32_t window = hour_ticks(world);
    const auto within = std::ranges::count_if(
        found->second, [&](std::uint32_t t) { return elapsed(world.tick, t) < window; });
    return static_cast<std::size_t>(within) >= hourly_limit;
}

void record_recent(world::World& world, std::span<const ScriptId> players) {
    std::vector<TraderKey> keys;
    for (ScriptId player : players) keys.push_back(trader_key(world, player));
    prune_recent(world);
    TradingState& state = trading_state_mut(world);
    for (const TraderKey& key : keys) state.recent[key].push_back(world.tick);
}

void prune_recent(world::World& world) {
    TradingState& state = trading_state_mut(world);
    const std::uint32_t window = hour_ticks(world);
    for (auto entry = state.recent.begin(); entry != state.recent.end();) {
        std::erase_if(entry->second,
                      [&](std::uint32_t t) { return elapsed(world.tick, t) >= window; });
        entry = entry->second.empty() ? state.recent.erase(entry) : std::next(entry);
    }
}

bool trade_friends(const world::World& world, ScriptId a, ScriptId b) {
    const TradingState* state = trading_state(world);
    if (!state || !state->hosted) return true;
    const AccountInfo* first = account_of(*state, a);
    const AccountInfo* second = account_of(*state, b);
    if (!second || !first) return false;
    return (second->account && first->friends.contains(*second->account)) ||
           (first->account && second->friends.contains(*first->account));
}

std::optional<ScriptId> faced_player(const world::World& world, ScriptId player) {
    const auto input = world::control_input_of(world, player);
    if (!input) return std::nullopt;
    const float s = std::sin(input->yaw), c = std::cos(input->yaw);
    const auto at = world::position_of(world, player);
    if (!at) return std::nullopt;
    std::optional<ScriptId> best;
    float best_d = 0;
    for (ScriptId other : world::joined_player_ids(world)) {
        if (other == player || spectating(world, other) || world::is_bot(world, other)) continue;
        const auto there = world::position_of(world, other);
        if (!there) continue;
        const float dx = there->x - at->x, dz = there->z - at->z;
        const float d = std::sqrt(dx * dx + dz * dz);
        if (!(d > 1.1920929e-7f) || d > 4.0f || (-dx * s - dz * c) / d < 0.9f) continue;
        if (!best || d < best_d) {
            best = other;
            best_d = d;
        }
    }
    return best;
}

}  // namespace morva::blocks
