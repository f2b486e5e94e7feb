/*
 * Reads and writes a player's amounts of the game's named currencies. The declared rows in the
 * context decide which currencies exist, and the stored Resources lists are matched against them
 * by id. Script calls enter through named_currency_args, which checks the player and the id and
 * reads the amount. Changes go through set_named_balance, which clamps, stores through
 * write_resources and emits ResourceChanged.
 */
#include "morva/morva-blocks/blocks/currency/live/named_currencies.h"

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-blocks/blocks/currency/reads/currency_context.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

// Views into a component's stored values, not copies: use them before the component is written
// again.
struct StoredAmounts {
    std::span<const Value> ids;
    std::span<const Value> amounts;
};

// None when the world has no Resources kind or the player lacks the component, which is not the
// same as a component with empty lists.
std::optional<StoredAmounts> stored_amounts(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &CurrencyContext::resources);
    const ValueList* values = kind ? world::component_values(world, player, *kind) : nullptr;
    if (!values) return std::nullopt;
    return StoredAmounts{field_of(*values, &ResourcesRecord::ids),
                         field_of(*values, &ResourcesRecord::amounts)};
}

// The stored amount of the currency, as a read answers it.
std::int64_t stored_amount(const StoredAmounts& stored, const CurrencyDef& def) {
    for (std::size_t i = 0; i < stored.ids.size(); ++i) {
        // An id that is not a string is passed over. The first entry with the id decides, even
        // when its amount is missing or mistyped; the answer is then the currency's start.
        const std::string* id = stored.ids[i].as_str();
        if (!id || *id != def.id) continue;
        const std::int64_t* amount =
            i < stored.amounts.size() ? stored.amounts[i].as_int() : nullptr;
        // With max 100, a stored 250 reads as 100 and a stored -5 as 0.
        return amount ? std::clamp<std::int64_t>(*amount, 0, def.max) : def.start;
    }
    return def.start;
}

}  // namespace

std::optional<CurrencyDef> find_currency(const world::World& world, std::string_view id) {
    for (const CurrencyDef& def : all_currencies(world)) {
        if (def.id == id) return def;
    }
    return std::nullopt;
}

std::span<const CurrencyDef> all_currencies(const world::World& world) {
    const CurrencyContext* c = currency_context(world);
    return c ? std::span<const CurrencyDef>(c->currencies) : std::span<const CurrencyDef>();
}

// None has two causes, an undeclared id or a player without Resources; named_currency_args tests
// the id first to tell them apart.
std::optional<std::int64_t> named_balance(const world::World& world, ScriptId player,
                                          std::string_view id) {
    const auto def = find_currency(world, id);
    if (!def) return std::nullopt;
    const auto stored = stored_amounts(world, player);
    if (!stored) return std::nullopt;
    return stored_amount(*stored, *def);
}

// Rebuilds both lists from the declared rows, in their order, setting one amount and keeping the
// others as read. With gem and ore declared, and ids [ore, old] with amounts [7, 3] stored,
// writing gem 9 stores [gem, ore] and [9, 7]. The amount is not clamped here, so the caller must
// do it.
void write_resources(world::World& world, ScriptId player, std::string_view id,
                     std::int64_t amount) {
    const auto kind = world::kind_of(world, &CurrencyContext::resources);
    if (!kind) return;
    const StoredAmounts stored = stored_amounts(world, player).value_or(StoredAmounts{});
    ResourcesRecord next;
    for (const CurrencyDef& def : all_currencies(world)) {
        next.ids.push_back(def.id);
        next.amounts.push_back(def.id == id ? amount : stored_amount(stored, def));
    }
    // An equal record is not written again. For a player without the component, now is null and
    // the write goes ahead.
    if (const ValueList* now = world::component_values(world, player, *kind);
        now && *now == record_values(next))
        return;
    (void)world::set_record(world, player, *kind, next);
}

std::int64_t set_named_balance(world::World& world, ScriptId player, std::string_view id,
                               std::int64_t amount) {
    const auto def = find_currency(world, id);
    const auto old = named_balance(world, player, id);
    if (!def || !old) return 0;
    const std::int64_t next = std::clamp<std::int64_t>(amount, 0, def->max);
    write_resources(world, player, id, next);
    // With max 100 and 90 held, setting 120 stores 100 and emits 90 to 100; setting 120 again
    // emits nothing.
    if (next != *old) {
        world::emit_event(world, &CurrencyContext::resource_changed,
                          ResourceChanged{player, def->id, *old, next});
    }
    return next;
}

std::expected<NamedArgs, std::string> named_currency_args(const world::World& world,
                                                          std::span<const Value> args,
                                                          std::size_t id_at) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const std::string id(text_of(item_at(args, id_at)));
    if (!find_currency(world, id)) {
        std::string declared;
        for (const CurrencyDef& def : all_currencies(world)) {
            declared += declared.empty() ? def.id : ", " + def.id;
        }
        if (declared.empty()) {
            return std::unexpected(
                fmt::format("no currency \"{}\": the game declares no [[currencies]]", id));
        }
        return std::unexpected(
            fmt::format("no currency \"{}\": the game declares {}", id, declared));
    }
    const auto amount = named_balance(world, *player, id);
    if (!amount) return std::unexpected(std::string("the player has no Resources yet"));
    return NamedArgs{id, *player, *amount};
}

}  // namespace morva::blocks
