/*
 * Answers the trading block's script calls by reading loosely typed arguments, checking them
 * against the players' trade state and returning a plain value, or an error when a player argument
 * is bad. A trade goes from a request through an accept, offer lines and a ready from both sides
 * to a confirm from both, and the second confirm runs the swap. In between, the state lives in two
 * mirrored records, one on each player, which the ready and confirm steps load together as a pair.
 * A gift keeps no such record and goes straight to the same settlement with an empty second side.
 */
#include "morva/morva-blocks/blocks/trading/live/trades/trade_calls.h"

#include "morva/morva-blocks/blocks/currency/live/named_currencies.h"
#include "morva/morva-blocks/blocks/trading/live/credit_goods.h"
#include "morva/morva-blocks/blocks/trading/live/eligibility.h"
#include "morva/morva-blocks/blocks/trading/live/trades/offer_lines.h"
#include "morva/morva-blocks/blocks/trading/live/trades/settlement.h"
#include "morva/morva-blocks/blocks/trading/live/trades/trade_log.h"
#include "morva/morva-blocks/blocks/trading/live/trades/trade_record.h"
#include "morva/morva-blocks/blocks/trading/live/trades/trade_requests.h"
#include "morva/morva-blocks/blocks/trading/live/trading_state.h"
#include "morva/morva-blocks/blocks/trading/live/trading_system.h"
#include "morva/morva-blocks/blocks/trading/live/window/reason_words.h"
#include "morva/morva-blocks/blocks/trading/offer_list.h"
#include "morva/morva-blocks/blocks/trading/reads/trading_context.h"
#include "morva/morva-blocks/blocks/trading/trading_records.h"
#include "morva/morva-blocks/blocks/trading/trading_settings.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

using Players = std::expected<std::pair<ScriptId, ScriptId>, std::string>;

// The first bad argument decides the error, so a fault in the second shows only once the first is
// right. The two ids may name the same player; callers that care must compare them.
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

// The answering player comes first and the asker second. Refusals are queued for the answering
// player even when the subject is the asker.
BlockCallResult accept(world::World& world, std::span<const Value> args) {
    auto pair = player_pair(world, args);
    if (!pair) return std::unexpected(pair.error());
    const auto [player, from] = *pair;
    auto refuse = [&](std::string_view reason, ScriptId subject) -> BlockCallResult {
        emit_refused(world, player, reason, subject);
        return Value::boolean(false);
    };
    // Checked before the other rules, so a request that has lapsed answers "expired" whatever else
    // would also refuse it.
    if (!live_request(world, from, player)) return refuse("expired", from);
    if (player == from) return refuse("self", player);
    // Time passes between asking and accepting, so both players are put through the rules again
    // here, the answering player first.
    if (const auto reason = trade_refusal(world, player, false)) return refuse(*reason, player);
    if (const auto reason = trade_refusal(world, from, false)) return refuse(*reason, from);
    if (!in_trade_range(world, player, from)) return refuse("far", from);
    // A trade record names a single partner, so a player already in a trade cannot be given
    // another without losing the first.
    if (read_trade(world, player)) return refuse("busy", player);
    if (read_trade(world, from)) return refuse("busy", from);
    // The asker is passed first, the reverse of this call's argument order.
    start_trade(world, from, player);
    return Value::boolean(true);
}

// Without a live request from that asker the answer is a plain false, with no refusal queued. The
// request component sits on the asker, so it is removed from there and not from the declining
// player.
BlockCallResult decline(world::World& world, std::span<const Value> args) {
    auto pair = player_pair(world, args);
    if (!pair) return std::unexpected(pair.error());
    const auto [player, from] = *pair;
    if (!live_request(world, from, player)) return Value::boolean(false);
    const auto kind = world::kind_of(world, &TradingContext::trade_request);
    (void)world::apply_world_op(world, world::op::RemoveComponent{from, *kind});
    world::emit_event(world, &TradingContext::cancelled, TradeCancelled{player, from, "declined"});
    return Value::boolean(true);
}

BlockCallResult cancel(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    // The player is passed twice: as the one whose trade ends and as the one the ending is about.
    return Value::boolean(cancel_trade(world, *player, *player, "cancelled"));
}

// Sets the line to an absolute count, where `adjust` works in steps from the present count. A
// missing count reads as 0.
BlockCallResult offer(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const auto [kind, id] = parse_offer_name(world, text_of(item_at(args, 1)));
    return Value::boolean(set_offer_line(world, *player, kind, id, int_of(item_at(args, 2), 0)));
}

// One tap of the trade window: a step added, capped by what the player may offer, or taken back.
BlockCallResult adjust(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const auto [kind, id] = parse_offer_name(world, text_of(item_at(args, 1)));
    const std::int64_t by = int_of(item_at(args, 2), 0);
    // Stays 0 when there is no trade or no line for this good yet, so a first tap counts up from
    // nothing.
    std::int64_t current = 0;
    if (const auto trade = read_trade(world, *player)) {
        // Stored lines carry their kind as text, so the parsed kind is turned into its name before
        // comparing. Kind and id must both match.
        const std::string kind_name(offer_kind_name(static_cast<OfferKind>(kind)));
        for (const OfferedEntry& line : trade->lines) {
            if (line.kind == kind_name && line.id == id) current = line.count;
        }
    }
    // Taking back skips the refusal check and the cap, so a good that may no longer be offered can
    // still be withdrawn. The floor at 0 absorbs a step that is too large: 5 offered with a step
    // of -8 gives 0.
    if (by <= 0) {
        return Value::boolean(set_offer_line(
            world, *player, kind, id, std::max<std::int64_t>(saturating_sum(current, by), 0)));
    }
    // Asks about one more than is offered now, not the whole step, so that a large step is capped
    // below instead of refused. With 8 coins offered, 10 free and a step of 5, the question is
    // about 9 and the line ends at min(10, 13) = 10.
    if (const auto reason = line_refusal(world, *player, kind, id, saturating_sum(current, 1))) {
        emit_refused(world, *player, *reason, *player);
        return Value::boolean(false);
    }
    std::int64_t most = 0;
    switch (kind) {
        case TradeGoodKind::Coins:
            most = free_coins(world, *player);
            break;
        case TradeGoodKind::Pet:
            // A pet line stands for one particular pet, so its count cannot pass 1.
            most = 1;
            break;
        case TradeGoodKind::Currency:
            most = named_balance(world, *player, id).value_or(0);
            break;
        case TradeGoodKind::Item:
            // Items counted as credit goods cannot be offered: 5 held with 2 of them on credit
            // leaves 3. The floor covers a credit count above what is still held, as with 1 held
            // and 2 on credit, which gives 0.
            most = std::max<std::int64_t>(
                held_item_count(world, *player, id) - credit_item_count(world, *player, id), 0);
            break;
    }
    // The saturating sum keeps a huge step from wrapping to a negative count before the cap is
    // applied.
    return Value::boolean(
        set_offer_line(world, *player, kind, id, std::min(most, saturating_sum(current, by))));
}

// The version argument: the first item of a list when it is an integer.
std::optional<std::int64_t> version_arg(const Value* value) {
    // A missing argument, a value that is not a list, an empty list and a first item of another
    // type all come out as no version, which makes the caller skip the version check.
    const ValueList* list = value ? value->as_list() : nullptr;
    if (!list || list->empty()) return std::nullopt;
    const std::int64_t* n = (*list)[0].as_int();
    return n ? std::optional(*n) : std::nullopt;
}

// The player's open trade for `ready` and `confirm`: "cancelled" without one, "changed" when a
// version is given and is not the trade's (each queued as `Refused`).
std::optional<std::pair<OpenTrade, OpenTrade>> versioned_pair(world::World& world, ScriptId player,
                                                              const Value* version) {
    // Needs both records to name each other; a one-sided record counts as no trade.
    auto pair = trade_pair(world, player);
    if (!pair) {
        emit_refused(world, player, "cancelled", player);
        return std::nullopt;
    }
    // Compared with the caller's own record. It stops a ready or confirm that was meant for an
    // earlier state of the offer from applying to the present one.
    if (const auto asked = version_arg(version); asked && *asked != pair->first.version) {
        emit_refused(world, player, "changed", player);
        return std::nullopt;
    }
    return pair;
}

BlockCallResult ready(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    // A missing flag means ready, so a script can leave it out.
    const bool on = bool_of(item_at(args, 1), true);
    auto refuse = [&](std::string_view reason) -> BlockCallResult {
        emit_refused(world, *player, reason, *player);
        return Value::boolean(false);
    };
    auto pair = versioned_pair(world, *player, item_at(args, 2));
    if (!pair) return Value::boolean(false);
    auto& [mine, theirs] = *pair;
    // Withdrawing clears both confirms and both wait starts, since neither may outlive the
    // agreement they rest on. The partner's ready flag stays, so the wait starts afresh as soon as
    // this player is ready again.
    if (!on) {
        mine.ready = false;
        mine.confirmed = false;
        theirs.confirmed = false;
        mine.since.reset();
        theirs.since.reset();
    } else {
        // Only a trade with nothing on either side is refused; one empty side is allowed.
        if (mine.lines.empty() && theirs.lines.empty()) return refuse("empty");
        mine.ready = true;
        // The wait before confirming starts when the second side becomes ready. If one player is
        // ready at tick 100 and the other at tick 140, both records get 140, so Confirm opens for
        // both at the same moment.
        const std::optional<std::uint32_t> since =
            theirs.ready ? std::optional(world.tick) : std::nullopt;
        mine.since = since;
        theirs.since = since;
    }
    (void)write_trade(world, *player, mine);
    (void)write_trade(world, mine.partner, theirs);
    // Queued after both records are written, so the stored state already matches what the event
    // says.
    world::emit_event(world, &TradingContext::ready, TradeReady{*player, on});
    return Value::boolean(true);
}

// One side's kind names, ids and counts, in line order.
void side_lists(const std::vector<OfferedEntry>& lines, std::vector<std::string>& kinds,
                std::vector<std::string>& ids, std::vector<std::int64_t>& counts) {
    // The three lists grow together, so one index describes the same line in each of them.
    for (const OfferedEntry& line : lines) {
        kinds.push_back(line.kind);
        ids.push_back(line.id);
        counts.push_back(line.count);
    }
}

// Confirm: after both confirmed the swap runs; a swap that fails ends the trade for both with
// its reason and still answers true, since the confirm itself counted.
BlockCallResult confirm(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    auto refuse = [&](std::string_view reason) -> BlockCallResult {
        emit_refused(world, *player, reason, *player);
        return Value::boolean(false);
    };
    auto pair = versioned_pair(world, *player, item_at(args, 1));
    if (!pair) return Value::boolean(false);
    auto& [mine, theirs] = *pair;
    // Both ready flags are needed, and the wait is then measured from the start tick held in the
    // caller's own record.
    if (!mine.ready || !theirs.ready) return refuse("not_ready");
    if (!confirm_open(world, mine.since)) return refuse("wait");
    // Stored before looking at the partner, so that a first confirm is remembered and the
    // partner's later one finds it.
    mine.confirmed = true;
    (void)write_trade(world, *player, mine);
    world::emit_event(world, &TradingContext::confirmed, TradeConfirmed{*player});
    // The first of the two confirms ends here; only the second goes on to the swap.
    if (!theirs.confirmed) return Value::boolean(true);
    // Side a is the partner, who confirmed earlier, and b is the caller. Lines, logs, lists and
    // event keep this order, so swapping the names in one place would credit goods to the wrong
    // giver.
    const ScriptId a = mine.partner, b = *player;
    const std::vector<OfferedEntry>& a_gives = theirs.lines;
    const std::vector<OfferedEntry>& b_gives = mine.lines;
    // Pets are labelled for the log while they are still with their givers.
    std::vector<TradeGood> a_log = trade_log_lines(world, a, a_gives);
    std::vector<TradeGood> b_log = trade_log_lines(world, b, b_gives);
    // A failed settlement has moved nothing, so closing the trade with its reason is enough. The
    // pair holds the reason first and the player it concerns second, while `cancel_trade` takes
    // them the other way round.
    if (const auto refused = settle_trade(world, a, b, a_gives, b_gives)) {
        (void)cancel_trade(world, a, refused->second, refused->first);
        return Value::boolean(true);
    }
    TradeCompleted completed{a, b};
    side_lists(a_gives, completed.kinds_a, completed.ids_a, completed.counts_a);
    side_lists(b_gives, completed.kinds_b, completed.ids_b, completed.counts_b);
    // The log lines are moved into the queue entry, so neither vector may be read after this.
    queue_trade_log(world,
                    PendingTrade{std::move(a_log), std::move(b_log), a, b, 0, TradeKind::Trade});
    const auto kind = world::kind_of(world, &TradingContext::trade);
    // Both records must go once the goods have moved; if they stayed, with their confirmed flags
    // set, another confirm could run the same swap again.
    for (const ScriptId side : {a, b}) {
        if (kind && world::has_component(world, side, *kind))
            (void)world::apply_world_op(world, world::op::RemoveComponent{side, *kind});
    }
    const ScriptId both[] = {a, b};
    record_recent(world, both);
    world::emit_event(world, &TradingContext::completed, completed);
    return Value::boolean(true);
}

// The answer comes at once: no request, ready or confirm is involved. Refusals are queued for the
// giver.
BlockCallResult gift(world::World& world, std::span<const Value> args) {
    auto pair = player_pair(world, args);
    if (!pair) return std::unexpected(pair.error());
    const auto [from, to] = *pair;
    auto refuse = [&](std::string_view reason, ScriptId subject) -> BlockCallResult {
        emit_refused(world, from, reason, subject);
        return Value::boolean(false);
    };
    const auto [kind, id] = parse_offer_name(world, text_of(item_at(args, 2)));
    const std::int64_t count = int_of(item_at(args, 3), 0);
    if (kind == TradeGoodKind::Pet) return refuse("pet_gift", from);
    if (const auto refused = pair_refusal(world, from, to, true))
        return refuse(refused->first, refused->second);
    if (read_trade(world, from)) return refuse("busy", from);
    // A missing count reads as 0 and ends up here too, as do negative counts.
    if (count <= 0) return refuse("empty", from);
    // The gift is dressed as an ordinary offer of one line, stamped with the current tick, so that
    // the log and the settlement treat it like one side of a trade.
    const std::vector<OfferedEntry> given{
        {id, count, world.tick, std::string(offer_kind_name(static_cast<OfferKind>(kind)))}};
    std::vector<TradeGood> logged = trade_log_lines(world, from, given);
    if (const auto refused = settle_trade(world, from, to, given, {}))
        return refuse(refused->first, refused->second);
    queue_trade_log(world, PendingTrade{std::move(logged), {}, from, to, 0, TradeKind::Gift});
    // Only the giver is recorded, while a completed trade records both players.
    record_recent(world, std::span(&from, 1));
    world::emit_event(world, &TradingContext::gifted,
                      TradeGifted{from, to, given.front().kind, id, count});
    return Value::boolean(true);
}

// The empty text means the player may trade. "busy" is given only when no other rule refuses, so
// it never hides a stronger reason.
BlockCallResult allowed(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    auto reason = trade_refusal(world, *player, false);
    if (!reason && read_trade(world, *player)) reason = "busy";
    return Value::string(std::string(reason.value_or("")));
}

// Read from the player's own record alone, without checking that the partner's record points back.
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

// Judges the good by the world's rules, with no player involved, so true does not mean that anyone
// holds it.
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

// A setting of the whole world, so the arguments are ignored.
BlockCallResult ui(world::World& world, std::span<const Value>) {
    return Value::boolean(trading_settings_of(world).ui);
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
    // A missing or odd `by` counts as the viewer, which makes the four reasons below silent.
    const ScriptId by = entity_of(item_at(args, 1)).value_or(*viewer);
    const std::string_view reason = text_of(item_at(args, 2));
    // Other reasons are still worded for the viewer even when they are the viewer's own doing.
    if (by == *viewer && (reason == "left" || reason == "declined" || reason == "expired" ||
                          reason == "cancelled")) {
        return Value::string(std::string());
    }
    return Value::string(reason_words(world, *viewer, reason, by).value_or(std::string()));
}

}  // namespace

// The quoted names are what scripts call, so renaming a C++ function is free but changing a string
// breaks scripts.
void bind_trade_calls(BlockBinder& b) {
    b.view("request", request);
    b.view("accept", accept);
    b.view("decline", decline);
    b.view("cancel", cancel);
    b.view("offer", offer);
    b.view("adjust", adjust);
    b.view("ready", ready);
    b.view("confirm", confirm);
    b.view("gift", gift);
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
