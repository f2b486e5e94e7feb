/*
 * Answers script calls about a player's party and bag, and adds the block's actions. Calls that
 * name a player resolve argument 0 first and pass a failure on as the error text; those about one
 * hero then go through party_member_arg, which hands back a copy. Equipping and item use change
 * that copy, move items through the inventory block's functions, and write the hero back with
 * store_member as the last step. An early return therefore leaves the stored party as it was. A
 * refused change answers false, while a hero who isn't in the party is an error.
 */
#include "morva/morva-kit-rpg/script/field_fns.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <expected>
#include <memory>
#include <optional>
#include <span>

#include "morva/morva-blocks/blocks/inventory/inventory_state.h"
#include "morva/morva-blocks/blocks/rpg/reads/rpg_context.h"
#include "morva/morva-blocks/runtime/call_args.h"
#include "morva/morva-kit-rpg/database/rpg_database.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-rpg/database/numbers.h"
#include "morva/morva-rpg/party/party.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/world.h"

namespace morva::kit_rpg {

namespace {

using schema::Value;
using Database = std::shared_ptr<const rpg::RpgDatabase>;

// Holds the member by value because the party it was found in is a local copy that dies with
// party_member_arg. The shared database pointer keeps the rows alive while the caller works with
// them.
struct MemberArg {
    ScriptId player = 0;
    rpg::PartyMember member;
    Database db;
};

// Replaces the player's whole stored party, so callers start from a fresh party_of copy rather
// than a partial list.
void store_party(world::World& world, ScriptId player, rpg::Party party) {
    kit_state_mut(world).parties[player] = std::move(party);
}

// The player (argument 0) and a copy of the party member the hero argument `k` names.
std::expected<MemberArg, std::string> party_member_arg(world::World& world,
                                                       std::span<const Value> args, std::size_t k) {
    // The player is resolved before the hero is looked up, so a bad argument 0 is the error
    // reported even when the hero name is wrong too.
    auto player = blocks::arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const std::string hero = blocks::arg_text(args, k);
    Database db = rpg_database(world);
    const rpg::Party party = party_of(world, *player, *db);
    const rpg::PartyMember* member = rpg::party_member(party, hero);
    if (!member) return std::unexpected(fmt::format("\"{}\" isn't in the party", hero));
    return MemberArg{*player, *member, std::move(db)};
}

// Reads the party again instead of taking the caller's copy, so only this one member is
// overwritten. If the member's id is no longer in the party, the values are dropped and the party
// is stored unchanged.
void store_member(world::World& world, ScriptId player, const rpg::PartyMember& member,
                  const rpg::RpgDatabase& db) {
    rpg::Party party = party_of(world, player, db);
    if (rpg::PartyMember* at = rpg::party_member(party, member.id)) *at = member;
    store_party(world, player, std::move(party));
}

// The member pointer picks which inventory function of RpgContext runs, so taking and giving share
// one argument list: player, item id and an amount fixed at 1.
BlockCallResult inventory_call(world::World& world, ScriptId player,
                               std::optional<world::BlockFunctionHandle> RpgContext::*function,
                               std::string_view item) {
    const std::array<Value, 3> args{Value::entity(player), Value::string(std::string(item)),
                                    Value::integer(1)};
    return world::call_function(world, function, args);
}

// An inventory call that fails or yields no integer counts as not holding the item, so callers
// refuse instead of raising an error.
bool bag_holds(world::World& world, ScriptId player, std::string_view item) {
    const std::array<Value, 2> args{Value::entity(player), Value::string(std::string(item))};
    const auto count =
        blocks::int_answer(world::call_function(world, &RpgContext::inventory_count, args));
    return count && *count > 0;
}

// Three cases read as false besides a plain false: a failed call, a call without a value, and a
// value that isn't a boolean.
bool answered_true(const BlockCallResult& answer) {
    if (!answer || !*answer) return false;
    const bool* on = (*answer)->as_bool();
    return on && *on;
}

// The slot a kind is worn in; empty for kinds that are not worn.
std::string_view slot_of_kind(std::uint8_t kind) {
    // These names are compared with the slot text a script passes to rpg_wearable, so renaming one
    // here makes that script's lookups come back empty.
    switch (kind) {
        case 1:
            return "weapon";
        case 2:
            return "armor";
        case 3:
            return "accessory";
        default:
            return "";
    }
}

Value text_list(const std::vector<std::string>& texts) {
    ValueList out;
    out.reserve(texts.size());
    for (const std::string& text : texts) out.push_back(Value::string(text));
    return Value::list(std::move(out));
}

// Keeps the bag's slot order and lists each id once, as bag_item_ids does. Ids without an item row
// in the database are dropped before `keep` sees them, so the predicate can rely on a real row.
template <typename Keep>
BlockCallResult bag_ids_where(world::World& world, ValueList& args, Keep keep) {
    auto player = blocks::arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const Database db = rpg_database(world);
    std::vector<std::string> kept;
    for (std::string& id : bag_item_ids(world, *player)) {
        const rpg::ItemRow* row = rpg::item_row(*db, id);
        if (row && keep(*row)) kept.push_back(std::move(id));
    }
    return text_list(kept);
}

}  // namespace

std::vector<std::string> bag_item_ids(const world::World& world, ScriptId player) {
    std::vector<std::string> ids;
    // Without an inventory kind, or when the player lacks that component, the list is simply
    // empty; neither case is an error for the caller.
    const auto kind = world::kind_of(world, &RpgContext::inventory);
    if (!kind) return ids;
    const auto values = world::get_component(world, player, *kind);
    if (!values) return ids;
    const blocks::InventoryState bag = blocks::read_inventory_state(*values);
    for (std::size_t i = 0; i < bag.items.size(); ++i) {
        const std::string& id = bag.items[i];
        // The two lists may differ in length, and a slot without a count is treated as holding 0.
        // Items potion, "", potion, axe with counts 2, 1, 3 give just potion: the second slot has
        // no id, the third repeats one, and axe has no count.
        const std::int64_t count = i < bag.counts.size() ? bag.counts[i] : 0;
        if (count <= 0 || id.empty() || std::ranges::find(ids, id) != ids.end()) continue;
        ids.push_back(id);
    }
    return ids;
}

void rpg_actions(world::World& world, std::vector<dravo::package::ActionDef>& actions) {
    // Searches the list as it stands at the time of the call, including actions pushed below, so
    // running rpg_actions twice on one list adds nothing the second time.
    const auto declared = [&](std::string_view id) {
        return std::ranges::any_of(actions, [&](const auto& a) { return a.id == id; });
    };
    if (rpg_grid_movement(world).grid && !declared("jump")) {
        dravo::package::ActionDef jump = dravo::package::new_action("jump");
        jump.slot = dravo::package::ActionSlot::Off;
        actions.push_back(std::move(jump));
    }
    if (!declared("party")) {
        dravo::package::ActionDef party = dravo::package::new_action("party");
        party.label = "Party";
        party.icon = "shield";
        party.key = U'p';
        party.priority = 6;
        actions.push_back(std::move(party));
    }
}

// Goes through party_of, so asking for the party of a player who has none yet also creates and
// stores the starting party.
BlockCallResult rpg_party(world::World& world, ValueList args) {
    auto player = blocks::arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const rpg::Party party = party_of(world, *player, *rpg_database(world));
    std::vector<std::string> ids;
    for (const rpg::PartyMember& member : party) ids.push_back(member.id);
    return text_list(ids);
}

BlockCallResult rpg_recruit(world::World& world, ValueList args) {
    auto player = blocks::arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const std::string hero = blocks::arg_text(args, 1);
    const Database db = rpg_database(world);
    // An unknown hero id is a mistake in the script and gives an error; a known hero who cannot
    // join gives false.
    if (!rpg::hero_row(*db, hero)) {
        return std::unexpected(fmt::format("no [[heroes]] row \"{}\"", hero));
    }
    rpg::Party party = party_of(world, *player, *db);
    bool joined = false;
    if (!in_battle(world, *player)) {
        // check_recruit adds the hero to `party` itself and returns something truthy when it
        // refuses, hence the negation. The result reaches the world through the store_party call
        // below.
        joined = !rpg::check_recruit(party, hero, *db, rpg_settings(world).party_max);
    }
    store_party(world, *player, std::move(party));
    return Value::boolean(joined);
}

BlockCallResult rpg_dismiss(world::World& world, ValueList args) {
    auto player = blocks::arg_player(world, args, 0);
    if (!player) return std::unexpected(player.error());
    const std::string hero = blocks::arg_text(args, 1);
    rpg::Party party = party_of(world, *player, *rpg_database(world));
    bool left = false;
    // At least two members are needed, so dismissing can't empty the party: with one hero left the
    // answer is false whatever id is named.
    if (!in_battle(world, *player) && party.size() >= 2) {
        left = rpg::party_remove(party, hero).has_value();
    }
    store_party(world, *player, std::move(party));
    return Value::boolean(left);
}

BlockCallResult rpg_hero_stats(world::World& world, ValueList args) {
    auto arg = party_member_arg(world, args, 1);
    if (!arg) return std::unexpected(arg.error());
    const rpg::PartyMember& m = arg->member;
    const rpg::HeroStats stats = rpg::hero_stats(m, *arg->db);
    const rpg::HeroRow* row = rpg::hero_row(*arg->db, m.id);
    // A member whose hero row is gone from the database still gets an answer, using a curve of
    // 1.0.
    const std::int64_t next = rpg::xp_to_next(m.level, row ? row->curve : 1.0);
    // Scripts receive a bare list, so position is the only key: level, xp, xp to next, hp, max hp,
    // mp, max mp, atk, def, mag, spd. Inserting a number in the middle shifts the ones after it.
    const std::array<std::int64_t, 11> numbers{m.level,      m.xp,      next,         m.hp,
                                               stats.max_hp, m.mp,      stats.max_mp, stats.atk,
                                               stats.def,    stats.mag, stats.spd};
    ValueList out;
    for (const std::int64_t n : numbers) out.push_back(Value::integer(n));
    return Value::list(std::move(out));
}

BlockCallResult rpg_equipped(world::World& world, ValueList args) {
    auto arg = party_member_arg(world, args, 1);
    if (!arg) return std::unexpected(arg.error());
    // The order is weapon, armor, accessory, and the list has three entries whatever is worn.
    return text_list({arg->member.weapon, arg->member.armor, arg->member.accessory});
}

BlockCallResult rpg_hero_skills(world::World& world, ValueList args) {
    auto arg = party_member_arg(world, args, 1);
    if (!arg) return std::unexpected(arg.error());
    return text_list(rpg::hero_skills(arg->member, *arg->db));
}

BlockCallResult rpg_equip(world::World& world, ValueList args) {
    auto arg = party_member_arg(world, args, 1);
    if (!arg) return std::unexpected(arg.error());
    const std::string item = blocks::arg_text(args, 2);
    // Both checks come before anything is changed, so gear stays fixed during a battle and an item
    // must be in the bag to be worn.
    if (in_battle(world, arg->player) || !bag_holds(world, arg->player, item)) {
        return Value::boolean(false);
    }
    rpg::PartyMember member = arg->member;
    // Works on the local copy and yields the id of the piece that was worn, empty if the slot was
    // bare. No result means the item can't be equipped, and the bag is still untouched at that
    // point.
    const auto old = rpg::equip_item(member, item, *arg->db);
    if (!old) return Value::boolean(false);
    // The new piece leaves the bag before the old one enters, so the place it frees can serve the
    // old piece. Changing sword for axe takes one axe, gives one sword, then stores the hero.
    if (!answered_true(inventory_call(world, arg->player, &RpgContext::inventory_take, item))) {
        return Value::boolean(false);
    }
    if (!old->empty()) {
        const auto given = blocks::int_answer(
            inventory_call(world, arg->player, &RpgContext::inventory_give, *old));
        if (!given || *given < 1) {
            // The bag has no room for the old piece: the new one goes back and nothing is worn.
            (void)inventory_call(world, arg->player, &RpgContext::inventory_give, item);
            return Value::boolean(false);
        }
    }
    // The hero is written only once both bag moves have worked; storing earlier would leave the
    // new piece worn after a rollback.
    store_member(world, arg->player, member, *arg->db);
    return Value::boolean(true);
}

// The item is argument 1 and the hero argument 2, the reverse of rpg_equip.
BlockCallResult rpg_use_item(world::World& world, ValueList args) {
    auto arg = party_member_arg(world, args, 2);
    if (!arg) return std::unexpected(arg.error());
    const std::string item = blocks::arg_text(args, 1);
    const rpg::ItemRow* row = rpg::item_row(*arg->db, item);
    if (!row || !row->field) return Value::boolean(false);
    if (in_battle(world, arg->player) || !bag_holds(world, arg->player, item)) {
        return Value::boolean(false);
    }
    rpg::PartyMember member = arg->member;
    const rpg::HeroStats stats = rpg::hero_stats(member, *arg->db);
    // A standing hero gains hp and mp up to the maximums: 80 of 100 hp with a heal of 50 ends at
    // 100. The saturated addition keeps a huge heal from overflowing before the cap applies.
    if (member.hp >= 1) {
        member.hp = std::min(stats.max_hp, rpg::add_saturated(member.hp, row->heal));
        member.mp = std::min(stats.max_mp, rpg::add_saturated(member.mp, row->mp));
    } else if (row->revive) {
        // A fallen hero returns with the item's heal, at least 1 and otherwise at most max hp, so
        // a revive item with heal 0 still leaves 1 hp. The item's mp isn't applied here.
        member.hp = std::max<std::int64_t>(1, std::min(row->heal, stats.max_hp));
    }
    // An item that would change nothing is refused before it is taken, such as a potion on a hero
    // at full hp and mp, or a non-revive item on a fallen one.
    if (member.hp == arg->member.hp && member.mp == arg->member.mp) return Value::boolean(false);
    (void)inventory_call(world, arg->player, &RpgContext::inventory_take, item);
    store_member(world, arg->player, member, *arg->db);
    return Value::boolean(true);
}

BlockCallResult rpg_wearable(world::World& world, ValueList args) {
    const std::string slot = blocks::arg_text(args, 1);
    return bag_ids_where(world, args, [&](const rpg::ItemRow& row) {
        const std::string_view worn = slot_of_kind(row.kind);
        // Kinds that aren't worn map to an empty name, so an empty slot argument must not match
        // them.
        return !worn.empty() && worn == slot;
    });
}

BlockCallResult rpg_field_items(world::World& world, ValueList args) {
    return bag_ids_where(world, args, [](const rpg::ItemRow& row) { return row.field; });
}

BlockCallResult rpg_item_name(world::World& world, ValueList args) {
    const std::string item = blocks::arg_text(args, 0);
    for (const dravo::package::ItemDef& def : world.items) {
        if (def.id != item) continue;
        // The first definition with this id decides. An unnamed or unknown item answers with its
        // own id, so a script gets back the text it passed in.
        return Value::string(def.name.empty() ? item : def.name);
    }
    return Value::string(item);
}

BlockCallResult rpg_ui(world::World& world, ValueList) {
    return Value::boolean(rpg_settings(world).ui);
}

}  // namespace morva::kit_rpg
