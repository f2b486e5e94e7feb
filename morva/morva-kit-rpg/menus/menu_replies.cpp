#include "morva/morva-kit-rpg/menus/menu_replies.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <variant>

#include "lib/base/number_text.h"
#include "morva/morva-kit-rpg/adventure/adventure_calls.h"
#include "morva/morva-kit-rpg/battles/battle_calls.h"
#include "morva/morva-kit-rpg/database/rpg_database.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-rpg/database/numbers.h"
#include "morva/morva-rpg/party/party.h"

namespace morva::kit_rpg {
namespace {

namespace reply = dravo::net::ui_reply;
using rpg::CommandKind;
using rpg::RunAnswer;

constexpr auto owner_bits = static_cast<std::uint32_t>(kit_menu_owner);

// Choices show at most this many options.
constexpr std::size_t most_options = 4;

// The command the player's running event waits on for a kit menu's answer; none otherwise.
// A copy: the block calls a purchase makes may reach the state again.
std::optional<rpg::EventCommand> awaited_command(const world::World& world, ScriptId player) {
    const KitPlayerState* state = kit_state(world);
    if (!state) return std::nullopt;
    const auto it = state->running.find(player);
    if (it == state->running.end() || !it->second.cursor.waiting) return std::nullopt;
    const auto* wait = std::get_if<event_wait::MenuAnswer>(&it->second.wait);
    if (!wait || wait->owner != kit_menu_owner) return std::nullopt;
    return *it->second.cursor.waiting;
}

// Ends the menu wait: the run goes on with the answer on the runner's next tick. The open
// menu stays in `dialog` until the event step replaces or closes it.
void resume(world::World& world, ScriptId player, RunAnswer answer) {
    if (!awaited_command(world, player)) return;
    RunningEvent& event = kit_state_mut(world).running.at(player);
    rpg::resume_waiting_event(event.cursor, answer);
    event.wait = event_wait::None{};
}

// One pick on an open shop: a single purchase of up to 99 of one listed item.
void buy(world::World& world, ScriptId player, const rpg::EventCommand& shop,
         const reply::MenuPick& pick, const AdventureCalls& calls) {
    if (std::find(shop.items.begin(), shop.items.end(), pick.id) == shop.items.end()) return;
    const auto db = rpg_database(world);
    const rpg::ItemRow* row = db ? rpg::item_row(*db, pick.id) : nullptr;
    if (!row) return;
    const std::int64_t quantity = std::clamp<std::uint32_t>(pick.quantity, 1, most_bought);
    const std::int64_t price = std::max<std::int64_t>(row->price, 0);
    // Saturated: a cost beyond every wallet is refused like any other the player cannot pay.
    const std::int64_t cost = rpg::mul_saturated(price, quantity);
    if (!calls.spend_coins || !calls.spend_coins(world, player, cost)) {
        queue_toast(world, player, std::string(not_enough_coins));
        return;
    }
    const std::int64_t given =
        std::clamp<std::int64_t>(give_battle_item(world, player, pick.id, quantity), 0, quantity);
    if (given < quantity) {
        const std::int64_t balance = calls.coins ? calls.coins(world, player).value_or(0) : 0;
        const std::int64_t payback = rpg::mul_saturated(quantity - given, price);
        if (calls.set_coins) calls.set_coins(world, player, rpg::add_saturated(balance, payback));
        queue_toast(world, player, std::string(bag_full));
    }
    // Pages may depend on the bag: the runner refreshes the player's event copies.
    kit_state_mut(world).records[player].changed = true;
}

void answer_pick(world::World& world, ScriptId player, const rpg::EventCommand& awaited,
                 const reply::MenuPick& pick, const AdventureCalls& calls) {
    switch (awaited.kind) {
        case CommandKind::Text:
            resume(world, player, {RunAnswer::Kind::Continue, 0});
            return;
        case CommandKind::Choice: {
            const std::size_t shown = std::min(awaited.options.size(), most_options);
            const auto option =
                base::parse_unsigned_text(pick.id, std::numeric_limits<std::uint64_t>::max());
            if (!option || *option >= shown) return;
            resume(world, player, {RunAnswer::Kind::Picked, static_cast<std::uint32_t>(*option)});
            return;
        }
        case CommandKind::Inn:
            if (pick.id == "yes") inn_rest(world, player, awaited.price, calls);
            resume(world, player, {RunAnswer::Kind::Continue, 0});
            return;
        case CommandKind::Shop:
            buy(world, player, awaited, pick, calls);
            return;
        default:
            return;
    }
}

}  // namespace

bool kit_menu_answer(const dravo::net::UiReply& answer) {
    if (const auto* pick = std::get_if<reply::MenuPick>(&answer)) return pick->menu == owner_bits;
    if (const auto* close = std::get_if<reply::MenuClose>(&answer)) return close->menu == owner_bits;
    return false;
}

void event_menu_reply(world::World& world, ScriptId player, const dravo::net::UiReply& answer,
                      const AdventureCalls& calls) {
    if (!kit_menu_answer(answer)) return;
    const auto awaited = awaited_command(world, player);
    if (!awaited) return;
    const auto* pick = std::get_if<reply::MenuPick>(&answer);
    if (!pick) {
        // A choice runs no branch, a shop or an inn ends, a text box reads on.
        resume(world, player, {RunAnswer::Kind::Continue, 0});
        return;
    }
    answer_pick(world, player, *awaited, *pick, calls);
}

void inn_rest(world::World& world, ScriptId player, std::int64_t price,
              const AdventureCalls& calls) {
    if (!calls.spend_coins || !calls.spend_coins(world, player, std::max<std::int64_t>(price, 0))) {
        queue_toast(world, player, std::string(not_enough_coins));
        return;
    }
    static const rpg::RpgDatabase no_tables;
    const auto db = rpg_database(world);
    rpg::Party party = party_of(world, player, db ? *db : no_tables);
    rpg::refresh_party_stats(party, db ? *db : no_tables);
    const auto tile = player_map_tile(world, player);
    KitPlayerState& state = kit_state_mut(world);
    state.parties[player] = std::move(party);
    AdventureRecord& record = state.records[player];
    record.inn =
        tile ? std::optional<MapPlace>(MapPlace{tile->map, tile->x, tile->y}) : std::nullopt;
    record.changed = true;
}

void queue_toast(world::World& world, ScriptId player, std::string text) {
    kit_state_mut(world).ui.emplace_back(player, dravo::net::ui::kind::Toast{std::move(text), ""});
}

}  // namespace morva::kit_rpg
