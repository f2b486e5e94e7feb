#pragma once
// The named currencies a game declares in `[[currencies]]` (food, wood, gems) beside the coin
// `Wallet` (their rows' records are in currency_records.h): each player's amounts in the replicated
// `Resources` (tolerant of missing, stale and mistyped entries; every write rebuilds both lists
// from the declared currencies), the bounded changes that announce `ResourceChanged`, and the
// argument reading of the block's `named`, `addNamed` and `spendNamed`.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/currency/currency_records.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The first declared currency of that id.
std::optional<CurrencyDef> find_currency(const world::World& world, std::string_view id);

/// Every declared currency, in row order; valid while the world's blocks stay as they are.
std::span<const CurrencyDef> all_currencies(const world::World& world);

/// The player's amount of the currency: the stored one held to 0..`max`, else its `start`;
/// none for an undeclared currency or a player without `Resources`.
std::optional<std::int64_t> named_balance(const world::World& world, ScriptId player,
                                          std::string_view id);

/// Rewrites the player's `Resources` with every declared currency, in row order: `amount` for
/// `id` (as given), the others as they read; nothing when the values are already these.
void write_resources(world::World& world, ScriptId player, std::string_view id,
                     std::int64_t amount);

/// Sets the amount held to 0..`max`, queuing `ResourceChanged` (player, id, from, to) when it
/// moved; the amount now held, 0 (nothing written) for an undeclared currency or a player
/// without `Resources`.
std::int64_t set_named_balance(world::World& world, ScriptId player, std::string_view id,
                               std::int64_t amount);

/// The arguments of a named-currency call: the player (argument 0), the id (at `id_at`) and
/// the amount held, or the call's error text.
struct NamedArgs {
    std::string id;
    ScriptId player = 0;
    std::int64_t amount = 0;
};
std::expected<NamedArgs, std::string> named_currency_args(const world::World& world,
                                                          std::span<const Value> args,
                                                          std::size_t id_at);

}  // namespace morva::blocks
