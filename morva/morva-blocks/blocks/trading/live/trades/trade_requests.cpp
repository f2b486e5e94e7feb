/*
 * Turns one player's ask into either a pending request or an immediate trade. An interact press
 * reaches request_trade through trade_presses, which passes on the player being faced; every check
 * there runs before anything is written. An ask that meets a live request coming the other way
 * goes to start_trade, while a lone ask stores a request on the asker and notes its tick in the
 * world's trading state for the rate limit. Expired requests are not removed here, so live_request
 * compares the expiry tick itself.
 */
#include "morva/morva-blocks/blocks/trading/live/trades/trade_requests.h"

#include <fmt/format.h>

#include <cmath>

#include "morva/morva-blocks/blocks/interact/press_table.h"
#include "morva/morva-blocks/blocks/trading/live/eligibility.h"
#include "morva/morva-blocks/blocks/trading/live/trades/trade_record.h"
#include "morva/morva-blocks/blocks/trading/live/trading_state.h"
#include "morva/morva-blocks/blocks/trading/live/trading_system.h"
#include "morva/morva-blocks/blocks/trading/live/window/reason_words.h"
#include "morva/morva-blocks/blocks/trading/reads/trading_context.h"
#include "morva/morva-blocks/blocks/trading/trading_records.h"
#include "morva/morva-blocks/blocks/trading/trading_settings.h"
#include "morva/morva-blocks/runtime/player_reads.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// Rounds to the nearest tick, so 10 s at 30 ticks per second is 300.
std::uint32_t seconds_ticks(const world::World& world, double seconds) {
    return static_cast<std::uint32_t>(std::lround(seconds * static_cast<double>(world.tick_hz)));
}

bool trading_on(const world::World& world) {
    const TradingContext* c = trading_context(world);
    return c && c->settings.trade;
}

// Removes whatever request the player holds, whoever it names, and does nothing when the kind or
// the component is absent.
void remove_request(world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &TradingContext::trade_request);
    if (kind && world::has_component(world, player, *kind)) {
        (void)world::apply_world_op(world, world::op::RemoveComponent{player, *kind});
    }
}

}  // namespace

bool live_request(const world::World& world, ScriptId asker, ScriptId to) {
    const auto request =
        world::record<TradeRequestRecord>(world, asker, &TradingContext::trade_request);
    // The expiry tick itself is already too late: a request made at tick 100 with 400 ticks of
    // life counts through 499 and is dead at 500. A request without an asked player matches
    // nobody.
    return request && request->to == to && request->until > static_cast<std::int64_t>(world.tick);
}

void emit_refused(world::World& world, ScriptId player, std::string_view reason, ScriptId subject) {
    world::emit_event(world, &TradingContext::refused,
                      TradeRefused{player, std::string(reason), subject});
}

bool request_trade(world::World& world, ScriptId from, ScriptId to) {
    auto refuse = [&](std::string_view reason, ScriptId subject) {
        emit_refused(world, from, reason, subject);
        return false;
    };
    // The checks run from the asker to the asked player and stop at the first refusal, so one
    // failed ask queues one event. The subject tells whose state caused it.
    if (from == to) return refuse("self", from);
    if (const auto reason = trade_refusal(world, from, false)) return refuse(*reason, from);
    if (const auto reason = trade_refusal(world, to, false)) return refuse(*reason, to);
    if (!in_trade_range(world, from, to)) return refuse("far", to);
    if (read_trade(world, from)) return refuse("busy", from);
    if (read_trade(world, to)) return refuse("busy", to);
    // Comes before the rate check, so answering a request is not held back by the asker's own
    // recent ask, and it records no new ask. The earlier asker is passed as the first side, which
    // puts them first in the started event.
    if (live_request(world, to, from)) {
        start_trade(world, to, from);
        return true;
    }
    const TraderKey key = trader_key(world, from);
    const std::uint32_t gap = seconds_ticks(world, 10);
    if (const TradingState* state = trading_state(world)) {
        const auto last = state->last_ask.find(key);
        // At 20 ticks per second the gap is 200, so after an ask at tick 1000 the next is refused
        // through 1199 and passes at 1200. The difference is unsigned and wraps when the stored
        // tick is ahead of the world's, hence the second comparison.
        if (last != state->last_ask.end() && world.tick - last->second < gap &&
            world.tick >= last->second) {
            return refuse("rate", from);
        }
    }
    // A world without the request kind has nowhere to store the ask, so this ends without a
    // refusal event and before the rate limit is charged.
    if (!world::kind_of(world, &TradingContext::trade_request)) return false;
    (void)world::set_record(
        world, from, &TradingContext::trade_request,
        TradeRequestRecord{to, std::int64_t{world.tick} + seconds_ticks(world, 20)});
    TradingState& state = trading_state_mut(world);
    // Entries whose gap has passed can no longer refuse anyone; dropping them at each new ask
    // keeps the map to recent askers.
    std::erase_if(state.last_ask, [&](const auto& entry) {
        return world.tick >= entry.second && world.tick - entry.second >= gap;
    });
    state.last_ask[key] = world.tick;
    prune_recent(world);
    world::emit_event(world, &TradingContext::requested, TradeAsked{from, to});
    return true;
}

// Each side's own request goes before its trade is written, so a request to a third player does
// not outlive the start of this trade.
void start_trade(world::World& world, ScriptId a, ScriptId b) {
    remove_request(world, a);
    (void)write_trade(world, a, OpenTrade{b, {}, false, false, 1, std::nullopt});
    remove_request(world, b);
    (void)write_trade(world, b, OpenTrade{a, {}, false, false, 1, std::nullopt});
    world::emit_event(world, &TradingContext::started, TradeStarted{a, b});
}

std::optional<std::string> trade_press_label(const world::World& world, ScriptId player) {
    if (!trading_on(world)) return std::nullopt;
    const auto faced = faced_player(world, player);
    if (!faced) return std::nullopt;
    return fmt::format("Trade with {}", player_name(world, *faced).value_or(""));
}

void trade_presses(world::World& world, std::span<const ScriptId> players) {
    if (!trading_on(world)) return;
    for (ScriptId player : players) {
        const auto claim = world::current_interaction(world, player);
        // A press that was routed to another prompt must not also ask for a trade.
        if (!claim || claim->kind != press_kind::trade) continue;
        if (const auto faced = faced_player(world, player))
            (void)request_trade(world, player, *faced);
    }
}

}  // namespace morva::blocks
