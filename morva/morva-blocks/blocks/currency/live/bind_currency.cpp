// The currency block's behaviour: the coin functions scripts and blocks call (`balance`, `add`,
// `spend`, `transfer`), the named-currency functions (`named`, `addNamed`, `spendNamed`) and the
// system that gives every joined player a `Wallet` and `Resources`.

#include <limits>

#include "morva/morva-blocks/blocks/currency/live/named_currencies.h"
#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/currency/reads/currency_context.h"
#include "morva/morva-blocks/blocks/trading/live/trader_record.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

struct Holder {
    ScriptId id = 0;
    std::int64_t balance = 0;
};

// A player argument with its wallet: "argument {}: expected a player entity", "entity {} is
// not a player" or "the player has no Wallet yet".
std::expected<Holder, std::string> wallet_holder(const world::World& world,
                                                 std::span<const Value> args, std::size_t at) {
    auto player = arg_player(world, args, at);
    if (!player) return std::unexpected(player.error());
    const auto balance = wallet_balance(world, *player);
    if (!balance) return std::unexpected(std::string("the player has no Wallet yet"));
    return Holder{*player, *balance};
}

std::int64_t amount_arg(std::span<const Value> args, std::size_t at) {
    return int_of(item_at(args, at), 0);
}

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

BlockCallResult balance(world::World& world, std::span<const Value> args) {
    auto holder = wallet_holder(world, args, 0);
    if (!holder) return std::unexpected(holder.error());
    return Value::integer(holder->balance);
}

BlockCallResult add(world::World& world, std::span<const Value> args) {
    auto holder = wallet_holder(world, args, 0);
    if (!holder) return std::unexpected(holder.error());
    return Value::integer(set_wallet_balance(world, holder->id,
                                             saturating_add(holder->balance, amount_arg(args, 1))));
}

BlockCallResult spend(world::World& world, std::span<const Value> args) {
    auto holder = wallet_holder(world, args, 0);
    if (!holder) return std::unexpected(holder.error());
    return Value::boolean(spend_coins(world, holder->id, amount_arg(args, 1)));
}

// Coins bought with credits move with the coins: the part of the transfer beyond what the
// sender earned raises the receiver's credit coins. The sender's own credit coins are lowered
// by the trading block when it sees the sender's `Changed`.
void move_credit_coins(world::World& world, const Holder& from, ScriptId to, std::int64_t n) {
    const CurrencyContext* c = currency_context(world);
    if (!c || !c->trading) return;
    const std::int64_t earned =
        std::max<std::int64_t>(from.balance - trader_of(world, from.id).credit_coins, 0);
    const std::int64_t bought = n - earned;
    if (bought <= 0) return;
    TraderRecord receiver = trader_of(world, to);
    receiver.credit_coins = saturating_add(receiver.credit_coins, bought);
    (void)set_trader(world, to, receiver);
}

BlockCallResult transfer(world::World& world, std::span<const Value> args) {
    auto from = wallet_holder(world, args, 0);
    if (!from) return std::unexpected(from.error());
    auto to = wallet_holder(world, args, 1);
    if (!to) return std::unexpected(to.error());
    const std::int64_t n = amount_arg(args, 2);
    if (from->balance < n || from->id == to->id || n < 0 ||
        saturating_add(to->balance, n) > wallet_max(world)) {
        return Value::boolean(false);
    }
    if (n == 0) return Value::boolean(true);
    move_credit_coins(world, *from, to->id, n);
    set_wallet_balance(world, from->id, from->balance - n);
    set_wallet_balance(world, to->id, to->balance + n);
    return Value::boolean(true);
}

BlockCallResult named(world::World& world, std::span<const Value> args) {
    auto held = named_currency_args(world, args, 1);
    if (!held) return std::unexpected(held.error());
    return Value::integer(held->amount);
}

BlockCallResult add_named(world::World& world, std::span<const Value> args) {
    auto held = named_currency_args(world, args, 2);
    if (!held) return std::unexpected(held.error());
    const std::int64_t* n = item_at(args, 1) ? item_at(args, 1)->as_int() : nullptr;
    const std::int64_t total = n ? saturating_add(held->amount, *n) : held->amount;
    return Value::integer(set_named_balance(world, held->player, held->id, total));
}

BlockCallResult spend_named(world::World& world, std::span<const Value> args) {
    auto held = named_currency_args(world, args, 2);
    if (!held) return std::unexpected(held.error());
    const std::int64_t n = amount_arg(args, 1);
    if (n < 0 || held->amount < n) return Value::boolean(false);
    (void)set_named_balance(world, held->player, held->id, held->amount - n);
    return Value::boolean(true);
}

// The room the joined-player sweep keeps from tick to tick (a world resource), so that a steady
// tick allocates nothing.
struct CurrencyScratch {
    std::vector<ScriptId> players;
};

// Every joined player without `Resources` gets every declared currency at its `start`, and one
// without a `Wallet` a wallet holding the smaller of `start` and `max`, with no `Changed`.
void assign_joined(world::World& world) {
    const CurrencyContext* c = currency_context(world);
    if (!c) return;
    // Writing resources neither joins nor removes a player: one list serves both passes.
    std::vector<ScriptId>& joined = world.store.resource_or_insert<CurrencyScratch>().players;
    world::joined_player_ids_into(world, joined);
    if (c->resources) {
        for (ScriptId player : joined) {
            if (!world::has_component(world, player, *c->resources))
                write_resources(world, player, "", 0);
        }
    }
    const std::int64_t start = std::min(c->settings.start, c->settings.max);
    for (ScriptId player : joined) {
        if (world::has_component(world, player, c->wallet)) continue;
        (void)world::set_record(world, player, c->wallet, WalletRecord{start});
    }
}

}  // namespace

void bind_currency(BlockBinder& b) {
    b.context<CurrencyContext>(resolve_currency_context);
    b.view("balance", balance);
    b.view("add", add);
    b.view("spend", spend);
    b.view("transfer", transfer);
    b.view("named", named);
    b.view("addNamed", add_named);
    b.view("spendNamed", spend_named);
    b.system("assign_joined", assign_joined);
}

}  // namespace morva::blocks
