// The built-in `@std/crafting` module on the real crafting and inventory blocks: the menu it
// opens lists the recipes made anywhere in table order, each with its output and merged
// ingredients (names and icons from `[[items]]`, or from the id), the crafts the bag holds and
// a locked recipe's text; a change of the bag and a craft picked in the menu redraw it, and a
// second open draws it again from the bag as it is then. A burst of changes in one tick to the
// bag under a full table's open menu draws it once, inside the scripts' CPU budget; the largest
// table (200 recipes of 8 inputs) opens at every press of Craft and redraws after a burst, each
// inside a fifth of the budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/tests/game_fixture.h"
#include "dravo/dravo-game/tick.h"
#include "dravo/dravo-package/item_def.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace dravo::game {
namespace {

using namespace testing;
using morva::schema::Value;
namespace ui = net::ui;

GameHost crafting_host() {
    const std::string text =
        "name = \"fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\n"
        "[blocks.inventory]\nversion = \"1\"\n[blocks.inventory.settings]\nslots = 6\n"
        "[blocks.crafting]\nversion = \"1\"\n"
        "[[items]]\nid = \"wood\"\nname = \"Oak log\"\nicon = \"log\"\n"
        "[[items]]\nid = \"plank\"\nicon = \"board\"\n"
        "[[recipes]]\nid = \"plank\"\ninputs = [\"wood\", \"wood:2\"]\noutput = \"plank:2\"\n"
        "[[recipes]]\nid = \"sword\"\ninputs = [\"plank:2\"]\noutput = \"sword\"\n"
        "station = \"anvil\"\n"
        "[[recipes]]\nid = \"torch\"\ninputs = [\"plank\", \"coal\"]\noutput = \"torch:4\"\n"
        "[[recipes]]\nid = \"crown\"\ninputs = [\"gold\"]\noutput = \"crown\"\n"
        "unlock = \"royalty\"\n";
    return build_ok(package_with_manifest(text));
}

ui::Ingredient stack(const std::string& item, std::uint32_t count) {
    const package::ItemDef def = package::default_item(item);
    ui::Ingredient out{item, def.name, def.icon, count, std::nullopt};
    if (item == "wood") {
        out.name = "Oak log";
        out.icon = "log";
    } else if (item == "plank") {
        out.icon = "board";
    }
    return out;
}

ui::Recipe recipe(const std::string& id, ui::Ingredient output,
                  std::vector<ui::Ingredient> ingredients, std::uint32_t max,
                  const std::string& description = "") {
    return ui::Recipe{id,     output.name, output.icon, description, std::move(ingredients),
                      output, max};
}

using Menus = std::vector<std::vector<ui::Recipe>>;

// The menu's recipes with `plank_max` planks and `torch_max` torches to craft.
std::vector<ui::Recipe> menu(std::uint32_t plank_max, std::uint32_t torch_max) {
    return {recipe("plank", stack("plank", 2), {stack("wood", 3)}, plank_max),
            recipe("torch", stack("torch", 4), {stack("plank", 1), stack("coal", 1)}, torch_max),
            recipe("crown", stack("crown", 1), {stack("gold", 1)}, 1, "Locked")};
}

// What the crafting menus sent to the player over a few ticks: "open <title>", "update" or
// "close", with each open and update's recipes in `drawn`.
struct Drawn {
    std::vector<std::string> steps;
    Menus recipes;
    std::uint32_t menu = 0;
    /// The most CPU time the module used in one of the ticks.
    std::chrono::nanoseconds busiest{0};
};

Drawn ticks(GameHost& host, PlayerKey player, int n = 3) {
    Drawn drawn;
    for (int i = 0; i < n; ++i) {
        TickOutput out = host_tick(host);
        for (const auto& loaded : host.scripts.scripts) {
            if (loaded.name == "@std/crafting" && loaded.cpu_tick == host.scripts.state->tick)
                drawn.busiest = std::max(drawn.busiest, loaded.cpu_used);
        }
        EXPECT_TRUE(out.script_errors.empty())
            << (out.script_errors.empty() ? "" : out.script_errors[0].message);
        for (const auto& [to, message] : out.ui) {
            if (to != player) continue;
            const ui::MenuDto* dto = nullptr;
            if (const auto* open = std::get_if<ui::kind::Open>(&message)) {
                dto = &open->menu;
                drawn.steps.push_back("open " + dto->title);
                drawn.menu = dto->menu;
            } else if (const auto* update = std::get_if<ui::kind::Update>(&message)) {
                dto = &update->menu;
                drawn.steps.push_back("update");
            } else if (std::get_if<ui::kind::Close>(&message)) {
                drawn.steps.push_back("close");
            }
            const auto* body = dto ? std::get_if<ui::menu_body::Crafting>(&dto->body) : nullptr;
            if (body) drawn.recipes.push_back(body->recipes);
        }
    }
    return drawn;
}

TEST(CraftingUi, TheMenuListsTheRecipesAndRedrawsAsTheBagChanges) {
    GameHost host = crafting_host();
    auto ann = join_player(host, {"Ann", ""});
    ASSERT_TRUE(ann);
    auto bar = morva::blocks::empty_bar(6);
    bar.items[0] = "wood";
    bar.counts[0] = 4;
    bar.items[1] = "wood";
    bar.counts[1] = 3;
    bar.items[2] = "plank";
    bar.counts[2] = 1;
    bar.items[3] = "coal";
    bar.counts[3] = 2;
    ASSERT_TRUE(morva::blocks::write_inventory(host.world, ann->second, bar));
    (void)ticks(host, ann->first);
    const auto call = [&](const char* block, const char* fn, morva::schema::ValueList args) {
        ASSERT_TRUE(morva::world::call_block_function(host.world, block, fn, args));
    };
    const Value player = Value::entity(ann->second);

    call("crafting", "open", {player});
    Drawn opened = ticks(host, ann->first);
    EXPECT_EQ(opened.steps, std::vector<std::string>{"open Crafting"});
    EXPECT_EQ(opened.recipes, Menus{menu(2, 1)});

    // Two more logs: nine, over two slots, make three crafts of planks.
    call("inventory", "give", {player, Value::string("wood"), Value::integer(2)});
    Drawn given = ticks(host, ann->first);
    EXPECT_EQ(given.steps, std::vector<std::string>{"update"});
    EXPECT_EQ(given.recipes, Menus{menu(3, 1)});

    // Crafting two planks' worth takes six logs and gives four planks.
    handle_ui_reply(host, ann->first,
                    net::UiReply{net::ui_reply::MenuPick{opened.menu, "plank", "", 2}});
    Drawn crafted = ticks(host, ann->first);
    ASSERT_FALSE(crafted.recipes.empty());
    EXPECT_EQ(crafted.recipes.back(), menu(1, 2));

    // Opened again, the menu is drawn anew from the bag as it is.
    call("crafting", "open", {player});
    Drawn again = ticks(host, ann->first);
    EXPECT_EQ(again.steps, (std::vector<std::string>{"close", "open Crafting"}));
    EXPECT_EQ(again.recipes, Menus{menu(1, 2)});
}

// A call of a block function with the given arguments.
morva::blocks::BlockCallResult call(GameHost& host, const char* block, const char* fn,
                                    morva::schema::ValueList args) {
    return morva::world::call_block_function(host.world, block, fn, args);
}

std::string thing(int k) { return "thing" + std::to_string(k); }

// A game of a 12-slot bag and the crafting block, with twelve things in `[[items]]`.
std::string twelve_things() {
    std::string text =
        "name = \"fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\n"
        "[blocks.inventory]\nversion = \"1\"\n[blocks.inventory.settings]\nslots = 12\n"
        "[blocks.crafting]\nversion = \"1\"\n";
    for (int k = 1; k <= 12; ++k) text += "[[items]]\nid = \"" + thing(k) + "\"\n";
    return text;
}

// A full table of 200 recipes, one of them locked, under the open menu of an empty 12-slot bag;
// then twelve gives land in one tick, as a loot drop or a trade gives: no script runs past its
// budget (on the counted clock, which gives every run the same time), the menu is drawn once,
// and every recipe shows the crafts the block counts for it after.
TEST(CraftingUi, TwelveGivesInOneTickDrawAFullTableOnceInsideTheBudget) {
    std::string text = twelve_things();
    for (int k = 1; k <= 200; ++k) {
        text += "[[recipes]]\nid = \"r" + std::to_string(k) + "\"\ninputs = [\"" +
                thing(k % 12 + 1) + ":2\", \"" + thing((k + 5) % 12 + 1) + "\"]\noutput = \"" +
                thing((k + 3) % 12 + 1) + "\"\n" + (k == 7 ? "unlock = \"royalty\"\n" : "");
    }
    GameHost host = build_ok(package_with_manifest(text));
    auto ann = join_player(host, {"Ann", ""});
    ASSERT_TRUE(ann);
    (void)ticks(host, ann->first);
    const Value player = Value::entity(ann->second);
    ASSERT_TRUE(call(host, "crafting", "open", {player}));
    Drawn opened = ticks(host, ann->first);
    ASSERT_EQ(opened.steps, std::vector<std::string>{"open Crafting"});
    ASSERT_EQ(opened.recipes.size(), 1u);
    ASSERT_EQ(opened.recipes[0].size(), 200u);
    for (const ui::Recipe& r : opened.recipes[0]) EXPECT_EQ(r.max, 1u) << r.id;

    for (int k = 1; k <= 12; ++k) {
        ASSERT_TRUE(call(host, "inventory", "give",
                         {player, Value::string(thing(k)), Value::integer(5)}));
    }
    Drawn given = ticks(host, ann->first, 4);
    EXPECT_EQ(given.steps, std::vector<std::string>{"update"});
    ASSERT_EQ(given.recipes.size(), 1u);
    const std::vector<ui::Recipe>& shown = given.recipes[0];
    ASSERT_EQ(shown.size(), 200u);
    for (int k = 1; k <= 200; ++k) {
        const ui::Recipe& r = shown[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(r.id, "r" + std::to_string(k));
        // Five of everything: two crafts of each, but the locked one.
        EXPECT_EQ(r.max, k == 7 ? 1u : 2u) << r.id;
        EXPECT_EQ(r.description, k == 7 ? "Locked" : "") << r.id;
        const auto counted = call(host, "crafting", "canCraft", {player, Value::string(r.id)});
        ASSERT_TRUE(counted && *counted && (*counted)->as_int()) << r.id;
        EXPECT_EQ(r.max, std::max<std::int64_t>(1, *(*counted)->as_int())) << r.id;
    }

    // One more of the first thing: a recipe that takes two of it now makes three.
    ASSERT_TRUE(
        call(host, "inventory", "give", {player, Value::string(thing(1)), Value::integer(1)}));
    Drawn more = ticks(host, ann->first, 2);
    EXPECT_EQ(more.steps, std::vector<std::string>{"update"});
    ASSERT_EQ(more.recipes.size(), 1u);
    EXPECT_EQ(more.recipes[0][11].id, "r12");
    EXPECT_EQ(more.recipes[0][11].max, 3u);
    EXPECT_EQ(more.recipes[0][18].max, 2u);  // r19 takes one of it, and two of a five
}

// The largest table the block takes: 200 recipes of 8 inputs each over twelve things, every
// input its own item, one or two of it, and every 25th recipe from the 7th locked; a 12-slot bag.
GameHost largest_table_host() {
    std::string text = twelve_things();
    for (int k = 1; k <= 200; ++k) {
        text += "[[recipes]]\nid = \"r" + std::to_string(k) + "\"\ninputs = [";
        for (int j = 0; j < 8; ++j) {
            text += (j > 0 ? ", \"" : "\"") + thing((k + j) % 12 + 1) + ":" +
                    std::to_string(j % 2 + 1) + "\"";
        }
        text += "]\noutput = \"" + thing((k + 3) % 12 + 1) + "\"\n" +
                (k % 25 == 7 ? "unlock = \"royalty\"\n" : "");
    }
    return build_ok(package_with_manifest(text));
}

bool locked(std::size_t k) { return k % 25 == 7; }

// What a draw of the largest table may take on the counted clock: a fifth of the 5 ms budget,
// so that a loaded machine's clock, and natives counted more strictly, leave it inside; the
// first open, which reads every recipe's ingredients afresh, three tenths.
constexpr std::chrono::nanoseconds k_draw_share{1'000'000};
constexpr std::chrono::nanoseconds k_first_open_share{1'500'000};

// The player holds the Craft key for a tick and lets it go: what the menus sent meanwhile.
Drawn press_craft(GameHost& host, PlayerKey player) {
    set_player_key_names(host, player, {"craft"});
    morva::world::ControlInput input;
    input.held_actions = 1;
    set_player_input(host, player, input);
    Drawn held = ticks(host, player, 1);
    set_player_input(host, player, morva::world::ControlInput{});
    Drawn rest = ticks(host, player, 2);
    held.steps.insert(held.steps.end(), rest.steps.begin(), rest.steps.end());
    held.recipes.insert(held.recipes.end(), rest.recipes.begin(), rest.recipes.end());
    held.busiest = std::max(held.busiest, rest.busiest);
    return held;
}

// A player alone pressing Craft again and again over the largest table, with an empty bag and
// then a full one: every press closes the menu and opens it anew with all 200 recipes, each
// open's tick inside a fifth of the module's budget after the first (on the counted clock), so
// that no run goes past the budget and the module is never paused.
TEST(CraftingUi, CraftPressedOverAndOverOpensTheLargestTableInsideTheBudget) {
    GameHost host = largest_table_host();
    auto ann = join_player(host, {"Ann", ""});
    ASSERT_TRUE(ann);
    (void)ticks(host, ann->first);
    for (int press = 0; press < 8; ++press) {
        if (press == 4) {
            auto bar = morva::blocks::empty_bar(12);
            for (std::size_t k = 0; k < 12; ++k) {
                bar.items[k] = thing(static_cast<int>(k) + 1);
                bar.counts[k] = 5;
            }
            ASSERT_TRUE(morva::blocks::write_inventory(host.world, ann->second, bar));
            (void)ticks(host, ann->first);
        }
        Drawn opened = press_craft(host, ann->first);
        const std::vector<std::string> steps =
            press == 0 ? std::vector<std::string>{"open Crafting"}
                       : std::vector<std::string>{"close", "open Crafting"};
        EXPECT_EQ(opened.steps, steps) << press;
        EXPECT_LE(opened.busiest, press == 0 ? k_first_open_share : k_draw_share) << press;
        ASSERT_EQ(opened.recipes.size(), 1u) << press;
        const std::vector<ui::Recipe>& shown = opened.recipes[0];
        ASSERT_EQ(shown.size(), 200u) << press;
        for (std::size_t k = 1; k <= 200; ++k) {
            const ui::Recipe& r = shown[k - 1];
            ASSERT_EQ(r.ingredients.size(), 8u) << r.id;
            EXPECT_EQ(r.ingredients[1].count, 2u) << r.id;
            // Five of everything makes two crafts of what takes two of a thing.
            EXPECT_EQ(r.max, press < 4 || locked(k) ? 1u : 2u) << press << " " << r.id;
            EXPECT_EQ(r.description, locked(k) ? "Locked" : "") << r.id;
        }
    }
}

// Twelve gives in one tick under the largest table's open menu, then twelve takes, then twelve
// gives: each burst draws the menu once, inside a fifth of the budget (on the counted clock),
// with the crafts the block counts.
TEST(CraftingUi, BurstsUnderTheLargestTableDrawItOnceInsideTheBudget) {
    GameHost host = largest_table_host();
    auto ann = join_player(host, {"Ann", ""});
    ASSERT_TRUE(ann);
    (void)ticks(host, ann->first);
    const Value player = Value::entity(ann->second);
    ASSERT_TRUE(call(host, "crafting", "open", {player}));
    const Drawn opened = ticks(host, ann->first);
    ASSERT_EQ(opened.steps, std::vector<std::string>{"open Crafting"});
    EXPECT_LE(opened.busiest, k_first_open_share);
    for (const char* fn : {"give", "take", "give"}) {
        for (int k = 1; k <= 12; ++k) {
            ASSERT_TRUE(
                call(host, "inventory", fn, {player, Value::string(thing(k)), Value::integer(5)}));
        }
        Drawn drawn = ticks(host, ann->first, 4);
        EXPECT_EQ(drawn.steps, std::vector<std::string>{"update"}) << fn;
        EXPECT_LE(drawn.busiest, k_draw_share) << fn;
        ASSERT_EQ(drawn.recipes.size(), 1u) << fn;
        const std::vector<ui::Recipe>& shown = drawn.recipes[0];
        ASSERT_EQ(shown.size(), 200u);
        for (std::size_t k = 1; k <= 200; ++k) {
            const ui::Recipe& r = shown[k - 1];
            const auto counted = call(host, "crafting", "canCraft", {player, Value::string(r.id)});
            ASSERT_TRUE(counted && *counted && (*counted)->as_int()) << r.id;
            EXPECT_EQ(r.max, std::max<std::int64_t>(1, *(*counted)->as_int())) << fn << r.id;
            EXPECT_EQ(r.max, std::string(fn) == "give" && !locked(k) ? 2u : 1u) << fn << r.id;
        }
    }
}

}  // namespace
}  // namespace dravo::game
