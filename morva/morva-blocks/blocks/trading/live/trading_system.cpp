/*
 * Runs the upkeep of trades once per tick and keeps the counts of played minutes and bought goods
 * in step with play. trading_system visits each joined player to end stale requests and broken
 * trades, read back saved values once the save has loaded, and count minutes; interact presses are
 * handled after that. trading_events adjusts the bought coins and items from other blocks' events.
 * Saving the trader's keys waits for the restored mark, so a save that has not been read yet is
 * not overwritten. trading_player_left clears what is tied to the player's script id.
 */
#include "morva/morva-blocks/blocks/trading/live/trading_system.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "morva/morva-blocks/blocks/commerce/commerce_records.h"
#include "morva/morva-blocks/blocks/currency/currency_records.h"
#include "morva/morva-blocks/blocks/save/live/save_store.h"
#include "morva/morva-blocks/blocks/trading/live/credit_goods.h"
#include "morva/morva-blocks/blocks/trading/live/trader_record.h"
#include "morva/morva-blocks/blocks/trading/live/trades/trade_record.h"
#include "morva/morva-blocks/blocks/trading/live/trades/trade_requests.h"
#include "morva/morva-blocks/blocks/trading/live/trading_state.h"
#include "morva/morva-blocks/blocks/trading/reads/trading_context.h"
#include "morva/morva-blocks/blocks/trading/trading_records.h"
#include "morva/morva-blocks/blocks/trading/trading_settings.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/player_mode.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

void emit_cancelled(world::World& world, ScriptId by, ScriptId other, std::string_view reason) {
    world::emit_event(world, &TradingContext::cancelled,
                      TradeCancelled{by, other, std::string(reason)});
}

void remove_named(world::World& world, ScriptId id, world::KindIndex TradingContext::*component) {
    const auto kind = world::kind_of(world, component);
    if (kind && world::has_component(world, id, *kind)) {
        (void)world::apply_world_op(world, world::op::RemoveComponent{id, *kind});
    }
}

// The player's pending request: the asked player and the tick it expires at.
std::optional<std::pair<ScriptId, std::int64_t>> trade_request(const world::World& world,
                                                               ScriptId player) {
    const auto request =
        world::record<TradeRequestRecord>(world, player, &TradingContext::trade_request);
    // A record that names nobody reads as no request at all, so the expiry visit passes over it.
    if (!request || !request->to) return std::nullopt;
    return std::pair{*request->to, request->until};
}

bool joined(const world::World& world, ScriptId id) { return world::is_player(world, id).first; }

// Writes the `Trader` only when its values change.
void write_trader(world::World& world, ScriptId player, TraderRecord record) {
    // Held to the fields' range in place, as the write would hold them.
    record.minutes = std::clamp<std::int64_t>(record.minutes, 0, trade_count_limit);
    record.credit_coins = std::clamp<std::int64_t>(record.credit_coins, 0, trade_count_limit);
    const auto kind = world::kind_of(world, &TradingContext::trader);
    // Without a record there are no fields to set, so the first write stores it whole.
    if (!kind || !world::has_component(world, player, *kind)) {
        (void)set_trader(world, player, record);
        return;
    }
    // A held `Trader` takes the values that change in their fields, so that a minute's count
    // copies no record.
    const TraderRecord held = trader_of(world, player);
    if (held.minutes != record.minutes)
        (void)world::set_field(world, player, *kind, &TraderRecord::minutes,
                               Value::integer(record.minutes));
    if (held.credit_coins != record.credit_coins)
        (void)world::set_field(world, player, *kind, &TraderRecord::credit_coins,
                               Value::integer(record.credit_coins));
}

// A saved whole number: an integer as it is, a number cut toward zero and held to the 64-bit
// range; anything else 0.
std::int64_t saved_whole(const std::optional<Value>& value) {
    if (!value) return 0;
    if (const std::int64_t* n = value->as_int()) return *n;
    const auto number = number_of(&*value);
    if (!number || std::isnan(*number)) return 0;
    // This is 2 to the 63rd, one above the largest 64-bit integer, which a double cannot hold
    // exactly. Values at or beyond it are caught before the cast, where converting them would be
    // undefined; -2.9 passes through and becomes -2.
    constexpr double top = 9.2233720368547748e18;
    if (*number >= top) return std::numeric_limits<std::int64_t>::max();
    if (*number <= -top) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(*number));
}

// Adds the saved values to what the player gathered before the save arrived: 40 saved minutes and
// 2 counted since joining give 42. It must run once per visit, since a second run would add the
// saved values again; the restored mark ensures that.
void restore_trading_keys(world::World& world, ScriptId player) {
    const TraderRecord now = trader_of(world, player);
    write_trader(
        world, player,
        {saturating_sum(saved_whole(player_key(world, player, "trade.minutes")), now.minutes),
         saturating_sum(saved_whole(player_key(world, player, "trade.credit_coins")),
                        now.credit_coins)});
    TradingState& state = trading_state_mut(world);
    const auto items = player_key(world, player, "trade.credit_items");
    if (const ValueList* list = items ? items->as_list() : nullptr) {
        // The list alternates item id and count. A trailing id without a count is left out, and a
        // pair with a wrong type is skipped without losing the pairs after it.
        for (std::size_t i = 0; i + 1 < list->size(); i += 2) {
            const std::string* item = (*list)[i].as_str();
            const std::int64_t* count = (*list)[i + 1].as_int();
            if (!item || !count) continue;
            auto& held = state.credit_items[player][*item];
            // A repeated item id adds up instead of replacing the earlier count.
            held = saturating_sum(held, *count);
        }
    }
    const auto pets = player_key(world, player, "trade.credit_pets");
    if (const ValueList* list = pets ? pets->as_list() : nullptr) {
        for (const Value& pet : *list) {
            if (const std::int64_t* id = pet.as_int()) state.credit_pets[player].insert(*id);
        }
    }
    // Marked before the save below, because the saved keys are written for restored players only.
    state.restored.insert(player);
    save_trade_credits(world, player);
}

std::uint32_t minute_ticks(const world::World& world) {
    // The floor of one tick keeps a very low tick rate from giving a zero-length minute, which
    // would count on every visit. At 30 ticks per second the result is 1800.
    return std::max<std::uint32_t>(
        1, static_cast<std::uint32_t>(std::lround(60.0 * static_cast<double>(world.tick_hz))));
}

void visit_player(world::World& world, ScriptId p) {
    if (const auto request = trade_request(world, p)) {
        const auto [to, until] = *request;
        // Uses the same boundary as live_request: at the tick stored in the request it is over.
        if (!joined(world, to) || static_cast<std::int64_t>(world.tick) >= until) {
            remove_named(world, p, &TradingContext::trade_request);
            // The asked player is named as the one who ended it and the asker as the other side;
            // the reason tells a lapsed request from an asked player who is gone.
            emit_cancelled(world, to, p, joined(world, to) ? "expired" : "left");
        }
    }
    // Only the partners are read: a tick with open trades copies no offer.
    if (const auto partner = trade_partner(world, p)) {
        const ScriptId q = *partner;
        // A partner who is not joined reads as having no trade, which sends this visit to the
        // "left" case below.
        const auto theirs = joined(world, q) ? trade_partner(world, q) : std::nullopt;
        if (theirs == p) {
            // Only this player's mode is checked, as the partner is tested on their own visit.
            // Whichever visit cancels first removes both sides, so the later one finds no trade
            // and queues no second event.
            if (world::player_mode(world, p) == world::PlayerMode::Spectating) {
                (void)cancel_trade(world, p, p, "spectating");
            } else if (!in_trade_range(world, p, q)) {
                (void)cancel_trade(world, p, q, "far");
            }
        } else {
            (void)cancel_trade(world, p, q, "left");
        }
    }
    const TradingState* state = trading_state(world);
    // Taken before the restore, which changes the set; the last branch below needs to know how the
    // visit began.
    const bool was_restored = state && state->restored.contains(p);
    if (!was_restored && is_save_loaded(world, p)) restore_trading_keys(world, p);
    TradingState& writable = trading_state_mut(world);
    // The first visit only starts the clock, so a minute counts after a full minute of ticks and
    // not on joining.
    auto [clock, fresh] = writable.minute_clock.try_emplace(p, world.tick);
    if (!fresh && world.tick - clock->second >= minute_ticks(world)) {
        clock->second = world.tick;
        TraderRecord trader = trader_of(world, p);
        trader.minutes = saturating_sum(trader.minutes, 1);
        write_trader(world, p, trader);
        save_trader_keys(world, p);
    } else if (!was_restored) {
        write_trader(world, p, trader_of(world, p));
    }
}

}  // namespace

std::int64_t saturating_sum(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        // A sum can overflow only when both numbers have the same sign, so the sign of b tells
        // which end was passed: the maximum plus 1 stays the maximum.
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

// Ends the player's open trade or, when there is none, withdraws their pending request; false
// means there was neither.
bool cancel_trade(world::World& world, ScriptId player, ScriptId by, std::string_view reason) {
    const auto trade = read_trade(world, player);
    if (!trade) {
        const auto request = trade_request(world, player);
        if (!request) return false;
        remove_named(world, player, &TradingContext::trade_request);
        // A withdrawn request is reported as ended by its owner, whatever by says.
        emit_cancelled(world, player, request->first, reason);
        return true;
    }
    const ScriptId q = trade->partner;
    remove_named(world, player, &TradingContext::trade);
    remove_named(world, q, &TradingContext::trade);
    // The event names the one who ended the trade first, then the opposite side. If A trades with
    // B and by is B, it carries B and A.
    emit_cancelled(world, by, by == player ? q : player, reason);
    return true;
}

bool in_trade_range(const world::World& world, ScriptId a, ScriptId b) {
    const auto range = static_cast<float>(trading_settings_of(world).range);
    // Written as a negation so that zero, a negative number and a NaN all mean no distance limit.
    if (!(range > 0)) return true;
    const auto pa = world::position_of(world, a);
    const auto pb = world::position_of(world, b);
    // With a limit set, a player without a position counts as out of range, which also ends an
    // open trade on the next visit.
    if (!pa || !pb) return false;
    const float dx = pa->x - pb->x, dy = pa->y - pb->y, dz = pa->z - pb->z;
    // Straight-line distance with height included, and the limit itself is inside: offsets of 3, 4
    // and 0 give 5, which passes a range of 5.
    return std::sqrt(dx * dx + dy * dy + dz * dz) <= range;
}

void save_trader_keys(world::World& world, ScriptId player) {
    const TradingState* state = trading_state(world);
    // Before the restore the record lacks the saved amounts, and writing it out would replace them
    // with smaller ones.
    if (!state || !state->restored.contains(player)) return;
    const TraderRecord trader = trader_of(world, player);
    (void)set_player_key(world, player, "trade.minutes", Value::integer(trader.minutes));
    (void)set_player_key(world, player, "trade.credit_coins", Value::integer(trader.credit_coins));
}

void trading_system(world::World& world) {
    // A mirror world changes nothing here, neither trades nor counts.
    if (world.mirror) return;
    // The joined players' list is the world's scratch, taken for the run and put back, so a
    // steady tick allocates nothing.
    std::vector<ScriptId> players =
        std::exchange(world.store.resource_or_insert<TradingScratch>().players, {});
    world::joined_player_ids_into(world, players);
    for (ScriptId p : players) visit_player(world, p);
    // Follows the visits, so a trade or request that ended this tick no longer makes a player busy
    // when a press asks for a new one.
    trade_presses(world, players);
    world.store.resource_or_insert<TradingScratch>().players = std::move(players);
}

// Cancels through the partner's side so that the event names the leaver as the cause and the
// partner as the other. Requests that others sent to the leaver are ended by their own visits.
void trading_player_left(world::World& world, ScriptId player) {
    if (const auto trade = read_trade(world, player)) {
        (void)cancel_trade(world, trade->partner, player, "left");
    }
    // Clears the leaver's own record even when the cancel above found nothing on the partner's
    // side.
    remove_named(world, player, &TradingContext::trade);
    remove_named(world, player, &TradingContext::trade_request);
    TradingState* state = world.store.resource_mut<TradingState>();
    if (!state) return;
    state->accounts.erase(player);
    // Only keys made from the script id go. Limits kept under an account id stay, so leaving and
    // joining again does not reset them.
    state->recent.erase(TraderKey{1, player});
    state->last_ask.erase(TraderKey{1, player});
    state->minute_clock.erase(player);
    state->restored.erase(player);
    state->granted_coins.erase(player);
    state->credit_items.erase(player);
    state->credit_pets.erase(player);
}

void trading_events(world::World& world, std::span<const BlockEvent> events) {
    // Collects each changed player once, so several coin events in one batch lead to a single save
    // at the end.
    std::vector<ScriptId> marked;
    auto mark = [&](ScriptId p) {
        if (std::ranges::find(marked, p) == marked.end()) marked.push_back(p);
    };
    const TradingContext* c = trading_context(world);
    if (!c) return;
    auto is = [](const std::optional<world::EventHandle>& handle, const BlockEvent& event) {
        // An event kind the world does not have matches nothing, so its branch is skipped.
        return handle && handle->matches(event);
    };
    for (const BlockEvent& event : events) {
        if (is(c->commerce_granted, event)) {
            // Bought coins are counted only when the world also has the coins event, because that
            // event is what lowers the count again as coins are spent.
            const auto p = field_of(event.payload, &CommerceGranted::player);
            if (!p || field_of(event.payload, &CommerceGranted::item) != "coin" ||
                !c->coins_changed)
                continue;
            TraderRecord trader = trader_of(world, *p);
            trader.credit_coins = saturating_sum(trader.credit_coins,
                                                 field_of(event.payload, &CommerceGranted::count));
            write_trader(world, *p, trader);
            mark(*p);
        } else if (is(c->coins_changed, event)) {
            const auto p = field_of(event.payload, &CoinsChanged::player);
            if (!p) continue;
            TraderRecord trader = trader_of(world, *p);
            // Bought coins can never exceed the balance, so other coins are spent first. With 100
            // bought in a balance of 150, a drop to 120 leaves 100 and a drop to 30 leaves 30; a
            // later rise does not bring them back.
            trader.credit_coins =
                std::min(trader.credit_coins, field_of(event.payload, &CoinsChanged::to));
            write_trader(world, *p, trader);
            mark(*p);
        } else if (is(c->bag_changed, event)) {
            const auto p = field_of(event.payload, &BagChanged::player);
            if (!p) continue;
            TradingState* state = world.store.resource_mut<TradingState>();
            if (!state) continue;
            const auto found = state->credit_items.find(*p);
            if (found == state->credit_items.end()) continue;
            // Works on a copy so the result can be compared with the old counts, and a bag change
            // that touches no bought item causes no save.
            auto rebuilt = found->second;
            for (auto& [item, count] : rebuilt)
                count = std::min(count, held_item_count(world, *p, item));
            // Having bought 3 and holding 1 keeps a count of 1; an item no longer held loses its
            // entry, so picking one up later does not make it a bought one.
            std::erase_if(rebuilt, [](const auto& entry) { return entry.second < 1; });
            if (rebuilt == found->second) continue;
            found->second = std::move(rebuilt);
            save_trade_credits(world, *p);
        }
    }
    // Cleared after the whole batch, even when it held no events, so a grant mark does not carry
    // on past it.
    if (TradingState* state = world.store.resource_mut<TradingState>())
        state->granted_coins.clear();
    for (ScriptId p : marked) save_trader_keys(world, p);
}

// Offers the action when trades or gifts are on and the block's own interface is in use.
void add_trade_action(const world::World& world, std::vector<dravo::package::ActionDef>& actions) {
    const TradingSettings& settings = trading_settings_of(world);
    if (!(settings.trade || settings.gift) || !settings.ui) return;
    // An action already listed under this id wins, and its label and key stay as they are.
    if (std::ranges::any_of(actions, [](const auto& a) { return a.id == "trade"; })) return;
    dravo::package::ActionDef trade = dravo::package::new_action("trade");
    trade.label = settings.trade ? "Trade" : "Gift";
    trade.icon = "trade";
    trade.priority = 8;
    // Takes the first key no listed action uses: with t taken and y free it gets y. When all four
    // are taken, the key stays as new_action left it.
    for (const char32_t key : {U't', U'y', U'u', U'j'}) {
        if (std::ranges::none_of(actions, [&](const auto& a) { return a.key == key; })) {
            trade.key = key;
            break;
        }
    }
    actions.push_back(std::move(trade));
}

}  // namespace morva::blocks
