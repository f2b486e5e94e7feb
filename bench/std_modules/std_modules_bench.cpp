// The heaviest handlers of the built-in engine-UI modules, each in a room built the way a game
// builds it (the real script host, its CPU clock and 5 ms budget a script and tick): the trade
// window pair after an offer change with two full 12-slot bags and eight lines offered on each
// side, the `trade` action's player list in a room of sixteen, the gift picker over a full bag,
// the crafting menu of a full recipe table (of two inputs a recipe, and of eight) when it opens,
// first in a new room and again, for eight players at once in a new room, and under twelve
// changes of the bag in one tick, and the quest
// log of a full quest table at once. One
// iteration is one trigger and the ticks its handlers run in; its time is the CPU the module's
// script used in the busiest of those ticks (manual time), `budget_pct` that time against the
// budget.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "bench/game_room.h"
#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/tick.h"
#include "dravo/dravo-package/manifest.h"
#include "dravo/dravo-package/values/data_text.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace {

using namespace dravo::game;
using morva::schema::Value;
using morva::world::JoinedPlayer;

constexpr double k_budget_ms = 5.0;

[[noreturn]] void fail(const std::string& why) { bench::fail("bench_std_modules", why); }

GameHost room(const std::string& manifest) {
    return bench::game_room("bench_std_modules", manifest);
}

const std::string k_head =
    "name = \"bench\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\n"
    "[blocks.inventory]\nversion = \"1\"\n[blocks.inventory.settings]\nslots = 12\n";

// The texts are formatted, not joined with a literal before a temporary string: GCC 12 warns at
// -O3 of an overlapping copy inside that string's insert, which cannot happen.
std::string thing(int k) { return fmt::format("thing{}", k); }

std::string things(int n) {
    std::string text;
    for (int k = 1; k <= n; ++k) text += fmt::format("[[items]]\nid = \"{}\"\n", thing(k));
    return text;
}

void call(GameHost& host, const char* block, const char* fn, morva::schema::ValueList args) {
    auto answer = morva::world::call_block_function(host.world, block, fn, args);
    if (!answer) fail(std::string(block) + "." + fn + ": " + answer.error());
}

// A bag of twelve different things, five of each.
void fill_bag(GameHost& host, const JoinedPlayer& player) {
    auto bar = morva::blocks::empty_bar(12);
    for (std::size_t k = 0; k < 12; ++k) {
        bar.items[k] = thing(static_cast<int>(k) + 1);
        bar.counts[k] = 5;
    }
    if (!morva::blocks::write_inventory(host.world, player.second, bar)) fail("no bag");
}

// The first script error of the running benchmark: it ends the benchmark with that error.
std::string g_script_error;

// One tick; the CPU the script named `script` used in it (ms). A script error fails the bench.
double tick_cpu_ms(GameHost& host, std::string_view script, TickOutput* out = nullptr) {
    TickOutput tick = host_tick(host);
    if (!tick.script_errors.empty() && g_script_error.empty()) {
        g_script_error = tick.script_errors.front().message;
    }
    double ms = 0;
    for (const auto& loaded : host.scripts.scripts) {
        if (loaded.name == script) {
            ms = std::chrono::duration<double, std::milli>(loaded.cpu_used).count();
        }
    }
    if (out) *out = std::move(tick);
    return ms;
}

// The busiest of `ticks` ticks for the script, as the iteration's time.
double busiest(GameHost& host, std::string_view script, int ticks) {
    double most = 0;
    for (int i = 0; i < ticks; ++i) most = std::max(most, tick_cpu_ms(host, script));
    return most;
}

// Sets the iteration's time and adds it to `total` (ms); false, with the benchmark ended by
// the error, after a script error.
bool report(benchmark::State& state, double ms, double& total) {
    state.SetIterationTime(ms / 1000.0);
    total += ms;
    if (g_script_error.empty()) return true;
    state.SkipWithError(g_script_error.c_str());
    g_script_error.clear();
    return false;
}

// The mean iteration's share of the budget, once the iterations are done.
void report_share(benchmark::State& state, double total) {
    state.counters["budget_pct"] =
        benchmark::Counter(100.0 * total / k_budget_ms, benchmark::Counter::kAvgIterations);
}

void hold(GameHost& host, const JoinedPlayer& player, const char* action) {
    morva::world::ControlInput input;
    if (action) {
        set_player_key_names(host, player.first, {action});
        input.held_actions = 1;
    }
    set_player_input(host, player.first, input);
}

// Ticks until a menu opens for the player (at most `ticks`): its id, and the busiest tick's CPU
// of the script in `most`.
std::optional<std::uint32_t> menu_within(GameHost& host, morva::world::PlayerKey player,
                                         std::string_view script, int ticks, double& most) {
    for (int i = 0; i < ticks; ++i) {
        TickOutput out;
        most = std::max(most, tick_cpu_ms(host, script, &out));
        std::optional<std::uint32_t> menu;
        for (const auto& [to, message] : out.ui) {
            if (const auto* open = std::get_if<dravo::net::ui::kind::Open>(&message)) {
                if (to == player) menu = open->menu.menu;
            }
        }
        if (menu) return menu;
    }
    return std::nullopt;
}

// The player's action held for a tick, then let go: the menu it opened within three ticks.
std::optional<std::uint32_t> act(GameHost& host, const JoinedPlayer& player, const char* action,
                                 double& most) {
    hold(host, player, action);
    auto menu = menu_within(host, player.first, "@std/trading", 1, most);
    hold(host, player, nullptr);
    if (!menu) menu = menu_within(host, player.first, "@std/trading", 2, most);
    return menu;
}

const std::string k_trading =
    k_head +
    "[blocks.currency]\nversion = \"1\"\n[blocks.trading]\nversion = \"1\"\n"
    "[blocks.trading.settings]\nmin_minutes = 0\n" +
    things(12);

// Two players trading, each with a full bag and eight lines offered.
struct TradeRoom {
    GameHost host = room(k_trading);
    JoinedPlayer ann, bo;
    TradeRoom() {
        ann = *join_player(host, {"Ann", ""});
        bo = *join_player(host, {"Bo", ""});
        fill_bag(host, ann);
        fill_bag(host, bo);
        call(host, "trading", "request", {Value::entity(ann.second), Value::entity(bo.second)});
        call(host, "trading", "accept", {Value::entity(bo.second), Value::entity(ann.second)});
        for (const auto* player : {&ann, &bo}) {
            for (int k = 1; k <= 8; ++k) {
                call(host, "trading", "offer",
                     {Value::entity(player->second), Value::string(thing(k)), Value::integer(2)});
            }
        }
        (void)busiest(host, "@std/trading", 10);
    }
};

// An offer change redraws both windows: the busiest tick of the next two.
void BM_TradeWindowsAfterAnOffer(benchmark::State& state) {
    TradeRoom t;
    std::int64_t count = 2;
    double total = 0;
    for (auto _ : state) {
        count = count == 2 ? 3 : 2;
        call(t.host, "trading", "offer",
             {Value::entity(t.ann.second), Value::string(thing(1)), Value::integer(count)});
        if (!report(state, busiest(t.host, "@std/trading", 2), total)) break;
    }
    report_share(state, total);
}
BENCHMARK(BM_TradeWindowsAfterAnOffer)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The `trade` action in a room of sixteen: the list of the fifteen others.
void BM_TradePlayerListOfFifteen(benchmark::State& state) {
    GameHost host = room(k_trading);
    std::vector<JoinedPlayer> players;
    for (int i = 0; i < 16; ++i) players.push_back(*join_player(host, {fmt::format("p{}", i), ""}));
    (void)busiest(host, "@std/trading", 3);
    double total = 0;
    for (auto _ : state) {
        double most = 0;
        const auto list = act(host, players[0], "trade", most);
        if (!list) fail("no player list");
        handle_ui_reply(host, players[0].first,
                        dravo::net::UiReply{dravo::net::ui_reply::MenuClose{*list}});
        if (!report(state, most, total)) break;
    }
    report_share(state, total);
}
BENCHMARK(BM_TradePlayerListOfFifteen)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The gift picker over a full bag, opened from the list through the choice.
void BM_GiftPickerOfAFullBag(benchmark::State& state) {
    GameHost host = room(k_trading);
    const JoinedPlayer ann = *join_player(host, {"Ann", ""});
    const JoinedPlayer bo = *join_player(host, {"Bo", ""});
    fill_bag(host, ann);
    (void)busiest(host, "@std/trading", 3);
    const std::string bo_row = fmt::format("p{}", bo.second);
    auto pick = [&](std::uint32_t menu, const std::string& id) {
        handle_ui_reply(host, ann.first,
                        dravo::net::UiReply{dravo::net::ui_reply::MenuPick{menu, id, "", 0}});
    };
    double total = 0;
    for (auto _ : state) {
        double before = 0, most = 0;
        const auto list = act(host, ann, "trade", before);
        if (!list) fail("no player list");
        pick(*list, bo_row);
        const auto choice = menu_within(host, ann.first, "@std/trading", 3, before);
        if (!choice) fail("no choice");
        pick(*choice, "gift");
        const auto picker = menu_within(host, ann.first, "@std/trading", 3, most);
        if (!picker) fail("no gift picker");
        handle_ui_reply(host, ann.first,
                        dravo::net::UiReply{dravo::net::ui_reply::MenuClose{*picker}});
        // A second for the player's menu picks to come back.
        (void)busiest(host, "@std/trading", 30);
        if (!report(state, most, total)) break;
    }
    report_share(state, total);
}
BENCHMARK(BM_GiftPickerOfAFullBag)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A full recipe table (200 recipes) over twelve things, each recipe of `inputs` inputs: two
// (two of one thing, one of another), or up to eight, each its own thing, one or two of it.
std::string full_recipe_table(int inputs) {
    std::string manifest = k_head + "[blocks.crafting]\nversion = \"1\"\n";
    manifest += things(12);
    for (int k = 1; k <= 200; ++k) {
        manifest += fmt::format("[[recipes]]\nid = \"r{}\"\ninputs = [", k);
        if (inputs == 2) {
            manifest += fmt::format("\"{}:2\", \"{}\"", thing(k % 12 + 1), thing((k + 5) % 12 + 1));
        } else {
            for (int j = 0; j < inputs; ++j) {
                manifest += fmt::format("{}\"{}:{}\"", j > 0 ? ", " : "", thing((k + j) % 12 + 1),
                                        j % 2 + 1);
            }
        }
        manifest += fmt::format("]\noutput = \"{}\"\n", thing((k + 3) % 12 + 1));
    }
    return manifest;
}

// The crafting menu of a full recipe table (200 recipes of `range(0)` inputs), opened again
// and again from a full bag.
void BM_CraftingMenuOfAFullTable(benchmark::State& state) {
    GameHost host = room(full_recipe_table(static_cast<int>(state.range(0))));
    const JoinedPlayer ann = *join_player(host, {"Ann", ""});
    fill_bag(host, ann);
    (void)busiest(host, "@std/crafting", 3);
    double total = 0;
    for (auto _ : state) {
        call(host, "crafting", "open", {Value::entity(ann.second)});
        if (!report(state, busiest(host, "@std/crafting", 2), total)) break;
    }
    report_share(state, total);
}
BENCHMARK(BM_CraftingMenuOfAFullTable)
    ->Arg(2)
    ->Arg(8)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The room's first opens of the menu of 200 recipes of eight inputs each, by `count` players in
// a new room, each with a full bag, all in one tick: the module's CPU in that tick (the budget is
// one for all of them).
void first_opens_in_a_new_room(benchmark::State& state, int count) {
    const std::string manifest = full_recipe_table(8);
    double total = 0;
    for (auto _ : state) {
        GameHost host = room(manifest);
        std::vector<JoinedPlayer> players;
        for (int i = 0; i < count; ++i) {
            players.push_back(*join_player(host, {fmt::format("p{}", i), ""}));
            fill_bag(host, players.back());
        }
        (void)busiest(host, "@std/crafting", 3);
        for (const auto& player : players) {
            call(host, "crafting", "open", {Value::entity(player.second)});
        }
        if (!report(state, busiest(host, "@std/crafting", 2), total)) break;
    }
    report_share(state, total);
}

void BM_CraftingMenuFirstOpenOfTheLargestTable(benchmark::State& state) {
    first_opens_in_a_new_room(state, 1);
}
BENCHMARK(BM_CraftingMenuFirstOpenOfTheLargestTable)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

void BM_CraftingMenuEightAtOnceFirstInANewRoom(benchmark::State& state) {
    first_opens_in_a_new_room(state, 8);
}
BENCHMARK(BM_CraftingMenuEightAtOnceFirstInANewRoom)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The open menu of a full recipe table (200 recipes of `range(0)` inputs) while twelve changes
// land in one tick (a loot drop, a trade): one of each of the twelve things given, the next
// iteration taken back. The busiest tick of the next two, in which the burst's changes draw
// the menu.
void BM_CraftingMenuAfterTwelveChangesInATick(benchmark::State& state) {
    GameHost host = room(full_recipe_table(static_cast<int>(state.range(0))));
    const JoinedPlayer ann = *join_player(host, {"Ann", ""});
    fill_bag(host, ann);
    call(host, "crafting", "open", {Value::entity(ann.second)});
    (void)busiest(host, "@std/crafting", 3);
    bool give = true;
    double total = 0;
    for (auto _ : state) {
        for (int k = 1; k <= 12; ++k) {
            call(host, "inventory", give ? "give" : "take",
                 {Value::entity(ann.second), Value::string(thing(k)), Value::integer(1)});
        }
        give = !give;
        if (!report(state, busiest(host, "@std/crafting", 2), total)) break;
    }
    report_share(state, total);
}
BENCHMARK(BM_CraftingMenuAfterTwelveChangesInATick)
    ->Arg(2)
    ->Arg(8)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The quest log with every quest of a full table (256 quests, a step each) active at once.
void BM_QuestLogOfAFullTable(benchmark::State& state) {
    std::string manifest =
        k_head + "[blocks.save]\nversion = \"1\"\n[blocks.quests]\nversion = \"1\"\n";
    for (int k = 1; k <= 256; ++k) {
        const std::string id = fmt::format("q{}", k);
        manifest += "[[quests]]\nid = \"" + id + "\"\nname = \"Quest " + std::to_string(k) +
                    "\"\n[[quest_steps]]\nquest = \"" + id +
                    "\"\ntext = \"Collect the things\"\ncounter = \"things\"\ngoal = 5\n";
    }
    GameHost host = room(manifest);
    const JoinedPlayer ann = *join_player(host, {"Ann", ""});
    for (int k = 1; k <= 256; ++k) {
        call(host, "quests", "start",
             {Value::entity(ann.second), Value::string(fmt::format("q{}", k))});
    }
    (void)busiest(host, "@std/quests", 3);
    double total = 0;
    for (auto _ : state) {
        call(host, "quests", "openLog", {Value::entity(ann.second)});
        if (!report(state, busiest(host, "@std/quests", 2), total)) break;
    }
    report_share(state, total);
}
BENCHMARK(BM_QuestLogOfAFullTable)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
