// The built-in `@std/crafting` module on the real crafting and inventory blocks: the menu it
// opens lists the recipes made anywhere in table order, each with its output and merged
// ingredients (names and icons from `[[items]]`, or from the id), the crafts the bag holds and
// a locked recipe's text; a change of the bag and a craft picked in the menu redraw it, and a
// second open draws it again from the bag as it is then. A burst of changes in one tick to the
// bag under a full table's open menu draws it once, inside the scripts' CPU budget.
#include <gtest/gtest.h>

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
};

Drawn ticks(GameHost& host, PlayerKey player, int n = 3) {
    Drawn drawn;
    for (int i = 0; i < n; ++i) {
        TickOutput out = host_tick(host);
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

// A full table of 200 recipes, one of them locked, under the open menu of an empty 12-slot bag;
// then twelve gives land in one tick, as a loot drop or a trade gives: no script runs past its
// budget (on the counted clock, which gives every run the same time), the menu is drawn once,
// and every recipe shows the crafts the block counts for it after.
TEST(CraftingUi, TwelveGivesInOneTickDrawAFullTableOnceInsideTheBudget) {
    std::string text =
        "name = \"fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\n"
        "[blocks.inventory]\nversion = \"1\"\n[blocks.inventory.settings]\nslots = 12\n"
        "[blocks.crafting]\nversion = \"1\"\n";
    for (int k = 1; k <= 12; ++k) text += "[[items]]\nid = \"" + thing(k) + "\"\n";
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

}  // namespace
}  // namespace dravo::game
