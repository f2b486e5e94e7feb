// libFuzzer target: random answers to the menus of a running map event (text box, choice,
// shop, inn), handed to `event_menu_reply` on a world with the real inventory and currency.
// Invariants: nothing crashes; coins are never made (a shop pick costs exactly what the bag
// took times the price counted from 0, an inn at most its price, anything else nothing); an
// answer for another owner changes nothing; a shop pick never ends the shop; a choice resumes
// only on a close or an option shown, and runs that option's branch when it has one.

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-package/values/data_text.h"
#include "dravo/dravo-package/manifest.h"
#include "morva/morva-blocks/blocks/currency/live/wallet.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/kits/rpg/bind_adventure.h"
#include "morva/morva-kit-rpg/events/run/event_calls.h"
#include "morva/morva-kit-rpg/events/run/event_step.h"
#include "morva/morva-kit-rpg/events/run/page_start.h"
#include "morva/morva-kit-rpg/fuzz/rpg_fuzz_world.h"
#include "morva/morva-kit-rpg/menus/menu_replies.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-kit-rpg/world/tile_maps.h"
#include "morva/morva-kit-rpg/world/travel.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/command/command.h"
#include "morva/morva-world/fuzz/fuzz_values.h"
#include "morva/morva-world/items/items.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/tick/tick.h"

using namespace morva;
using world::fuzzing::Bytes;
namespace kr = morva::kit_rpg;
namespace reply = dravo::net::ui_reply;
using rpg::CommandKind;
using rpg::EventCommand;

namespace {

// A two-slot bag, so purchases often fill it; prices from free to beyond any wallet.
const char* const manifest_text = R"(name = "Shop"
engine_api = 1
tick_hz = 30
max_players = 8
[blocks.rpg]
version = "1"
[blocks.inventory]
version = "1"
[blocks.inventory.settings]
slots = 2
[[heroes]]
id = "fox"
hp = 20
mp = 4
[[items]]
id = "herb"
kind = "consumable"
price = 7
[[items]]
id = "charm"
kind = "accessory"
price = 0
[[items]]
id = "crown"
kind = "key"
price = 9999999
)";

// The map is 4 by 4, so the two coordinates drawn as next() % 4 for run_travel land inside it. It
// has no events of its own; the target builds each one itself.
const char* const town_map = R"({"size": [4, 4], "tileset_refs": ["images/t.png"], "events": []})";

// Order matters: the first three ids have item rows and are what the bag may be given, the first
// four may stock a shop, and "relic" has no row. The rest are for picks: "+1" and "01" both name
// option 1, while "-1", "+" and the twenty-digit text name none.
const char* const ids[] = {"herb", "charm", "crown", "relic", "yes", "no",
                           "next", "0",     "1",     "2",     "3",   "4",
                           "+1",   "-1",    "",      "+",     "01",  "99999999999999999999"};
constexpr std::size_t id_count = sizeof ids / sizeof ids[0];

EventCommand flag(std::string name) {
    EventCommand c;
    c.kind = CommandKind::SetFlag;
    c.name = std::move(name);
    return c;
}

// The menu command the event waits on: a text, a choice of 0 to 6 options (not every one with
// a branch), a shop of some of the ids, or an inn at a price up to beyond any wallet.
EventCommand random_menu(Bytes& in) {
    EventCommand c;
    switch (in.next() % 4) {
        case 0:
            c.kind = CommandKind::Text;
            break;
        case 1:
            c.kind = CommandKind::Choice;
            for (int n = in.next() % 7; n > 0; --n) c.options.push_back("o");
            // Branches are counted apart from options, so there may be fewer branches than
            // options, or more.
            for (int n = in.next() % 7; n > 0; --n) {
                std::string name = "b";
                // Names run b0, b1, b2 by position, so the branches differ and check can tell
                // which one was entered.
                name += std::to_string(c.branches.size());
                c.branches.push_back({flag(std::move(name))});
            }
            break;
        case 2:
            c.kind = CommandKind::Shop;
            // Up to three entries; an empty shop, repeated ids and the rowless "relic" can all
            // occur.
            for (int n = in.next() % 4; n > 0; --n) c.items.push_back(ids[in.next() % 4]);
            break;
        default:
            c.kind = CommandKind::Inn;
            c.price = in.next() % 4 == 0 ? static_cast<std::int64_t>(in.next32()) : in.next() % 50;
            break;
    }
    return c;
}

dravo::net::UiReply random_reply(Bytes& in) {
    // Seven in eight answers carry the kit's own owner. check compares the owner value itself, so
    // a random draw that happens to match is still judged as ours.
    const std::uint32_t owner =
        in.next() % 8 == 0 ? in.next32() : static_cast<std::uint32_t>(kr::kit_menu_owner);
    switch (in.next() % 6) {
        case 0:
            return reply::MenuClose{owner};
        case 1:
            return reply::KitReply{"rpg", world::fuzzing::random_values(in)};
        default: {
            // The small values sit on both sides of the 1 to 99 range that check clamps a shop
            // quantity to.
            static const std::uint32_t amounts[] = {
                0, 1, 2, 5, 99, 100, 150, std::numeric_limits<std::uint32_t>::max()};
            const std::uint32_t amount = in.next() % 2 ? amounts[in.next() % 8] : in.next32();
            return reply::MenuPick{owner, ids[in.next() % id_count], "", amount};
        }
    }
}

// The option a choice pick names: digits with an optional leading plus, no overflow.
std::optional<std::uint64_t> option_of(const std::string& id) {
    std::string_view text = id;
    // Just one plus is dropped, so "+" alone becomes empty and is refused on the next line.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // Nineteen digits reach at most 9999999999999999999, which fits in 64 bits, so the sum below
    // can't wrap. Leading zeros count towards the length.
    if (text.empty() || text.size() > 19) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return n;
}

// Points at the entry in the running map itself, so a caller that needs the state from before a
// reply must copy it. Null when the player has no running event.
const kr::RunningEvent* running_of(const world::World& w, world::ScriptId player) {
    const kr::KitPlayerState* state = kr::kit_state(w);
    if (!state) return nullptr;
    const auto it = state->running.find(player);
    return it == state->running.end() ? nullptr : &it->second;
}

bool waits_for_menu(const kr::RunningEvent* event) {
    return event && std::holds_alternative<kr::event_wait::MenuAnswer>(event->wait);
}

// Repeats the prices in manifest_text and must change with them. "charm" is free, and ids without
// a row also count as 0.
std::int64_t price_of(std::string_view item) {
    if (item == "herb") return 7;
    if (item == "crown") return 9999999;
    return 0;
}

// Checks one answer against the state before it.
void check(const world::World& w, world::ScriptId player, const kr::RunningEvent& before,
           const dravo::net::UiReply& answer, std::int64_t coins_before, std::int64_t coins_after,
           std::int64_t bought) {
    if (coins_after > coins_before) std::abort();  // coins are never made
    // Even an answer that resumes the event must leave its entry in the running map.
    const kr::RunningEvent* after = running_of(w, player);
    if (!after) std::abort();
    const auto* pick = std::get_if<reply::MenuPick>(&answer);
    const auto* close = std::get_if<reply::MenuClose>(&answer);
    const auto owner_bits = static_cast<std::uint32_t>(kr::kit_menu_owner);
    // A KitReply is neither a pick nor a close, so it counts as not ours and must change nothing.
    const bool ours = (pick && pick->menu == owner_bits) || (close && close->menu == owner_bits);
    const EventCommand& awaited = *before.cursor.waiting;
    if (!ours) {
        if (!(*after == before) || coins_after != coins_before || bought != 0) std::abort();
        return;
    }
    const bool resumed = !waits_for_menu(after);
    // The wait and the cursor's waiting command must be cleared together.
    if (resumed && after->cursor.waiting) std::abort();
    // Closing resumes any of the four menus at the same frame depth: no branch is entered and
    // nothing is paid or bought.
    if (close) {
        if (!resumed || coins_after != coins_before || bought != 0) std::abort();
        if (after->cursor.frames.size() != before.cursor.frames.size()) std::abort();
        return;
    }
    switch (awaited.kind) {
        case CommandKind::Text:
            if (!resumed) std::abort();
            break;
        case CommandKind::Choice: {
            const auto option = option_of(pick->id);
            // At most four options are shown. With six options, "3" resumes the event, while "4"
            // must leave it exactly as it was.
            const std::size_t shown = std::min<std::size_t>(awaited.options.size(), 4);
            const bool in_range = option && *option < shown;
            if (resumed != in_range) std::abort();
            if (!resumed) {
                if (!(*after == before)) std::abort();
                break;
            }
            // An option without a branch still resumes, but adds no frame. With four options and
            // two branches, "3" adds none and "1" pushes the commands of b1 as the last frame.
            const bool branch = *option < awaited.branches.size();
            if (after->cursor.frames.size() != before.cursor.frames.size() + (branch ? 1 : 0)) {
                std::abort();
            }
            if (branch && after->cursor.frames.back().commands != awaited.branches[*option]) {
                std::abort();
            }
            break;
        }
        case CommandKind::Shop: {
            if (resumed) std::abort();  // only a close ends a shop
            // "relic" may be in the stock list, but it has no item row, so none of it may be
            // bought.
            const bool listed = std::find(awaited.items.begin(), awaited.items.end(), pick->id) !=
                                    awaited.items.end() &&
                                pick->id != "relic";
            // Quantity 0 counts as 1 and 150 as 99. This is only an upper bound: a full bag or a
            // thin wallet may cut the purchase down to nothing.
            const std::int64_t most = std::clamp<std::uint32_t>(pick->quantity, 1, 99);
            if (bought < 0 || bought > (listed ? most : 0)) std::abort();
            // Payment follows what the bag took, not what was asked: three herbs taken from a pick
            // of five cost 21.
            if (coins_before - coins_after != bought * price_of(pick->id)) std::abort();
            break;
        }
        case CommandKind::Inn:
            if (!resumed || bought != 0) std::abort();
            // No charge is accepted for any pick, even "yes"; once coins do move, the pick must be
            // "yes" and the sum the whole price.
            if (coins_before != coins_after &&
                (pick->id != "yes" || coins_before - coins_after != awaited.price)) {
                std::abort();
            }
            break;
        default:
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in{data, size};
    // One world for the whole run (building one is slow): each input is one new player's visit.
    static world::World w = kr::fuzzing::rpg_fuzz_world(manifest_text, {{"town", town_map}});
    static const kr::AdventureCalls calls = blocks::rpg_adventure_calls();
    // The pair's first part is used to travel and leave, the second keys the kit's state, wallet
    // and bag.
    auto joined = world::join_player_entity(w, "ann");
    if (!joined) std::abort();
    const world::ScriptId player = joined->second;
    (void)world::step_world(w);  // a bag and a wallet
    if (kr::run_travel(w, joined->first, "town", in.next() % 4, in.next() % 4, 0)) std::abort();
    (void)blocks::set_wallet_balance(w, player, in.next() % 2 ? in.next() * 3 : in.next32() % 2000);
    // Up to two gifts fill part of the bag before any shop opens. An amount may be 0 and the
    // result is ignored, since a refused gift is a valid start too.
    for (int n = in.next() % 3; n > 0; --n) {
        const schema::Value args[] = {schema::Value::entity(player),
                                      schema::Value::string(ids[in.next() % 3]),
                                      schema::Value::integer(in.next() * 4)};
        (void)world::call_block_function(w, "inventory", "give", args);
    }
    // One visit in eight goes on without a wallet. The balance then falls back to 0 before and
    // after, so check lets no priced item be bought.
    if (in.next() % 8 == 0) {
        const auto wallet = world::component_by_name(w.registry, "Wallet");
        if (wallet) (void)world::apply_world_op(w, world::op::RemoveComponent{player, *wallet});
    }
    for (int round = 0; round < 8 && !in.empty(); ++round) {
        // The flag after the menu gives the event a command left to run once the menu is answered.
        kr::RunningEvent event =
            kr::new_running_event("town", "keeper", 0, {random_menu(in), flag("after")}, false);
        // The step must stop at the menu before the event is stored, as event_menu_reply is to
        // find it waiting. Storing it replaces the event of the round before.
        if (!kr::run_event_step(w, player, event)) std::abort();
        if (!waits_for_menu(&event)) std::abort();
        kr::kit_state_mut(w).running[player] = std::move(event);
        for (int turn = 0; turn < 12 && !in.empty(); ++turn) {
            // A copy, because the reply may change the stored event and check compares the two.
            // The entry exists: it was stored above, and check aborts if a reply removes it.
            const kr::RunningEvent before = *running_of(w, player);
            if (!waits_for_menu(&before)) break;
            const dravo::net::UiReply answer = random_reply(in);
            // A shop pick is measured by the item it names; other answers watch "herb", whose
            // count must not move.
            const std::string item = before.cursor.waiting->kind == CommandKind::Shop &&
                                             std::holds_alternative<reply::MenuPick>(answer)
                                         ? std::get<reply::MenuPick>(answer).id
                                         : "herb";
            const std::int64_t coins = blocks::wallet_balance(w, player).value_or(0);
            const std::int64_t held = kr::inventory_count(w, player, item);
            kr::event_menu_reply(w, player, answer, calls);
            const std::int64_t coins_after = blocks::wallet_balance(w, player).value_or(0);
            // The bag may already hold the item from gifts or earlier picks, so only the
            // difference counts as bought.
            check(w, player, before, answer, coins, coins_after,
                  kr::inventory_count(w, player, item) - held);
        }
        // The world outlives this input, so messages left in ui would pile up from run to run.
        kr::kit_state_mut(w).ui.clear();
    }
    world::leave_player(w, joined->first);
    // Leaving must also drop the running event, even one still waiting on its menu.
    if (running_of(w, player)) std::abort();
    kr::kit_state_mut(w).ui.clear();
    return 0;
}
