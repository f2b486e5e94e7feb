/*
 * Wraps the block calls a battle makes, so that battle code deals in plain numbers instead of call
 * results. Each function packs the player and its values into an argument array and calls through
 * an RpgContext member. The freeze, the item taking and the coin change drop the answer, while the
 * item gift and the balance pass it through int_answer.
 */
#include "morva/morva-kit-rpg/battles/battle_calls.h"

#include <array>
#include <limits>
#include <optional>
#include <string>

#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-rpg/battle/setup.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::kit_rpg {

namespace {

using schema::Value;

// The integer a call answered; none for an error, no answer or another kind.
std::optional<std::int64_t> int_answer(const world::BlockCallResult& answer) {
    // The first test catches a failed call, the second a call that succeeded without a value; both
    // must pass before the value is looked into.
    if (!answer || !*answer) return std::nullopt;
    const std::int64_t* n = (*answer)->as_int();
    if (!n) return std::nullopt;
    return *n;
}

// Item counts are unsigned but script integers are signed: 2^63 becomes 2^63 - 1 here, where a
// bare cast would turn negative.
std::int64_t clamp_count(std::uint64_t n) {
    constexpr auto most = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(n < most ? n : most);
}

}  // namespace

void set_battle_freeze(world::World& world, world::ScriptId player, bool on) {
    const std::array<Value, 3> args{Value::entity(player), Value::string("battle"),
                                    Value::boolean(on)};
    (void)world::call_function(world, &RpgContext::freeze, args);
}

void take_used_items(world::World& world, world::ScriptId player, const rpg::Battle& battle) {
    for (const auto& [item, count] : rpg::used_item_counts(battle)) {
        const std::array<Value, 3> args{Value::entity(player), Value::string(item),
                                        Value::integer(clamp_count(count))};
        (void)world::call_function(world, &RpgContext::inventory_take, args);
    }
}

std::int64_t give_battle_item(world::World& world, world::ScriptId player, std::string_view item,
                              std::int64_t count) {
    const std::array<Value, 3> args{Value::entity(player), Value::string(std::string(item)),
                                    Value::integer(count)};
    const auto taken = int_answer(world::call_function(world, &RpgContext::inventory_give, args));
    // A negative answer is reported as 0 too, so callers can rely on a count that is not below
    // zero.
    return taken && *taken > 0 ? *taken : 0;
}

void add_battle_coins(world::World& world, world::ScriptId player, std::int64_t amount) {
    const std::array<Value, 2> args{Value::entity(player), Value::integer(amount)};
    (void)world::call_function(world, &RpgContext::currency_add, args);
}

std::int64_t battle_coin_balance(world::World& world, world::ScriptId player) {
    const std::array<Value, 1> args{Value::entity(player)};
    return int_answer(world::call_function(world, &RpgContext::currency_balance, args)).value_or(0);
}

}  // namespace morva::kit_rpg
