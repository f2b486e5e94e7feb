// The Ui table: menus on the menu book with their handles, notices, the accent colour and the
// menu replies that start listeners.

#include <gtest/gtest.h>

#include "dravo/dravo-script/host/inbound.h"
#include "dravo/dravo-script/host/step.h"
#include "dravo/dravo-script/tests/world_fixture.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/players/players.h"

namespace dravo::script {
namespace {

using testing::Case;
using testing::WorldFixture;
namespace ui = morva::gameui::ui;

// A world with Ana (entity 2) and Bo (entity 3) joined and a script running.
struct UiFixture : WorldFixture {
    explicit UiFixture(bool client = false) : WorldFixture(client, client) {
        EXPECT_TRUE(morva::world::insert_player(world.players, 2, "Ana", false));
        EXPECT_TRUE(morva::world::insert_player(world.players, 3, "Bo", false));
        host.scripts.push_back(LoadedScript{"main"});
        host.state->current_script = 0;
    }
    // Runs `source` with no world lent (Ana as E2).
    std::string outside(const std::string& source) {
        return eval_outside(source, [](lua_State* l, int env) {
            push_entity(l, 2);
            lua_setfield(l, env, "E2");
        });
    }
    std::vector<UiNotice> take() { return std::exchange(host.state->ui_notices, {}); }
    // Runs `source` and checks that it left the books, handles and notices as they were.
    std::string refused(const std::string& source) {
        const auto book = host.state->menu_book;
        const auto handles = host.state->menu_handles.size();
        const auto notices = host.state->ui_notices.size();
        std::string out = run(source);
        EXPECT_EQ(host.state->menu_book, book) << source;
        EXPECT_EQ(host.state->menu_handles.size(), handles) << source;
        EXPECT_EQ(host.state->ui_notices.size(), notices) << source;
        return out;
    }
};

TEST(UiTable, OpenUpdateClose) {
    UiFixture f;
    EXPECT_EQ(f.run("local h = Ui.open(E2, {kind = 'confirm', title = 'Sure?', text = 'Go'})\n"
                    "return h.id, h.kind, h.player == E2, type(h.onPick.Connect)"),
              "1 | confirm | true | function");
    auto notices = f.take();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, 2u);
    const auto& open = std::get<ui::kind::Open>(notices[0].second);
    EXPECT_EQ(open.menu.title, "Sure?");
    // A confirm's answer labels default to empty texts.
    EXPECT_EQ(open.menu.body, morva::gameui::MenuSpec(ui::menu_body::Confirm{"Go", "", ""}));
    // Updates merge onto the last spec, keep the kind and count by handle or bare id.
    EXPECT_EQ(f.run("return Ui.update(E2, 1, {title = 'New', kind = 'shop'}), "
                    "Ui.update(E2, {id = 1}, {text = 'Now'}), Ui.update(E3, 1, {text = 'x'})"),
              "true | true | false");
    notices = f.take();
    ASSERT_EQ(notices.size(), 2u);
    const auto& update = std::get<ui::kind::Update>(notices[1].second);
    EXPECT_EQ(update.menu.title, "New");
    EXPECT_EQ(update.menu.body, morva::gameui::MenuSpec(ui::menu_body::Confirm{"Now", "", ""}));
    EXPECT_EQ(f.run("return Ui.close(E2, 1), Ui.close(E2, 1), Ui.update(E2, 1, {})"),
              "true | false | false");
    notices = f.take();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].second, morva::gameui::UiMessage(ui::kind::Close{1}));
    EXPECT_TRUE(f.host.state->menu_handles.empty());
}

TEST(UiTable, OpenKeepsItsOwnCopyOfTheSpec) {
    UiFixture f;
    // Changing the script's tables after the open reaches neither the menu nor a later update;
    // a spec that holds itself is copied with its shape.
    EXPECT_EQ(
        f.run("local spec = {kind = 'list', title = 'Top', columns = {'Name'}, rows = "
              "{{id = 'a', cells = {'Ana'}}}} spec.self = spec\n"
              "local h = Ui.open(E2, spec)\n"
              "spec.rows[1].cells[1] = 'Bo' table.insert(spec.rows, {id = 'c', cells = {'Cy'}}) "
              "spec.kind = 'confirm'\n"
              "local patch = {title = 'New'}\n"
              "Ui.update(E2, h, patch)\n"
              "return Ui.update(E2, h, {tab = ''}), Ui.update(E2, h, {style = 'x', kind = "
              "'dialog'})"),
        "true | true");
    auto notices = f.take();
    ASSERT_EQ(notices.size(), 4u);
    const auto& update = std::get<ui::kind::Update>(notices[3].second);
    EXPECT_EQ(update.menu.title, "New");
    const auto& list = std::get<ui::menu_body::List>(update.menu.body);
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].cells, std::vector<std::string>{"Ana"});
}

// A table frozen all the way down is kept as it is and its ingredients read once; one frozen
// over a table that is not is copied and read afresh, so changing the inner table after the
// open reaches a later update only through a patch that hands it again.
TEST(UiTable, FrozenTablesAreKeptOnlyWhenFrozenAllTheWayDown) {
    UiFixture f;
    EXPECT_EQ(
        f.run("local coal = {item = 'coal', count = 1}\n"
              "local wood = table.freeze({item = 'wood', count = 2})\n"
              "local mixed = table.freeze({wood, coal})\n"
              "local torch = table.freeze({id = 'torch', output = wood, ingredients = mixed})\n"
              "local plank = table.freeze({id = 'plank', output = wood, "
              "ingredients = table.freeze({wood})})\n"
              "local h = Ui.open(E2, {kind = 'crafting', recipes = {torch, plank}})\n"
              "coal.count = 5\n"
              "return Ui.update(E2, h, {title = 'Again'}), "
              "Ui.update(E2, h, {recipes = {torch, plank}})"),
        "true | true");
    const auto notices = f.take();
    ASSERT_EQ(notices.size(), 3u);
    const auto counts = [&](std::size_t n) {
        const ui::MenuDto* menu = nullptr;
        if (const auto* open = std::get_if<ui::kind::Open>(&notices[n].second)) menu = &open->menu;
        if (const auto* update = std::get_if<ui::kind::Update>(&notices[n].second))
            menu = &update->menu;
        std::vector<std::uint32_t> out;
        if (!menu) return out;
        for (const auto& recipe : std::get<ui::menu_body::Crafting>(menu->body).recipes) {
            for (const auto& ingredient : recipe.ingredients) out.push_back(ingredient.count);
        }
        return out;
    };
    EXPECT_EQ(counts(0), (std::vector<std::uint32_t>{2, 1, 2}));
    EXPECT_EQ(counts(1), (std::vector<std::uint32_t>{2, 1, 2}));
    EXPECT_EQ(counts(2), (std::vector<std::uint32_t>{2, 5, 2}));
}

// What a read keeps stays only once the menu check has accepted its menu: a menu refused for
// its frozen 200-ingredient list, again and again with a new list, keeps nothing. What an
// accepted menu keeps lies in the state's own memory, so that the state's limit counts it.
TEST(UiTable, OnlyAcceptedMenusKeepTheirReadsInTheStatesMemory) {
    UiFixture f;
    const std::string many =
        "local function many() local t = {} for i = 1, 200 do "
        "t[i] = table.freeze({item = 'i' .. i}) end return table.freeze(t) end\n";
    EXPECT_EQ(f.run(many + "for n = 1, 20 do local ok, e = pcall(Ui.open, E2, {kind = "
                           "'crafting', recipes = {table.freeze({id = 'r', output = "
                           "table.freeze({item = 'x'}), ingredients = many()})}}) "
                           "assert(not ok) end\nreturn Ui.open(E2, {kind = 'crafting', "
                           "recipes = {{id = 'r', output = {item = 'x'}, ingredients = "
                           "many()}}})"),
              "error: snippet:3: Ui.open: 200 ingredients; a menu holds at most 8");
    EXPECT_TRUE(f.host.state->menu_handles.empty());
    EXPECT_TRUE(f.host.state->ingredient_reads.by_table.empty());

    lua_State* lua = luau::raw_state(*f.host.lua);
    const auto settled = [&] {
        lua_gc(lua, LUA_GCCOLLECT, 0);
        return f.host.lua->memory_used();
    };
    EXPECT_EQ(f.run("local long = string.rep('n', 1000) local list = {} for i = 1, 8 do "
                    "list[i] = table.freeze({item = 'i' .. i, name = long}) end\n"
                    "local recipe = table.freeze({id = 'r', output = table.freeze({item = 'x'}), "
                    "ingredients = table.freeze(list)})\n"
                    "Ui.open(E2, {kind = 'crafting', recipes = {recipe}})\n"
                    "Ui.open(E2, {kind = 'crafting', recipes = {recipe}})"),
              "");
    // The first open notes the recipe, which can't change (its list and output with it); the
    // second keeps it, holding the other two.
    EXPECT_EQ(f.host.state->ingredient_reads.by_table.size(), 1u);
    const std::uint64_t keeping = settled();
    f.host.state->ingredient_reads.by_table.clear();
    f.host.state->ingredient_reads.weights.clear();
    const std::uint64_t kept = keeping - settled();
    EXPECT_GE(kept, 8u * 1000);
}

TEST(UiTable, Refusals) {
    UiFixture f;
    for (int i = 0; i < 8; ++i) f.run("Ui.open(E2, {kind = 'confirm'})");
    f.take();
    const std::vector<Case> cases = {
        {"Ui.open(E2, {kind = 'confirm'})", "error: snippet:1: Ui.open: 8 menus are already open"},
        {"Ui.open(E1, {kind = 'confirm'})", "error: snippet:1: Ui.open: entity 1 is not a player"},
        {"Ui.open(5, {kind = 'confirm'})",
         "error: snippet:1: Ui.open: expected an entity, got integer"},
        {"Ui.open(E3, 'menu')",
         "error: snippet:1: invalid argument #2 (table expected, got string)"},
        {"Ui.open(E3, {kind = 'confirm', optional = 'yes'})",
         "error: snippet:1: the menu optional must be true or false"},
        {"Ui.open(E3, {kind = 'box'})",
         "error: snippet:1: Ui.open: kind \"box\" is not a menu kind; use inventory, shop, "
         "crafting, "
         "choice, dialog, list, confirm or panel"},
        {"Ui.open(E3, {title = 'x'})",
         "error: snippet:1: Ui.open: kind \"\" is not a menu kind; use inventory, shop, crafting, "
         "choice, dialog, list, confirm or panel"},
        {"Ui.open(E3, {kind = 'Shop'})",
         "error: snippet:1: Ui.open: kind \"Shop\" is not a menu kind; use inventory, shop, "
         "crafting, "
         "choice, dialog, list, confirm or panel"},
        {"Ui.open(E3, {kind = 'box', title = {}})",
         "error: snippet:1: Ui.open: the menu title must be a string"},
        {"Ui.open(E3, {kind = 'dialog', style = 'Novel'})",
         "error: snippet:1: Ui.open: the menu style must be \"novel\" or \"classic\""},
        {"Ui.open(E3, {kind = 'inventory', actions = 'use'})",
         "error: snippet:1: Ui.open: actions must be a list"},
        {"Ui.open(E3, {kind = 'shop', items = {{id = 'a', price = 1}}, currency = {}})",
         "error: snippet:1: Ui.open: the menu currency must be a string"},
        {"Ui.open(E3, {kind = 'choice', cards = {{id = 'a'}}})",
         "error: snippet:1: Ui.open: 1 cards; it takes 2 to 4"},
        {"Ui.open(E3, {kind = 'shop', items = {{id = 'a', price = '5'}}})",
         "error: snippet:1: Ui.open: item 1 price must be a number"},
        {"Ui.open(E3, {kind = 'shop', items = {{id = 'a'}, {id = 'b', rarity = 'Rare'}}})",
         "error: snippet:1: Ui.open: rarity \"Rare\" is not one of [\"common\", \"uncommon\", "
         "\"rare\", "
         "\"epic\", \"legendary\"]"},
        {"Ui.open(E3, {kind = 'confirm', title = string.rep('t', 2049)})",
         "error: snippet:1: Ui.open: title is 2049 bytes; a text field holds at most 2048"},
        {"Ui.close(E2, -1)", "error: snippet:1: Ui.close: not a menu"},
        {"Ui.close(E2, 'x')", "error: snippet:1: Ui.close: pass the handle Ui.open returned"},
        {"Ui.close(E2, 1.5)", "error: snippet:1: Ui.close: pass the handle Ui.open returned"},
        {"Ui.update(E2, 1, {kind = 'confirm', title = string.rep('t', 3000)})",
         "error: snippet:1: Ui.update: title is 3000 bytes; a text field holds at most 2048"},
    };
    for (const auto& c : cases) EXPECT_EQ(f.refused(c.source), c.expected) << c.source;
    f.host.state->current_script.reset();
    EXPECT_EQ(f.refused("Ui.open(E3, {kind = 'confirm'})"),
              "error: snippet:1: Ui.open: needs a running script");
    EXPECT_EQ(f.outside("Ui.open(E2, {kind = 'confirm'})"),
              "error: snippet:1: the world is only available while the host runs");
}

// A text past the limit inside an entry of a list is refused unread, at its place: the entry, and
// for a recipe's parts the part.
TEST(UiTable, LongTextsInEntriesAreRefusedAtTheirPlace) {
    UiFixture f;
    const std::string long_text = "string.rep('x', 3000)";
    const std::string recipes =
        "{id = 'a', output = {item = 'x'}}, {id = 'b', output = {item = 'x'}}, ";
    struct TextCase {
        std::string source, expected;
    };
    const std::vector<TextCase> cases = {
        {"Ui.open(E2, {kind = 'crafting', recipes = {" + recipes +
             "{id = 'c', output = {item = 'x'}, ingredients = {{item = 'y'}, {item = " + long_text +
             "}}}}})",
         "error: snippet:1: Ui.open: recipe 3, ingredient 2: item is 3000 bytes; a text field "
         "holds at most 2048"},
        {"Ui.open(E2, {kind = 'crafting', recipes = {{id = 'a', output = {item = 'x', name = " +
             long_text + "}}}})",
         "error: snippet:1: Ui.open: recipe 1, output: name is 3000 bytes; a text field holds at "
         "most 2048"},
        {"Ui.open(E2, {kind = 'crafting', recipes = {{id = 'a', output = {item = 'x'}, "
         "description = " +
             long_text + "}}})",
         "error: snippet:1: Ui.open: recipe 1: description is 3000 bytes; a text field holds at "
         "most 2048"},
        {"Ui.open(E2, {kind = 'shop', items = {{id = 'a'}, {id = 'b', locked = " + long_text +
             "}}})",
         "error: snippet:1: Ui.open: item 2: locked is 3000 bytes; a text field holds at most "
         "2048"},
        {"Ui.open(E2, {kind = 'list', rows = {{id = 'a', cells = {'x', " + long_text + "}}}})",
         "error: snippet:1: Ui.open: row 1: cell is 3000 bytes; a text field holds at most 2048"},
        {"Ui.open(E2, {kind = 'inventory', items = {{id = 'a', actions = {{id = 'b', label = " +
             long_text + "}}}}})",
         "error: snippet:1: Ui.open: item 1: action label is 3000 bytes; a text field holds at "
         "most 2048"},
        {"Ui.open(E2, {kind = 'inventory', items = {{id = 'a', actions = {" + long_text + "}}}})",
         "error: snippet:1: Ui.open: item 1: action is 3000 bytes; a text field holds at most "
         "2048"},
        {"Ui.open(E2, {kind = 'choice', cards = {{id = 'a'}, {id = 'b', title = " + long_text +
             "}}})",
         "error: snippet:1: Ui.open: card 2: title is 3000 bytes; a text field holds at most "
         "2048"},
        // A text of the menu itself names no place.
        {"Ui.open(E2, {kind = 'list', columns = {" + long_text + "}})",
         "error: snippet:1: Ui.open: header is 3000 bytes; a text field holds at most 2048"},
    };
    for (const auto& c : cases) EXPECT_EQ(f.refused(c.source), c.expected) << c.source;
}

// An update lays its patch over the menu as it was last read: the fields it gives are read, the
// others stay as they were, an entry that took the menu's default takes the new default, and a
// change of the script's tables after the open reaches the menu only through a patch.
TEST(UiTable, UpdatesLayThePatchOverTheMenuAsRead) {
    UiFixture f;
    EXPECT_EQ(f.run("local bag = {kind = 'inventory', actions = {'use'}, items = {{id = 'a'}, "
                    "{id = 'b', actions = {'eat'}}}}\n"
                    "local h = Ui.open(E2, bag)\n"
                    "bag.items[1].id = 'z'\n"
                    "local shop = Ui.open(E2, {kind = 'shop', items = {{id = 'c'}, {id = 'd', "
                    "max = 5}}})\n"
                    "return Ui.update(E2, h, {actions = {'drop'}}), "
                    "Ui.update(E2, shop, {stack = true, currency = 'gold'})"),
              "true | true");
    const auto notices = f.take();
    ASSERT_EQ(notices.size(), 4u);
    const auto& bag =
        std::get<ui::menu_body::Inventory>(std::get<ui::kind::Update>(notices[2].second).menu.body);
    ASSERT_EQ(bag.items.size(), 2u);
    EXPECT_EQ(bag.items[0].id, "a");
    EXPECT_EQ(bag.items[0].actions, (std::vector<ui::Action>{{"drop", "Drop"}}));
    EXPECT_EQ(bag.items[1].actions, (std::vector<ui::Action>{{"eat", "Eat"}}));
    const auto& shop =
        std::get<ui::menu_body::Shop>(std::get<ui::kind::Update>(notices[3].second).menu.body);
    ASSERT_EQ(shop.items.size(), 2u);
    EXPECT_TRUE(shop.stack);
    EXPECT_EQ(shop.currency, "gold");
    EXPECT_EQ(shop.items[0].max, 99u);
    EXPECT_EQ(shop.items[1].max, 5u);
    // Items handed again take the menu's actions as they stand now.
    EXPECT_EQ(f.run("return Ui.update(E2, 1, {items = {{id = 'e'}}}), Ui.update(E2, 1, {title = "
                    "'Bag'})"),
              "true | true");
    const auto again = f.take();
    ASSERT_EQ(again.size(), 2u);
    const auto& last = std::get<ui::kind::Update>(again[1].second).menu;
    EXPECT_EQ(last.title, "Bag");
    const auto& items = std::get<ui::menu_body::Inventory>(last.body).items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].actions, (std::vector<ui::Action>{{"drop", "Drop"}}));
    // A patch's refusal leaves the menu as it was; an update of a menu the book no longer has
    // answers false.
    EXPECT_EQ(f.refused("Ui.update(E2, 1, {items = {{id = ''}}})"),
              "error: snippet:1: Ui.update: item 1 needs an id");
    EXPECT_EQ(f.run("Ui.close(E2, 1) return Ui.update(E2, 1, {title = 'x'})"), "false");
}

// What reading the largest crafting menu (200 recipes of eight ingredients) costs the script on
// the counted clock, where each native's walk counts as its estimate: an open, the table kept,
// made anew or frozen all the way down, stays within a fifth of the 5 ms budget, the first open
// in a new state included, and the first open of the frozen table costs no more than that of
// the same table unfrozen, in the same state or each in a new one.
TEST(UiTable, TheLargestCraftingMenuOpensInAFifthOfTheBudget) {
    UiFixture f;
    const std::string make = R"(
        local function make()
            local recipes = {}
            for r = 1, 200 do
                local ingredients = {}
                for j = 1, 8 do ingredients[j] = { item = "i" .. ((r + j) % 12), count = 2 } end
                recipes[r] = { id = "r" .. r, output = { item = "o" .. (r % 12) },
                               ingredients = ingredients }
            end
            return { kind = "crafting", recipes = recipes }
        end
        local function deep(t)
            for _, v in t do if type(v) == "table" then deep(v) end end
            return table.freeze(t)
        end
        local function cost(menu)
            local start = os.clock()
            local h = Ui.open(E2, menu)
            local took = math.floor((os.clock() - start) * 1e6)
            Ui.close(E2, h)
            return took
        end
    )";
    const std::string body =
        "local kept = make() local frozen = deep(make())\n"
        "local first, again, fresh = cost(frozen), cost(frozen), cost(make())\n"
        "local plain, later = cost(kept), cost(kept)\n"
        "return first, again, fresh, plain, later";
    const std::string out = f.run(make + body);
    std::vector<int> costs;
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t end = out.find(" | ", at);
        costs.push_back(std::stoi(out.substr(at, end - at)));
        at = end == std::string::npos ? out.size() : end + 3;
    }
    ASSERT_EQ(costs.size(), 5u) << out;
    // The first open in a new state: the menu made in one call and opened in the next, as a
    // game's script does it.
    for (const char* menu : {"deep(make())", "make()"}) {
        UiFixture fresh;
        // Both calls get Ana as E2 and one table `kept` to hand the menu over in.
        luau::Ref kept;
        const auto setup = [&](lua_State* l, int env) {
            if (!kept.valid()) {
                lua_newtable(l);
                kept = luau::ref_at(l, -1);
                lua_pop(l, 1);
            }
            luau::push_ref(l, kept);
            lua_setfield(l, env, "kept");
            push_entity(l, 2);
            lua_setfield(l, env, "E2");
        };
        EXPECT_EQ(fresh.eval(make + "kept.menu = " + menu, setup), "");
        const std::string first = fresh.eval(make + "return cost(kept.menu)", setup);
        ASSERT_FALSE(first.empty() || first.starts_with("error")) << first;
        costs.push_back(std::stoi(first));
        // What the first open keeps for the next: of the frozen menu, its one outer table
        // noted (its 2,000 tables are kept with it from the second open), of the other nothing.
        const std::size_t noted = std::string(menu) == "make()" ? 0 : 1;
        EXPECT_EQ(fresh.host.state->ingredient_reads.seen.size(), noted) << menu;
        EXPECT_TRUE(fresh.host.state->ingredient_reads.by_table.empty()) << menu;
    }
    for (const int us : costs) EXPECT_LT(us, 1000) << out;
    EXPECT_LE(costs[0], costs[3]) << out;
    EXPECT_LE(costs[5], costs[6]) << costs[5] << " frozen, " << costs[6] << " kept";
    f.take();
}

// A menu's read looks each field of each table up once, metamethods included: a field read
// twice could give a value no single read gave (a count present at one look-up, gone at the
// next, became the largest count; a shop item's `max` gone at the first took the stack's most
// and kept the second's), and each look-up is work over thousands of tables.
TEST(UiTable, AMenusReadLooksEachFieldUpOnce) {
    UiFixture f;
    EXPECT_EQ(f.run(R"(
        local reads = {}
        -- A table whose fields come from `fields` through __index, each look-up counted; `have`
        -- is there at every look-up but the first.
        local function counted(fields)
            local looked = 0
            return setmetatable({}, {__index = function(_, key)
                reads[key] = (reads[key] or 0) + 1
                if key == "have" then
                    looked += 1
                    if looked == 1 then return nil end
                end
                return fields[key]
            end})
        end
        local h = Ui.open(E2, {kind = "crafting", recipes = {counted({id = "r",
            output = counted({item = "x", have = 7}),
            ingredients = {counted({item = "y", count = 2, have = 3})}})}})
        local keys = {}
        for key, n in reads do table.insert(keys, key .. "=" .. n) end
        table.sort(keys)
        return table.concat(keys, " ")
    )"),
              "count=2 description=1 have=2 icon=3 id=1 ingredients=1 item=2 max=1 name=3 "
              "output=1");
    const auto notices = f.take();
    ASSERT_EQ(notices.size(), 1u);
    const auto& recipes =
        std::get<ui::menu_body::Crafting>(std::get<ui::kind::Open>(notices[0].second).menu.body)
            .recipes;
    ASSERT_EQ(recipes.size(), 1u);
    // Each `have` read as its one look-up gave it: none.
    EXPECT_EQ(recipes[0].output.have, std::nullopt);
    ASSERT_EQ(recipes[0].ingredients.size(), 1u);
    EXPECT_EQ(recipes[0].ingredients[0].have, std::nullopt);
    EXPECT_EQ(recipes[0].ingredients[0].count, 2u);
    EXPECT_EQ(f.run(R"(
        local reads = 0
        local item = setmetatable({}, {__index = function(_, key)
            if key ~= "max" then return if key == "id" then "a" else nil end
            reads += 1
            return if reads == 1 then nil else 5
        end})
        Ui.open(E2, {kind = "shop", stack = true, items = {item}})
        return reads
    )"),
              "1");
    const auto shop = f.take();
    ASSERT_EQ(shop.size(), 1u);
    const auto& items =
        std::get<ui::menu_body::Shop>(std::get<ui::kind::Open>(shop[0].second).menu.body).items;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].max, 99u);
}

TEST(UiTable, ServerOnly) {
    UiFixture f(true);
    for (const char* name : {"open", "update", "close", "toast", "banner", "share", "theme"}) {
        std::string call = std::string("Ui.") + name;
        std::string args = std::string(name) == "theme"    ? "({})"
                           : name == std::string("share")  ? "(E2, {})"
                           : name == std::string("open")   ? "(E2, {})"
                           : name == std::string("update") ? "(E2, 1, {})"
                                                           : "(E2, 'x')";
        EXPECT_EQ(f.run(call + args),
                  "error: snippet:1: " + call + " is only available on the server");
    }
}

TEST(UiTable, EntryReaders) {
    UiFixture f;
    f.world.items.push_back(
        package::ItemDef{"gem", "Shiny gem", "gem.png", "Rare.", package::Rarity::rare});
    EXPECT_EQ(f.run("Ui.open(E2, {kind = 'shop', stack = true, items = {{id = 'gem', price = 9.5}, "
                    "{id = 'iron_sword', locked = true, max = 0}}})"),
              "");
    auto notices = f.take();
    const auto& shop =
        std::get<ui::menu_body::Shop>(std::get<ui::kind::Open>(notices[0].second).menu.body);
    ASSERT_EQ(shop.items.size(), 2u);
    EXPECT_EQ(shop.items[0].name, "Shiny gem");
    EXPECT_EQ(shop.items[0].rarity, 2);
    EXPECT_EQ(shop.items[0].price, 10);
    EXPECT_EQ(shop.items[0].max, 99u);
    EXPECT_EQ(shop.items[1].name, "Iron sword");
    EXPECT_EQ(shop.items[1].locked, "Locked");
    EXPECT_EQ(shop.items[1].max, 1u);
    EXPECT_EQ(f.run("Ui.open(E2, {kind = 'inventory', actions = {'sell_all'}, items = {{id = 'a'}, "
                    "{id = 'b', actions = {{id = 'use', label = 'Use it'}}}}})"),
              "");
    notices = f.take();
    const auto& inv =
        std::get<ui::menu_body::Inventory>(std::get<ui::kind::Open>(notices[0].second).menu.body);
    EXPECT_EQ(inv.items[0].actions, (std::vector<ui::Action>{{"sell_all", "Sell all"}}));
    EXPECT_EQ(inv.items[1].actions, (std::vector<ui::Action>{{"use", "Use it"}}));
    // A game of more items than a short search takes: each id names its first definition, an
    // id of none the default.
    for (int k = 1; k <= 16; ++k) {
        const std::string n = std::to_string(k);
        f.world.items.push_back(package::ItemDef{"i" + n, "Item " + n, "i.png", "", {}});
    }
    f.world.items.push_back(package::ItemDef{"i3", "Second", "s.png", "", {}});
    EXPECT_EQ(
        f.run("Ui.open(E2, {kind = 'crafting', recipes = {{id = 'r', output = {item = "
              "'i16'}, ingredients = {{item = 'gem'}, {item = 'i3'}, {item = 'rope_coil'}}}}})"),
        "");
    notices = f.take();
    const auto& recipe =
        std::get<ui::menu_body::Crafting>(std::get<ui::kind::Open>(notices[0].second).menu.body)
            .recipes.at(0);
    EXPECT_EQ(recipe.output.name, "Item 16");
    std::vector<std::string> names;
    for (const auto& i : recipe.ingredients) names.push_back(i.name + " " + i.icon);
    EXPECT_EQ(names, (std::vector<std::string>{"Shiny gem gem.png", "Item 3 i.png", "Rope coil "}));
    const std::vector<Case> cases = {
        {"Ui.open(E2, {kind = 'inventory', items = {{id = 'a', actions = 'x'}}})",
         "error: snippet:1: Ui.open: actions must be a list"},
        {"Ui.open(E2, {kind = 'inventory', items = {{id = 'a', actions = {5}}}})",
         "error: snippet:1: Ui.open: actions must be ids or {id, label} tables"},
        {"Ui.open(E2, {kind = 'crafting', recipes = {{}}})",
         "error: snippet:1: Ui.open: recipe 1 output must be a table"},
        {"Ui.open(E2, {kind = 'shop', odds = {{chance = 100.5}}})",
         "error: snippet:1: Ui.open: odds 1 chance must be a percent from 0 to 100"},
        {"Ui.open(E2, {kind = 'dialog', stage = {{image = 'portraits/a.png'}}})",
         "error: snippet:1: Ui.open: stage[1] image must be a package image like "
         "\"images/portraits/sam.png\""},
        {"Ui.open(E2, {kind = 'panel', items = {{}}})",
         "error: snippet:1: Ui.open: panel item 1 type must be text, button, bar, image or row, "
         "not \"\""},
        {"Ui.open(E2, {kind = 'panel', items = {{type = 'bar', color = '#ff880'}}})",
         "error: snippet:1: Ui.open: a colour is \"#rrggbb\""},
        {"Ui.open(E2, {kind = 'list', pinned = 5})",
         "error: snippet:1: Ui.open: the menu pinned must be a row table"},
        {"Ui.open(E2, {kind = 'shop', items = {{id = 'a', count = 1, max = -1}}})",
         "error: snippet:1: Ui.open: item 1 max must be 0 or more"},
    };
    for (const auto& c : cases) EXPECT_EQ(f.refused(c.source), c.expected) << c.source;
}

TEST(UiTable, Notices) {
    UiFixture f;
    const std::vector<Case> cases = {
        {"Ui.toast(E2, string.rep('x', 2049))",
         "error: snippet:1: Ui.toast: the toast's text is 2049 bytes; a text field holds at most "
         "2048"},
        {"Ui.toast(E2, 'hi', {icon = {}})", "error: snippet:1: the toast icon must be a string"},
        {"Ui.toast(E1, 'hi')", "error: snippet:1: Ui.toast: entity 1 is not a player"},
        {"Ui.banner(E2, string.rep('x', 2049))",
         "error: snippet:1: Ui.banner: the banner is 2049 bytes; a text field holds at most 2048"},
        {"Ui.share(E2, {name = 'Run'})",
         "error: snippet:1: the share moment kind must be \"time\", \"score\", \"reached\" or "
         "\"unlocked\""},
        {"Ui.share(E2, {kind = 'score', name = 'Run', value = -1})",
         "error: snippet:1: the share moment value must be 0 or more"},
        {"Ui.share(E2, {kind = 'time', name = 'Run', value = 0})",
         "error: snippet:1: Ui.share: a time is 1 to 86399 seconds"},
        {"Ui.share(E2, {kind = 'reached', name = 'go.com'})",
         "error: snippet:1: Ui.share: a moment's name can't hold '.': letters, digits, spaces and "
         "' - ! & "
         ", only"},
        {"Ui.theme({accent = 'ff7a00'})", "error: snippet:1: Ui.theme: a colour is \"#rrggbb\""},
        {"Ui.theme({accent = 5})",
         "error: snippet:1: Ui.theme: a colour is a Color or \"#rrggbb\""},
    };
    for (const auto& c : cases) EXPECT_EQ(f.refused(c.source), c.expected) << c.source;
    EXPECT_EQ(f.run("Ui.toast(E2, string.rep('x', 2048), {icon = 5}) Ui.banner(E3, 'Round 2') "
                    "Ui.share(E2, {kind = 'score', name = ' Arena ', value = 12.5})"),
              "");
    auto notices = f.take();
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(std::get<ui::kind::Toast>(notices[0].second).icon, "5");
    EXPECT_EQ(notices[1], (UiNotice{3, ui::kind::Banner{"Round 2"}}));
    EXPECT_EQ(notices[2], (UiNotice{2, ui::kind::Share{1, " Arena ", 13}}));
    // The accent reaches every joined player; a Color counts its linear channels.
    EXPECT_EQ(f.run("Ui.theme({accent = '#FF7A00'})"), "");
    notices = f.take();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1], (UiNotice{3, ui::kind::Theme{std::array<std::uint8_t, 3>{255, 122, 0}}}));
    EXPECT_EQ(f.run("Ui.theme({accent = Color.fromHex('#808080')})"), "");
    EXPECT_EQ(f.host.state->current_accent, (std::array<std::uint8_t, 3>{55, 55, 55}));
    f.take();
    // Without a world nothing is kept: the accent stays with its messages.
    EXPECT_EQ(f.outside("Ui.theme({})"),
              "error: snippet:1: the world is only available while the host runs");
    EXPECT_EQ(f.host.state->current_accent, (std::array<std::uint8_t, 3>{55, 55, 55}));
    EXPECT_TRUE(f.take().empty());
    EXPECT_EQ(f.run("Ui.theme({})"), "");
    EXPECT_EQ(f.host.state->current_accent, std::nullopt);
}

TEST(UiTable, RepliesStartListeners) {
    UiFixture f;
    f.host.state->loading = true;
    ASSERT_EQ(f.run("local h = Ui.open(E2, {kind = 'shop', items = {{id = 'a'}}})\n"
                    "h.onPick:Connect(function(p, id, n) log('pick', p == E2, id, n) end)\n"
                    "h.onClose:Connect(function(p) log('closed', p == E2) end)"),
              "");
    f.host.state->loading = false;
    f.host.state->current_script.reset();
    f.take();
    std::vector<InboundEvent> inbound;
    inbound.emplace_back(inbound::Ui{net::ui_reply::MenuPick{1, "a", "", 0}, 2});
    inbound.emplace_back(inbound::Ui{net::ui_reply::MenuPick{1, "zz", "", 0}, 2});
    inbound.emplace_back(inbound::Ui{net::ui_reply::MenuClose{1}, 2});
    StepOutput out = step_scripts(f.host, f.world, {}, std::move(inbound));
    EXPECT_EQ(out.log_lines,
              (std::vector<std::string>{"ui reply dropped: entity 2: \"zz\" is not in the menu",
                                        "main: pick true a 1", "main: closed true"}));
    EXPECT_TRUE(f.host.state->menu_handles.empty());
}

}  // namespace
}  // namespace dravo::script
