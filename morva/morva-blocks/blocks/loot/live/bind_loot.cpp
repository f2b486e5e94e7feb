// The loot block's behaviour: rolling a table, listing its items and odds, giving a roll to a
// player and dropping one as pickups.

#include <fmt/format.h>

#include "morva/morva-blocks/blocks/loot/live/loot_rolls.h"
#include "morva/morva-blocks/blocks/loot/reads/loot_context.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

namespace {

// Shared first step of the table functions. The error text repeats the name given, so a caller
// sees which rows to add; on success the pointer is not null.
std::expected<const LootTable*, std::string> table_arg(const world::World& world,
                                                       const std::string& name) {
    const LootTable* table = loot_table(world, name);
    if (!table) {
        return std::unexpected(fmt::format(
            "no loot table \"{0}\"; add [[loot_entries]] rows with table = \"{0}\"", name));
    }
    return table;
}

Value text_list(const std::vector<std::string>& texts) {
    ValueList items;
    items.reserve(texts.size());
    for (const std::string& text : texts) items.push_back(Value::string(text));
    return Value::list(std::move(items));
}

// Each call advances the world's generator, so repeated calls with the same table can answer
// differently.
BlockCallResult roll(world::World& world, std::span<const Value> args) {
    auto table = table_arg(world, arg_text(args, 0));
    if (!table) return std::unexpected(table.error());
    return text_list(roll_texts(roll_loot(world, **table)));
}

BlockCallResult items(world::World& world, std::span<const Value> args) {
    auto table = table_arg(world, arg_text(args, 0));
    if (!table) return std::unexpected(table.error());
    std::vector<std::string> ids;
    for (const LootEntry& entry : (*table)->entries) {
        // Keeps the first appearance of each id, the same order loot_odds uses, so position i here
        // and position i in the odds describe the same item. The empty id is listed too, as the
        // chance of getting nothing.
        if (!holds_text(ids, entry.item)) ids.push_back(entry.item);
    }
    return text_list(ids);
}

BlockCallResult odds(world::World& world, std::span<const Value> args) {
    auto table = table_arg(world, arg_text(args, 0));
    if (!table) return std::unexpected(table.error());
    ValueList numbers;
    for (double odd : loot_odds(**table)) numbers.push_back(Value::number(odd));
    return Value::list(std::move(numbers));
}

// The player is checked before the table, so with both wrong the caller hears about the player.
// Both checks come before the roll, and a refused call draws nothing from the generator.
BlockCallResult give(world::World& world, std::span<const Value> args) {
    auto player = arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const std::string name = arg_text(args, 1);
    auto table = table_arg(world, name);
    if (!table) return std::unexpected(table.error());
    return text_list(roll_texts(give_loot(world, *player, name, **table)));
}

BlockCallResult drop(world::World& world, std::span<const Value> args) {
    const std::string name = arg_text(args, 0);
    auto table = table_arg(world, name);
    if (!table) return std::unexpected(table.error());
    const LootContext* c = world::block_context<LootContext>(world);
    // Comes after the table check, so an unknown table is reported as such even in a game without
    // pickups.
    if (!c || !c->spawn) {
        return std::unexpected(
            std::string("Loot.drop needs the pickups block; add [blocks.pickups]"));
    }
    // The argument may be missing or of another kind; both end in the same error, and the
    // dereference below relies on this test.
    const Value* position = item_at(args, 1);
    if (!position || !position->as_vec3()) {
        return std::unexpected(std::string("argument 2: expected a position"));
    }
    const schema::Vec3 at = *position->as_vec3();
    // Rolled only after every argument has passed, so a failed drop leaves the random sequence
    // where it was.
    const LootRoll rolled = roll_loot(world, **table);
    const DropResult dropped = drop_as_pickups(world, c->spawn, rolled, {at.x, at.y, at.z},
                                               Value::entity(entity_of(item_at(args, 2))));
    // Sent whatever the roll held: a roll of nothing still reports the table name and position,
    // and the answer is then an empty list.
    world::emit_event(world, &LootContext::dropped, LootDropped{name, at});
    ValueList spawned;
    for (ScriptId id : dropped.pickups) spawned.push_back(Value::entity(id));
    return Value::list(std::move(spawned));
}

}  // namespace

void bind_loot(BlockBinder& b) {
    b.context<LootContext>(resolve_loot_context);
    b.view("roll", roll);
    b.view("items", items);
    b.view("odds", odds);
    b.view("give", give);
    b.view("drop", drop);
}

}  // namespace morva::blocks
