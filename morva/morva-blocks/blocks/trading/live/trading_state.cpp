/*
 * Holds the trading block's state as one resource in the world's store, created by the first
 * write, while plain reads and drains leave an untouched world without it. Finished trades enter
 * the log queue at the back and are taken from the front. Records that could not be delivered
 * return to the front, so the queue stays in order from oldest to newest, and both ways in end
 * with the same trim.
 */
#include "morva/morva-blocks/blocks/trading/live/trading_state.h"

#include <algorithm>
#include <utility>

#include "lib/base/assert.h"

namespace morva::blocks {

namespace {

// Pops from the front, where the oldest records are. With 4050 queued and 100 put back ahead of
// them, 54 of the returned ones are dropped and counted.
void trim_queue(TradingState& state) {
    while (state.requests.size() > trade_queue_limit) {
        state.requests.pop_front();
        ++state.dropped;
    }
    TOVLEN_ASSERT(state.requests.size() <= trade_queue_limit,
                  "the trade log queue holds more than its limit");
}

}  // namespace

const TradingState* trading_state(const world::World& world) {
    return world.store.resource<TradingState>();
}

TradingState& trading_state_mut(world::World& world) {
    if (TradingState* state = world.store.resource_mut<TradingState>()) return *state;
    world.store.insert_resource(TradingState{});
    // Looked up again so that the reference is to the stored resource and not to the temporary
    // handed in.
    return *world.store.resource_mut<TradingState>();
}

void note_player_account(world::World& world, ScriptId player, std::optional<std::int64_t> account,
                         std::span<const std::int64_t> friends) {
    TradingState& state = trading_state_mut(world);
    state.accounts[player] = AccountInfo{account, {friends.begin(), friends.end()}};
}

void mark_trading_hosted(world::World& world) { trading_state_mut(world).hosted = true; }

void queue_trade_log(world::World& world, PendingTrade record) {
    TradingState& state = trading_state_mut(world);
    // Overwrites any tick the caller filled in.
    record.tick = world.tick;
    state.requests.push_back(std::move(record));
    trim_queue(state);
}

std::vector<PendingTrade> take_trade_requests(world::World& world, std::optional<std::size_t> n) {
    TradingState* state = world.store.resource_mut<TradingState>();
    if (!state) return {};
    // A bound above the queue's size takes what is there, which keeps the iterators below in
    // range.
    const std::size_t count = std::min(n.value_or(state->requests.size()), state->requests.size());
    std::vector<PendingTrade> out(std::make_move_iterator(state->requests.begin()),
                                  std::make_move_iterator(state->requests.begin() + count));
    // The moved-from records must leave the queue, or the next call would hand out their emptied
    // shells.
    state->requests.erase(state->requests.begin(), state->requests.begin() + count);
    return out;
}

void requeue_trade_requests(world::World& world, std::vector<PendingTrade> records) {
    TradingState& state = trading_state_mut(world);
    state.requests.insert(state.requests.begin(), std::make_move_iterator(records.begin()),
                          std::make_move_iterator(records.end()));
    trim_queue(state);
}

std::size_t take_dropped_trade_records(world::World& world) {
    TradingState* state = world.store.resource_mut<TradingState>();
    return state ? std::exchange(state->dropped, 0) : 0;
}

}  // namespace morva::blocks
