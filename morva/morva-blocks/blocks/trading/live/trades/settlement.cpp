/*
 * Settles a finished trade between two players by checking everything first and writing last.
 * Items, coins and named currencies are moved on a WorkingCopy of each player: both sides give
 * before either receives, and the world is written only once all four steps have worked. A refusal
 * before that just drops the copies. Pets are not part of the copies, so their friendship, room
 * and id checks come before the copies are made, and they change hands after both commits.
 */
#include "morva/morva-blocks/blocks/trading/live/trades/settlement.h"

#include <algorithm>
#include <string>

#include "morva/morva-blocks/blocks/currency/live/named_currencies.h"
#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/inventory/reads/inventory_context.h"
#include "morva/morva-blocks/blocks/pets/live/trades.h"
#include "morva/morva-blocks/blocks/trading/live/credit_goods.h"
#include "morva/morva-blocks/blocks/trading/live/eligibility.h"
#include "morva/morva-blocks/blocks/trading/live/trades/trade_record.h"
#include "morva/morva-blocks/blocks/trading/live/trading_system.h"
#include "morva/morva-blocks/blocks/trading/reads/trading_context.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

namespace {

using Refusal = std::optional<std::pair<std::string_view, ScriptId>>;

// What one player would hold after the trade. The bar is empty when the player has no readable
// inventory, which matters only if an item line has to move. `bar_changed` and `coins_before` let
// commit leave untouched values alone.
struct WorkingCopy {
    ScriptId player = 0;
    std::optional<InventoryState> bar;
    bool bar_changed = false;
    std::int64_t coins = 0;
    std::int64_t coins_before = 0;
    /// (id, balance, max) of each named currency either side names.
    std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> currencies;
};

// A kind text other than the three named here is read as an item, as entries_of does for offers.
TradeGoodKind kind_of(const OfferedEntry& line) {
    if (line.kind == "coins") return TradeGoodKind::Coins;
    if (line.kind == "pet") return TradeGoodKind::Pet;
    if (line.kind == "currency") return TradeGoodKind::Currency;
    return TradeGoodKind::Item;
}

// A missing wallet or named balance is taken as 0, and an unknown currency gets a maximum of 0, so
// no positive amount of it can be received.
WorkingCopy copy_of(const world::World& world, ScriptId player,
                    const std::vector<std::string>& currency_ids) {
    WorkingCopy copy;
    copy.player = player;
    copy.bar = read_inventory(world, player);
    copy.coins = copy.coins_before = wallet_balance(world, player).value_or(0);
    for (const std::string& id : currency_ids) {
        const auto def = find_currency(world, id);
        copy.currencies.emplace_back(id, named_balance(world, player, id).value_or(0),
                                     def ? def->max : 0);
    }
    return copy;
}

// Points into the copy, so writing through it changes the balance that commit later stores. It is
// null for an id that neither side offered.
std::int64_t* currency_in(WorkingCopy& copy, std::string_view id) {
    for (auto& [cid, balance, max] : copy.currencies) {
        if (cid == id) return &balance;
    }
    return nullptr;
}

std::int64_t currency_max(const WorkingCopy& copy, std::string_view id) {
    for (const auto& [cid, balance, max] : copy.currencies) {
        if (cid == id) return max;
    }
    return 0;
}

// The first coins line's count of a side.
std::int64_t coins_of(const std::vector<OfferedEntry>& lines) {
    for (const OfferedEntry& line : lines) {
        if (kind_of(line) == TradeGoodKind::Coins && line.id.empty()) return line.count;
    }
    return 0;
}

// Takes a side's offered goods out of its own copy, and false means the player cannot cover them.
// Lines are taken one after another, so two lines of 3 and 2 of the same item need 5 in the bar. A
// failure can leave the copy half changed, so the caller must drop it.
bool take_side(WorkingCopy& copy, const std::vector<OfferedEntry>& lines) {
    for (const OfferedEntry& line : lines) {
        if (kind_of(line) != TradeGoodKind::Item) continue;
        if (!copy.bar || !take_from_slots(*copy.bar, line.id, line.count)) return false;
        copy.bar_changed = true;
    }
    for (const OfferedEntry& line : lines) {
        if (kind_of(line) != TradeGoodKind::Currency) continue;
        std::int64_t* balance = currency_in(copy, line.id);
        const std::int64_t next = (balance ? *balance : 0) - line.count;
        if (!balance || next < 0 || next > currency_max(copy, line.id)) return false;
        *balance = next;
    }
    copy.coins -= coins_of(lines);
    return copy.coins >= 0;
}

// Adds the other side's goods to this copy after its own have left. An item line must fit in full:
// room for 4 of 5 is a failure. As in take_side, a copy that failed must not be committed.
bool put_side(const world::World& world, WorkingCopy& copy,
              const std::vector<OfferedEntry>& lines) {
    for (const OfferedEntry& line : lines) {
        if (kind_of(line) != TradeGoodKind::Item) continue;
        if (!copy.bar || add_to_slots(*copy.bar, line.id, line.count) < line.count) return false;
        copy.bar_changed = true;
    }
    for (const OfferedEntry& line : lines) {
        if (kind_of(line) != TradeGoodKind::Currency) continue;
        std::int64_t* balance = currency_in(copy, line.id);
        const std::int64_t next = (balance ? *balance : 0) + line.count;
        if (!balance || next < 0 || next > currency_max(copy, line.id)) return false;
        *balance = next;
    }
    // The wallet limit is checked only when coins come in, so a player already above it can still
    // make a trade that brings none.
    const std::int64_t coins = coins_of(lines);
    copy.coins += coins;
    return !(coins > 0 && copy.coins > wallet_max(world));
}

// Writes only what differs. A player who gives 10 of a currency and receives 10 ends with the same
// balance and gets no write, and the inventory event goes out only when the bar was really
// written.
void commit(world::World& world, const WorkingCopy& copy) {
    if (copy.bar_changed && copy.bar && write_inventory(world, copy.player, *copy.bar)) {
        emit_inventory_changed(world, copy.player);
    }
    if (copy.coins != copy.coins_before) (void)set_wallet_balance(world, copy.player, copy.coins);
    for (const auto& [id, balance, max] : copy.currencies) {
        const auto now = named_balance(world, copy.player, id);
        if (!now || *now != balance) (void)set_named_balance(world, copy.player, id, balance);
    }
}

// The readable pet ids of a side's pet lines, in line order.
std::vector<std::int64_t> pet_ids_of(const std::vector<OfferedEntry>& lines) {
    std::vector<std::int64_t> ids;
    for (const OfferedEntry& line : lines) {
        if (kind_of(line) != TradeGoodKind::Pet) continue;
        if (const auto id = parse_pet_id(line.id)) ids.push_back(*id);
    }
    return ids;
}

// Whether the player's collection has room for `more` pets beyond what it holds.
bool pet_room(const world::World& world, ScriptId player, std::size_t more) {
    const auto owned = static_cast<std::int64_t>(owned_pet_ids(world, player).size());
    // A collection holding more than the storage setting counts as having no room: a storage of 50
    // with 52 owned gives 0, not -2.
    const std::int64_t room = std::max<std::int64_t>(pets_settings(world).storage - owned, 0);
    return room >= static_cast<std::int64_t>(more);
}

}  // namespace

std::optional<std::pair<std::string_view, ScriptId>> settle_trade(
    world::World& world, ScriptId a, ScriptId b, const std::vector<OfferedEntry>& a_gives,
    const std::vector<OfferedEntry>& b_gives) {
    // Both players' saves must be ready before anything else is looked at, and nothing has been
    // changed if one is not.
    if (!saves_ready(world, a)) return std::pair{std::string_view("loading"), a};
    if (!saves_ready(world, b)) return std::pair{std::string_view("loading"), b};
    // Each line is judged again against its giver as things stand now, since what was allowed when
    // the line was offered may have changed.
    for (const auto& [who, lines] : {std::pair{a, &a_gives}, std::pair{b, &b_gives}}) {
        for (const OfferedEntry& line : *lines) {
            if (const auto reason = line_refusal(world, who, kind_of(line), line.id, line.count))
                return std::pair{*reason, who};
        }
    }
    const std::vector<std::int64_t> a_pets = pet_ids_of(a_gives), b_pets = pet_ids_of(b_gives);
    if (!a_pets.empty() || !b_pets.empty()) {
        if (!trade_friends(world, a, b)) return std::pair{std::string_view("pet_friends"), b};
        if (coins_of(a_gives) > 0 || coins_of(b_gives) > 0)
            return std::pair{std::string_view("pet_coins"), a};
        // Only the net gain needs room, because a player's own pets leave first. Giving 2 and
        // receiving 5 needs 3 free places, and an even swap needs none.
        if (a_pets.size() < b_pets.size() && !pet_room(world, a, b_pets.size() - a_pets.size()))
            return std::pair{std::string_view("pets_full"), a};
        if (b_pets.size() < a_pets.size() && !pet_room(world, b, a_pets.size() - b_pets.size()))
            return std::pair{std::string_view("pets_full"), b};
        // Ids are never reused: a collection whose ids run out takes no more pets.
        if (!pet_ids_left(world, a, b_pets.size()))
            return std::pair{std::string_view("pets_full"), a};
        // New ids are needed for every pet that arrives, so this asks for the full incoming count
        // and not the net gain.
        if (!pet_ids_left(world, b, a_pets.size()))
            return std::pair{std::string_view("pets_full"), b};
    }
    // Collects the currencies of both sides, each id once. Each copy needs them all, since
    // put_side fails for a currency the receiver's copy does not list.
    std::vector<std::string> currency_ids;
    for (const auto* lines : {&a_gives, &b_gives}) {
        for (const OfferedEntry& line : *lines) {
            if (kind_of(line) == TradeGoodKind::Currency &&
                std::ranges::find(currency_ids, line.id) == currency_ids.end())
                currency_ids.push_back(line.id);
        }
    }
    WorkingCopy first = copy_of(world, a, currency_ids);
    WorkingCopy second = copy_of(world, b, currency_ids);
    // Both sides give before either receives, so what leaves makes room for what arrives. With a
    // wallet limit of 100, a player with 90 coins who gives 30 and receives 40 passes through 60
    // to 100; receiving first would reach 130 and be refused.
    if (!take_side(first, a_gives)) return std::pair{std::string_view("missing"), a};
    if (!take_side(second, b_gives)) return std::pair{std::string_view("missing"), b};
    if (!put_side(world, first, b_gives)) return std::pair{std::string_view("full"), a};
    if (!put_side(world, second, a_gives)) return std::pair{std::string_view("full"), b};
    commit(world, first);
    commit(world, second);
    // Both sets are removed before either is given, because the room check counted only the net
    // gain: two full collections can swap one pet each only in this order.
    const std::vector<OwnedPet> from_a = remove_pets(world, a, a_pets);
    const std::vector<OwnedPet> from_b = remove_pets(world, b, b_pets);
    // Both collections were found to have the ids above, so neither give is refused.
    (void)give_pet(world, b, from_a);
    (void)give_pet(world, a, from_b);
    return std::nullopt;
}

}  // namespace morva::blocks
