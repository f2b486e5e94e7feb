// The trading block's behaviour so far: the accounts of admitted players, the trade log queue
// the server's platform pass drains (and the count of records the full queue pushed out), and
// a leaving player's account entry dropped.

#include "morva/morva-blocks/blocks/trading/live/trading_state.h"
#include "morva/morva-blocks/live/behaviours.h"

namespace morva::blocks {

namespace {

void trading_player_left(world::World& world, ScriptId player) {
    if (TradingState* state = world.store.resource_mut<TradingState>()) {
        state->accounts.erase(player);
    }
}

}  // namespace

void bind_trading(BlockBinder& b) {
    b.hook(Hook::player_left, trading_player_left);
    b.calls().register_trader = note_player_account;
    b.calls().trade_requests_taken = take_trade_requests;
    b.calls().trade_records_dropped = take_dropped_trade_records;
}

}  // namespace morva::blocks
