// A game's own server script making the heaviest calls a script makes of the UI and the blocks,
// in a room built the way a game builds it (the real script host, its thread's CPU clock and
// 5 ms budget a script and tick): `Ui.open` of the largest menus the menu check takes (a
// crafting menu of 200 recipes of eight ingredients, a shop of 200 items, a list of 200 rows of
// four cells under four columns and four tabs, an inventory of 200 items with two actions
// each), the menu table kept from open to open, made anew before each open, or frozen all the
// way down (its first open in a new room and the later ones; the later ones also in a room
// without a heap lane); and `Quests.start` and `Quests.complete` over a player's log of 230
// quests. One iteration is one call, one a tick; its time is the script's own `os.clock` around
// the call (manual time), `budget_pct` that time against the budget, `worst_us` the slowest call
// and `over_1ms` how many took over 1 ms. A script error fails the bench.

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/game_room.h"
#include "dravo/dravo-game/tick.h"
#include "lib/luau/runtime/heap_lane.h"
#include "morva/morva-blocks/blocks/save/live/player_saves.h"

namespace {

using namespace dravo::game;

constexpr double k_budget_ms = 5.0;

[[noreturn]] void fail(const std::string& why) { bench::fail("bench_script_calls", why); }

// The room's state lies in the lane of the running thread, as a served room's does; with
// `no_lane`, where the system places it (a room whose lane another thread holds), each of its
// small blocks the C library's.
GameHost room(const std::string& manifest, const std::string& script, bool no_lane = false) {
    thread_local const auto lane = luau::HeapLane::take(0);
    if (!lane) fail(lane.error().to_string());
    return bench::game_room("bench_script_calls", manifest,
                            {{dravo::package::Side::Server, "main", script}},
                            no_lane ? nullptr : &*lane);
}

const std::string k_head = "name = \"bench\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\n";

// Twelve item definitions, as a game's [[items]].
std::string items() {
    std::string text;
    for (int k = 1; k <= 12; ++k) {
        text +=
            fmt::format("[[items]]\nid = \"thing{0}\"\nname = \"Thing {0}\"\nicon = \"gem\"\n", k);
    }
    return text;
}

// The script's menus: `make()` builds the menu table of `kind` afresh.
const std::string k_menus = R"(
local function thing(k) return "thing" .. (k % 12 + 1) end
local makers = {
    crafting = function()
        local recipes = {}
        for r = 1, 200 do
            local ingredients = {}
            for j = 1, 8 do
                ingredients[j] = { item = thing(r + j), count = j % 2 + 1, have = 3 }
            end
            recipes[r] = { id = "r" .. r, output = { item = thing(r + 3), count = 1 },
                           ingredients = ingredients, max = 10 }
        end
        return { kind = "crafting", title = "Workbench", recipes = recipes }
    end,
    shop = function()
        local goods = {}
        for i = 1, 200 do
            goods[i] = { id = "g" .. i, name = "Good " .. i, icon = "gem", price = i * 3,
                         description = "A good of the shop", rarity = i % 5, max = 5 }
        end
        local odds = {}
        for i = 1, 64 do odds[i] = { name = "Odd " .. i, icon = "gem", chance = 1.5 } end
        return { kind = "shop", title = "Shop", currency = "coins", stack = true,
                 items = goods, odds = odds }
    end,
    list = function()
        local rows = {}
        for i = 1, 200 do
            rows[i] = { id = "row" .. i, icon = "gem",
                        cells = { "Player " .. i, tostring(i * 10), "Lv " .. i, "ok" },
                        pickable = true }
        end
        local tabs = {}
        for i = 1, 4 do tabs[i] = { id = "tab" .. i, label = "Tab " .. i } end
        return { kind = "list", title = "Scores", columns = { "Name", "Score", "Level", "State" },
                 rows = rows, tabs = tabs, pinned = { cells = { "You", "0", "Lv 1", "ok" } } }
    end,
    inventory = function()
        local goods = {}
        for i = 1, 200 do
            goods[i] = { id = "slot" .. i, name = "Thing " .. i, icon = "gem", count = i,
                         description = "A thing of the bag", badge = "new", rarity = i % 5,
                         actions = { "use", { id = "drop", label = "Drop it" } } }
        end
        return { kind = "inventory", title = "Bag", items = goods, actions = { "use" } }
    end,
}
-- Every table of `t`, itself last, into `out`.
local function gather(t, out)
    for _, v in t do
        if type(v) == "table" then gather(v, out) end
    end
    table.insert(out, t)
    return out
end
)";

// The script: `MODE` is "kept" (one table, opened again and again), "fresh" (a new table made
// before each open, outside the clock) or "frozen" (one table made at load and frozen all the way
// down over the first ticks).
std::string menu_script(const std::string& kind, const std::string& mode) {
    return k_menus + fmt::format("local KIND, MODE = \"{}\", \"{}\"\n", kind, mode) + R"(
local menu = makers[KIND]()
-- Frozen over the first ticks, 100 tables a tick, so that each tick keeps within the budget.
local unfrozen = if MODE == "frozen" then gather(menu, {}) else {}
local open = nil
task.every(0, function()
    if #unfrozen > 0 then
        for _ = 1, math.min(100, #unfrozen) do table.freeze(table.remove(unfrozen)) end
        return
    end
    local p = Players.all()[1]
    if p == nil then return end
    if open then Ui.close(p, open) end
    if MODE == "fresh" then menu = makers[KIND]() end
    local start = os.clock()
    open = Ui.open(p, menu)
    log(string.format("took %.1f", (os.clock() - start) * 1e6))
end)
)";
}

// The microseconds of the call the script logged this tick; a script error fails the bench.
double logged_us(GameHost& host) {
    TickOutput tick = host_tick(host);
    if (!tick.script_errors.empty()) fail(tick.script_errors.front().message);
    for (const auto& line : tick.lines) {
        const auto at = line.find("took ");
        if (at != std::string::npos) return std::stod(line.substr(at + 5));
    }
    return -1;
}

// The calls' times: their total, the worst and how many took over 1 ms.
struct CallTimes {
    double total_us = 0;
    double worst_us = 0;
    double over_1ms = 0;
    void add(double us) {
        total_us += us;
        worst_us = std::max(worst_us, us);
        if (us > 1000) ++over_1ms;
    }
};

void report_share(benchmark::State& state, const CallTimes& times) {
    state.counters["budget_pct"] = benchmark::Counter(100.0 * times.total_us / 1000.0 / k_budget_ms,
                                                      benchmark::Counter::kAvgIterations);
    state.counters["worst_us"] = times.worst_us;
    state.counters["over_1ms"] = times.over_1ms;
}

// Opens of the menu of `kind` as `mode` holds it, one a tick; with `first`, each iteration is
// the first open in a new room.
void menu_opens(benchmark::State& state, const std::string& kind, const std::string& mode,
                bool first, bool no_lane = false) {
    const std::string manifest = k_head + items();
    const std::string script = menu_script(kind, mode);
    CallTimes times;
    auto one = [&](GameHost& host) {
        double us = -1;
        for (int i = 0; i < 40 && us < 0; ++i) us = logged_us(host);
        if (us < 0) fail("no open logged");
        state.SetIterationTime(us / 1e6);
        times.add(us);
    };
    if (first) {
        for (auto _ : state) {
            GameHost host = room(manifest, script);
            (void)join_player(host, {"Ann", ""});
            one(host);
        }
    } else {
        GameHost host = room(manifest, script, no_lane);
        (void)join_player(host, {"Ann", ""});
        for (int i = 0; i < 30; ++i) (void)logged_us(host);
        for (auto _ : state) one(host);
    }
    report_share(state, times);
}

void BM_CraftingOpenKept(benchmark::State& s) { menu_opens(s, "crafting", "kept", false); }
void BM_CraftingOpenFresh(benchmark::State& s) { menu_opens(s, "crafting", "fresh", false); }
void BM_CraftingOpenFrozen(benchmark::State& s) { menu_opens(s, "crafting", "frozen", false); }
void BM_CraftingOpenFrozenNoLane(benchmark::State& s) {
    menu_opens(s, "crafting", "frozen", false, true);
}
void BM_CraftingOpenFrozenFirst(benchmark::State& s) { menu_opens(s, "crafting", "frozen", true); }
void BM_CraftingOpenKeptFirst(benchmark::State& s) { menu_opens(s, "crafting", "kept", true); }
void BM_ShopOpenFresh(benchmark::State& s) { menu_opens(s, "shop", "fresh", false); }
void BM_ShopOpenFrozenFirst(benchmark::State& s) { menu_opens(s, "shop", "frozen", true); }
void BM_ListOpenFresh(benchmark::State& s) { menu_opens(s, "list", "fresh", false); }
void BM_ListOpenFrozenFirst(benchmark::State& s) { menu_opens(s, "list", "frozen", true); }
void BM_InventoryOpenFresh(benchmark::State& s) { menu_opens(s, "inventory", "fresh", false); }
void BM_InventoryOpenFrozenFirst(benchmark::State& s) {
    menu_opens(s, "inventory", "frozen", true);
}

#define MENU_BENCH(name) BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMicrosecond)
#define FIRST_BENCH(name) MENU_BENCH(name)->Iterations(20)
MENU_BENCH(BM_CraftingOpenKept);
MENU_BENCH(BM_CraftingOpenFresh);
MENU_BENCH(BM_CraftingOpenFrozen);
MENU_BENCH(BM_CraftingOpenFrozenNoLane);
FIRST_BENCH(BM_CraftingOpenKeptFirst);
FIRST_BENCH(BM_CraftingOpenFrozenFirst);
MENU_BENCH(BM_ShopOpenFresh);
FIRST_BENCH(BM_ShopOpenFrozenFirst);
MENU_BENCH(BM_ListOpenFresh);
FIRST_BENCH(BM_ListOpenFrozenFirst);
MENU_BENCH(BM_InventoryOpenFresh);
FIRST_BENCH(BM_InventoryOpenFrozenFirst);

// A log of 230 quests, each of one step, started by themselves at the join, with the player's
// save loaded (so that the log's save keys are written); ten more that start only when asked,
// started and completed by the script in turn, one call a tick, `os.clock` around each call.
std::string quests_manifest() {
    std::string manifest =
        k_head + "[blocks.save]\nversion = \"1\"\n[blocks.quests]\nversion = \"1\"\n";
    for (int k = 1; k <= 240; ++k) {
        manifest += fmt::format(
            "[[quests]]\nid = \"q{0}\"\nname = \"Quest {0}\"\nrepeat = \"always\"\n{1}"
            "[[quest_steps]]\nquest = \"q{0}\"\ntext = \"Collect the things\"\n"
            "counter = \"things\"\ngoal = 5\n",
            k, k > 230 ? "auto_start = false\n" : "");
    }
    return manifest;
}

const std::string k_quests_script = R"(
local Quests = require("@blocks/quests")
local k = 0
task.every(0, function()
    local p = Players.all()[1]
    if p == nil or Quests.state(p, "q1") ~= "active" then return end
    k += 1
    local id = "q" .. (231 + ((k - 1) // 2) % 10)
    local start = os.clock()
    local ok = if k % 2 == 1 then Quests.start(p, id) else Quests.complete(p, id)
    local took = (os.clock() - start) * 1e6
    if not ok then error("the call did nothing: " .. id) end
    log(string.format("took %.1f", took))
end)
)";

void BM_QuestStartOrCompleteOverALogOf230(benchmark::State& state) {
    GameHost host = room(quests_manifest(), k_quests_script);
    const auto ann = join_player(host, {"Ann", ""});
    if (!ann ||
        !morva::blocks::apply_player_save(host.world, ann->second, std::nullopt, std::nullopt, 0)) {
        fail("no player with a loaded save");
    }
    for (int i = 0; i < 10; ++i) (void)logged_us(host);
    CallTimes times;
    for (auto _ : state) {
        const double us = logged_us(host);
        if (us < 0) fail("no call logged");
        state.SetIterationTime(us / 1e6);
        times.add(us);
    }
    report_share(state, times);
}
MENU_BENCH(BM_QuestStartOrCompleteOverALogOf230);

}  // namespace

BENCHMARK_MAIN();
