#include "morva/morva-blocks/blocks/currency/live/named_currencies.h"

#include <fmt/format.h>

#include <algorithm>

#include "morva/morva-blocks/blocks/currency/live/currency_context.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {

namespace {

constexpr std::int64_t amount_limit = 1000000000;

struct StoredAmounts {
    std::span<const Value> ids;
    std::span<const Value> amounts;
};

std::span<const Value> list_items(const Value* value) {
    const ValueList* list = value ? value->as_list() : nullptr;
    return list ? std::span<const Value>(*list) : std::span<const Value>();
}

std::optional<StoredAmounts> stored_amounts(const world::World& world, ScriptId player) {
    const auto kind = world::kind_of(world, &CurrencyContext::resources);
    const ValueList* values = kind ? world::component_values(world, player, *kind) : nullptr;
    if (!values) return std::nullopt;
    return StoredAmounts{list_items(item_at(*values, 0)), list_items(item_at(*values, 1))};
}

// The stored amount of the currency, as a read answers it.
std::int64_t stored_amount(const StoredAmounts& stored, const CurrencyDef& def) {
    for (std::size_t i = 0; i < stored.ids.size(); ++i) {
        const std::string* id = stored.ids[i].as_str();
        if (!id || *id != def.id) continue;
        const std::int64_t* amount =
            i < stored.amounts.size() ? stored.amounts[i].as_int() : nullptr;
        return amount ? std::clamp<std::int64_t>(*amount, 0, def.max) : def.start;
    }
    return def.start;
}

}  // namespace

CurrencyDef read_currency_row(std::span<const Value> row) {
    CurrencyDef def;
    def.id = std::string(text_of(item_at(row, 0)));
    def.name = std::string(text_of(item_at(row, 1)));
    if (def.name.empty()) def.name = humanize_id(def.id);
    def.icon = std::string(text_of(item_at(row, 2)));
    def.max = std::max<std::int64_t>(int_of(item_at(row, 4), amount_limit), 1);
    def.start = std::clamp<std::int64_t>(int_of(item_at(row, 3), 0), 0, def.max);
    def.tradeable = bool_of(item_at(row, 5), false);
    return def;
}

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

std::optional<std::int64_t> named_balance(const world::World& world, ScriptId player,
                                          std::string_view id) {
    const auto def = find_currency(world, id);
    if (!def) return std::nullopt;
    const auto stored = stored_amounts(world, player);
    if (!stored) return std::nullopt;
    return stored_amount(*stored, *def);
}

void write_resources(world::World& world, ScriptId player, std::string_view id,
                     std::int64_t amount) {
    const auto kind = world::kind_of(world, &CurrencyContext::resources);
    if (!kind) return;
    const StoredAmounts stored = stored_amounts(world, player).value_or(StoredAmounts{});
    ValueList ids, amounts;
    for (const CurrencyDef& def : all_currencies(world)) {
        ids.push_back(Value::string(def.id));
        amounts.push_back(Value::integer(def.id == id ? amount : stored_amount(stored, def)));
    }
    ValueList values{Value::list(std::move(ids)), Value::list(std::move(amounts))};
    if (const ValueList* now = world::component_values(world, player, *kind); now && *now == values)
        return;
    (void)world::apply_world_op(world, world::op::SetComponent{player, *kind, std::move(values)});
}

std::int64_t set_named_balance(world::World& world, ScriptId player, std::string_view id,
                               std::int64_t amount) {
    const auto def = find_currency(world, id);
    const auto old = named_balance(world, player, id);
    if (!def || !old) return 0;
    const std::int64_t next = std::clamp<std::int64_t>(amount, 0, def->max);
    write_resources(world, player, id, next);
    if (next != *old) {
        world::emit_event(world, &CurrencyContext::resource_changed,
                          {Value::entity(player), Value::string(def->id), Value::integer(*old),
                           Value::integer(next)});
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
