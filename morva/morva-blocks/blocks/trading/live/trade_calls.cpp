/*
 * Binds the trading block's calls by name and implements each as a small handler. A handler that
 * takes players resolves them first, and a bad player argument comes back as a call error; a trade
 * rule that says no comes back as an ordinary value instead, false or a reason code, so a caller
 * can tell the two apart. Request, accept, decline and cancel act on the requests and trades kept
 * in the world, while the other calls read that state or the settings. Reason codes stay short
 * words until `words` or `ended` turns them into text for one viewer.
 */
#include "morva/morva-blocks/blocks/trading/live/trade_calls.h"

#include "morva/morva-blocks/blocks/trading/live/credit_goods.h"
#include "morva/morva-blocks/blocks/trading/live/eligibility.h"
#include "morva/morva-blocks/blocks/trading/live/reason_words.h"
#include "morva/morva-blocks/blocks/trading/live/trade_record.h"
#include "morva/morva-blocks/blocks/trading/live/trade_requests.h"
#include "morva/morva-blocks/blocks/trading/live/trading_system.h"
#include "morva/morva-blocks/blocks/trading/trading_settings.h"
#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

using Players = std::expected<std::pair<ScriptId, ScriptId>, std::string>;

// Resolves arguments 0 and 1 in order and stops at the first failure, so when both are bad the
// caller sees only the error about argument 0.
Players player_pair(const world::World& world, std::span<const Value> args) {
    auto a = arg_player(world, args, 0);
    if (!a) return std::unexpected(a.error());
    auto b = arg_player(world, args, 1);
    if (!b) return std::unexpected(b.error());
    return std::pair{*a, *b};
}

BlockCallResult request(world::World& world, std::span<const Value> args) {
    auto pair = player_pair(world, args);
    if (!pair) return std::unexpected(pair.error());
    return Value::boolean(request_trade(world, pair->first, pair->second));
}

// Argument 0 is the player accepting and argument 1 the one who asked, so the request is looked up
// from `from` to `player`. The first check that fails gives the only reason: a player naming
// themself without a live request hears "expired", not "self".
BlockCallResult accept(world::World& world, std::span<const Value> args) {
    auto pair = player_pair(world, args);
    if (!pair) return std::unexpected(pair.error());
    const auto [player, from] = *pair;
    // The refusal goes to the accepting player, whoever its subject is, and the call still
    // succeeds with false.
    auto refuse = [&](std::string_view reason, ScriptId subject) -> BlockCallResult {
        emit_refused(world, player, reason, subject);
        return Value::boolean(false);
    };
    if (!live_request(world, from, player)) return refuse("expired", from);
    if (player == from) return refuse("self", player);
    // Both sides are judged at the moment of accepting, since either may have changed after the
    // request was sent.
    if (const auto reason = trade_refusal(world, player, false)) return refuse(*reason, player);
    if (const auto reason = trade_refusal(world, from, false)) return refuse(*reason, from);
    if (!in_trade_range(world, player, from)) return refuse("far", from);
    // Neither player may already have an open trade. This has to stand before start_trade, because
    // true is answered right after it.
    if (read_trade(world, player)) return refuse("busy", player);
    if (read_trade(world, from)) return refuse("busy", from);
    start_trade(world, from, player);
    return Value::boolean(true);
}

// The decliner is argument 0 and the sender argument 1. Without a live request in that direction
// no event goes out and the answer is false.
BlockCallResult decline(world::World& world, std::span<const Value> args) {
    auto pair = player_pair(world, args);
    if (!pair) return std::unexpected(pair.error());
    const auto [player, from] = *pair;
    if (!live_request(world, from, player)) return Value::boolean(false);
    // The request is a component on its sender, so it is removed from `from` and not from the
    // player who declines.
    const auto kind = world::component_by_name(world.registry, "TradeRequest");
    (void)world::apply_world_op(world, world::op::RemoveComponent{from, *kind});
    world::emit_block_event(world, "trading", "Cancelled",
                            {Value::entity(player), Value::entity(from), Value::string("declined")});
    return Value::boolean(true);
}

BlockCallResult cancel(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    return Value::boolean(cancel_trade(world, *player, *player, "cancelled"));
}

// Gives the code of what keeps the player from trading, or the empty text when nothing does. An
// open trade is looked at only when there is no other refusal, so "busy" never hides one.
BlockCallResult allowed(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    auto reason = trade_refusal(world, *player, false);
    if (!reason && read_trade(world, *player)) reason = "busy";
    return Value::string(std::string(reason.value_or("")));
}

// A player without an open trade gets an empty entity value, not an error.
BlockCallResult partner(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const auto trade = read_trade(world, *player);
    return Value::entity(trade ? std::optional<ScriptId>(trade->partner) : std::nullopt);
}

BlockCallResult friends(world::World& world, std::span<const Value> args) {
    auto pair = player_pair(world, args);
    if (!pair) return std::unexpected(pair.error());
    return Value::boolean(trade_friends(world, pair->first, pair->second));
}

// Judges the thing itself, with no player involved: coins and pets depend on the world alone,
// currencies and items also on the id. Items leave the switch for the return at the end.
BlockCallResult tradable(world::World& world, std::span<const Value> args) {
    const auto [kind, id] = parse_offer_name(world, text_of(item_at(args, 0)));
    switch (kind) {
        case TradeGoodKind::Coins:
            return Value::boolean(coins_tradable(world));
        case TradeGoodKind::Pet:
            return Value::boolean(pets_in_trades(world));
        case TradeGoodKind::Currency:
            return Value::boolean(!currency_refusal(world, id));
        case TradeGoodKind::Item:
            break;
    }
    return Value::boolean(!item_refusal(world, id));
}

BlockCallResult free_coins_call(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    return Value::integer(free_coins(world, *player));
}

BlockCallResult ui(world::World& world, std::span<const Value>) {
    return Value::boolean(trading_settings(world::block_settings(world, "trading")).ui);
}

// `words` (viewer, reason, subject): the subject defaults to the viewer; a text that is no
// reason code gives the empty text.
BlockCallResult words(world::World& world, std::span<const Value> args) {
    auto viewer = arg_player(world, args, 0);
    if (!viewer) return std::unexpected(viewer.error());
    const ScriptId subject = entity_of(item_at(args, 2)).value_or(*viewer);
    return Value::string(
        reason_words(world, *viewer, text_of(item_at(args, 1)), subject).value_or(std::string()));
}

// `ended` (viewer, by, reason): nobody is told of their own leaving, declining, lapse or
// cancelling.
BlockCallResult ended(world::World& world, std::span<const Value> args) {
    auto viewer = arg_player(world, args, 0);
    if (!viewer) return std::unexpected(viewer.error());
    // Without a `by` the viewer counts as the one who ended the trade, so "left" alone gives the
    // empty text.
    const ScriptId by = entity_of(item_at(args, 1)).value_or(*viewer);
    const std::string_view reason = text_of(item_at(args, 2));
    // The other side is still told: with `by` as player 7 and the reason "left", viewer 7 gets the
    // empty text and viewer 9 gets the words about 7.
    if (by == *viewer && (reason == "left" || reason == "declined" || reason == "expired" ||
                          reason == "cancelled")) {
        return Value::string(std::string());
    }
    return Value::string(reason_words(world, *viewer, reason, by).value_or(std::string()));
}

}  // namespace

// The bound names are what callers depend on, so a handler can be renamed without touching them.
// free_coins_call differs from its bound name because it calls a free_coins of its own.
void bind_trade_calls(BlockBinder& b) {
    b.view("request", request);
    b.view("accept", accept);
    b.view("decline", decline);
    b.view("cancel", cancel);
    b.view("allowed", allowed);
    b.view("partner", partner);
    b.view("friends", friends);
    b.view("tradable", tradable);
    b.view("freeCoins", free_coins_call);
    b.view("ui", ui);
    b.view("words", words);
    b.view("ended", ended);
}

}  // namespace morva::blocks
