// The rpg block's party menu ("@std/rpg") from script runs: the tabs, the hero, wear, items and
// use views, the refusal and use toasts, the refresh on a bag change and the menu's quiet
// cases (UI off, a battle), over a block with recording natives and two joined players.

#include <gtest/gtest.h>

#include "dravo/dravo-script/load/std_modules.h"
#include "dravo/dravo-script/tests/front_fixture.h"
#include "morva/morva-blocks/blocks/inventory/inventory_block.h"
#include "morva/morva-blocks/blocks/rpg/rpg_block.h"
#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/players/joins.h"

namespace dravo::script {
namespace {

using morva::schema::Value;
using morva::schema::ValueList;
namespace ui = dravo::net::ui;

// An empty list of items gives an empty list value, which the tests use for no party, nothing
// wearable and nothing to use.
Value texts(std::initializer_list<const char*> items) {
    ValueList list;
    for (const char* item : items) list.push_back(Value::string(item));
    return Value::list(std::move(list));
}

Value numbers(std::initializer_list<std::int64_t> items) {
    ValueList list;
    for (std::int64_t item : items) list.push_back(Value::integer(item));
    return Value::list(std::move(list));
}

// A row of the rpg block's table `table` with the declared defaults but for its id and name.
ValueList named(std::string_view table, const char* id, const char* name) {
    // Starting from the declared defaults keeps the rows valid when the table gains a column. The
    // id and name must stay in columns 0 and 1, and row.at throws if the table has fewer than two.
    for (const auto& decl : morva::blocks::declare_rpg_block().tables) {
        if (decl.name != table) continue;
        ValueList row;
        for (const auto& column : decl.fields) row.push_back(column.default_value);
        row.at(0) = Value::string(id);
        row.at(1) = Value::string(name);
        return row;
    }
    // A table name that is not declared marks the test as failed, but execution goes on with an
    // empty row.
    ADD_FAILURE() << "the rpg block declares no table " << table;
    return {};
}

// The rows of the block's tables in their declared order; the menu reads heroes and skills.
std::vector<std::vector<ValueList>> table_rows() {
    std::vector<std::vector<ValueList>> rows;
    for (const auto& decl : morva::blocks::declare_rpg_block().tables) {
        if (decl.name == "heroes") {
            // Cid has no name on purpose: the menu must fall back to the id, so his tab reads
            // "cid". The skill "zap" below does the same for skills.
            rows.push_back({named("heroes", "ann", "Ann"), named("heroes", "cid", "")});
        } else if (decl.name == "skills") {
            rows.push_back({named("skills", "fire", "Fireball"), named("skills", "zap", "")});
        } else {
            // Tables without rows still get an empty entry, so each position keeps matching its
            // declaration.
            rows.emplace_back();
        }
    }
    return rows;
}

// The core blocks and an inventory whose `count` answers from `bag`.
std::vector<morva::blocks::BlockDescriptor> others(std::shared_ptr<std::int64_t> bag) {
    auto blocks = morva::blocks::bound_core_blocks();
    auto inventory = morva::blocks::declare_inventory_block();
    for (auto& function : inventory.functions) {
        if (function.name != "count") continue;
        // The lambda holds its own share of the bag pointer, so a test that writes *bag changes
        // the next answer. The arguments are ignored: every player and item gets the same count.
        function.native = [bag](morva::world::World&, ValueList) {
            return morva::blocks::BlockCallResult(Value::integer(*bag));
        };
    }
    blocks.push_back(std::move(inventory));
    return blocks;
}

// Sets up an rpg block whose natives answer from the record, with helpers that send input as
// events or picks and turn what the players receive into strings. Answers are keyed by function
// name alone, so one answer serves every hero and player until it is replaced.
struct PartyMenuFixture : testing::FrontFixture {
    std::shared_ptr<std::int64_t> bag;
    std::uint32_t ada = 0, bo = 0;
    // The base class is built before the members, so others() copies the pointer before the member
    // takes it by move.
    explicit PartyMenuFixture(
        std::shared_ptr<std::int64_t> count = std::make_shared<std::int64_t>(3))
        : FrontFixture(morva::blocks::declare_rpg_block(), others(count), table_rows()),
          bag(std::move(count)) {
        ada = morva::world::join_player_entity(world, "Ada")->second;
        bo = morva::world::join_player_entity(world, "Bo")->second;
        answer("ui", Value::boolean(true));
        answer("in_battle", Value::boolean(false));
        answer("party", texts({"ann", "cid"}));
        // Read against the rows the menu shows, the order is level, XP and its goal, HP and its
        // maximum, MP and its maximum, attack, defense, magic, speed. So 3, 40, 90, 25, 30 becomes
        // "Level 3", "XP 40 / 90" and "HP 25 / 30".
        answer("hero_stats", numbers({3, 40, 90, 25, 30, 0, 0, 12, 8, 5, 7}));
        // The slots come in the order weapon, armor, accessory, and an empty string is an empty
        // slot, drawn as a dash.
        answer("equipped", texts({"sword", "", ""}));
        answer("hero_skills", texts({"fire", "zap"}));
        answer("item_name", Value::string("Sword"));
        answer("wearable", texts({}));
        answer("field_items", texts({}));
    }
    // A later answer replaces the earlier one, so a test can change what the block says while a
    // menu is open.
    void answer(const char* name, Value value) {
        record->answers.insert_or_assign(name, std::move(value));
    }
    // A press of the kit's `party` action, listed by the player's client first.
    void press(std::uint32_t who) {
        morva::world::note_player_actions(world, who, {"party"});
        step({{"actions", "party", {Value::entity(who)}}});
    }
    // The menu number must be the one from the "open" line, so 1 for the first menu of a fixture.
    void pick(std::uint32_t who, std::uint32_t menu, const char* id) {
        step({}, {inbound::Ui{net::ui_reply::MenuPick{menu, id, "", 0}, who}});
    }
    // The last list menu sent: its title, tabs and current tab, then each row as
    // "<id>: <cell>|<cell>", with " *" when it can be picked.
    std::vector<std::string> last_menu() const {
        // Walks from the newest notice back, so an update wins over the open before it, and toasts
        // and closes are passed over. Notices of all players are mixed here; the player is not
        // checked.
        for (auto it = notices.rbegin(); it != notices.rend(); ++it) {
            const ui::MenuDto* menu = nullptr;
            if (const auto* open = std::get_if<ui::kind::Open>(&it->second)) menu = &open->menu;
            if (const auto* update = std::get_if<ui::kind::Update>(&it->second)) {
                menu = &update->menu;
            }
            if (!menu) continue;
            // std::get throws if the menu's body is not a list, so this helper suits list menus
            // alone.
            const auto& list = std::get<ui::menu_body::List>(menu->body);
            std::string head = menu->title + " [";
            for (const auto& tab : list.tabs) {
                // Each tab ends in a space, hence the gap before the bracket in "Party
                // [*items=Items ]".
                head += (tab.id == list.tab ? "*" : "") + tab.id + "=" + tab.label + " ";
            }
            std::vector<std::string> lines{head + "]"};
            for (const auto& row : list.rows) {
                std::string line = row.id + ":";
                // A blank second cell still leaves its bar: "none: Nothing to use|" is a row of
                // two cells that can't be picked.
                for (std::size_t i = 0; i < row.cells.size(); ++i) {
                    line += (i ? "|" : " ") + row.cells[i];
                }
                lines.push_back(line + (row.pickable ? " *" : ""));
            }
            return lines;
        }
        return {};
    }
    std::vector<std::string> calls_of(std::string_view name) const {
        std::vector<std::string> found;
        for (const auto& call : record->calls) {
            // The parenthesis is part of the match, so asking for "equip" does not also return the
            // calls of "equipped".
            if (call.starts_with(std::string(name) + "(")) found.push_back(call);
        }
        return found;
    }
    // Writes an entity the way recorded calls do, as in "#1", while to() below builds a line of
    // the ui log, which starts with the bare player id.
    std::string at(std::uint32_t id) const { return "#" + std::to_string(id); }
    std::string to(std::uint32_t id, const std::string& text) const {
        return std::to_string(id) + " " + text;
    }
};

TEST(RpgPartyMenu, ComesLastAmongTheEngineUiModulesOfBothSides) {
    for (bool client : {false, true}) {
        const auto& modules = std_ui_modules(client);
        // Stops here on an empty list, because back() below needs an element.
        ASSERT_FALSE(modules.empty());
        EXPECT_EQ(modules.back().block, "rpg");
        EXPECT_EQ(modules.back().script.path, "@std/rpg");
        // The source must hold at least one CRLF line end; a copy with bare line feeds fails here.
        EXPECT_NE(modules.back().script.source.find("\r\n"), std::string::npos);
    }
}

TEST(RpgPartyMenu, AHeroTabShowsTheNumbersSlotsAndSkillsAndASlotListsWhatGoesThere) {
    PartyMenuFixture f;
    EXPECT_EQ(f.run(""), std::vector<std::string>{});
    f.press(f.ada);
    ASSERT_EQ(f.ui, std::vector<std::string>{f.to(f.ada, "open 1 list \"Party\"")});
    EXPECT_EQ(
        f.last_menu(),
        (std::vector<std::string>{
            "Party [*hero:ann=Ann hero:cid=cid items=Items ]", "level: Level 3|XP 40 / 90",
            "hp: HP|25 / 30", "atk: Attack|12", "def: Defense|8", "mag: Magic|5", "spd: Speed|7",
            "slot:weapon: Weapon|Sword *", "slot:armor: Armor|— *", "slot:accessory: Accessory|— *",
            "skill:fire: Skill|Fireball", "skill:zap: Skill|zap"}));
    // One call, for Ann: the stats of a hero whose tab is not shown are not asked for.
    EXPECT_EQ(f.calls_of("hero_stats"),
              std::vector<std::string>{"hero_stats(" + f.at(f.ada) + ", \"ann\")"});

    // An empty slot list, then one with an axe that the hero may not wear now.
    f.pick(f.ada, 1, "slot:armor");
    EXPECT_EQ(f.last_menu(),
              (std::vector<std::string>{"Armor for Ann [*hero:ann=Ann hero:cid=cid items=Items ]",
                                        "none: Nothing to wear here|", "back: Back| *"}));
    f.pick(f.ada, 1, "back");
    f.answer("wearable", texts({"axe"}));
    f.answer("item_name", Value::string("Axe"));
    // The axe is offered as wearable but equip answers false, which leads to the refusal toast.
    f.answer("equip", Value::boolean(false));
    f.pick(f.ada, 1, "slot:weapon");
    EXPECT_EQ(f.last_menu(),
              (std::vector<std::string>{"Weapon for Ann [*hero:ann=Ann hero:cid=cid items=Items ]",
                                        "wear:axe: Axe| *", "back: Back| *"}));
    f.pick(f.ada, 1, "wear:axe");
    // The call carries the hero and the item but not the slot the list was opened from.
    EXPECT_EQ(f.calls_of("equip"),
              std::vector<std::string>{"equip(" + f.at(f.ada) + ", \"ann\", \"axe\")"});
    EXPECT_EQ(f.ui.back(), f.to(f.ada, "update 1 list \"Party\""));
    // The toast comes just before the redraw, so it is the last line but one.
    EXPECT_EQ(f.ui[f.ui.size() - 2], f.to(f.ada, "toast \"Can't wear that now\" shield"));

    // A hero with MP shows its MP row.
    f.answer("hero_stats", numbers({5, 0, 250, 0, 22, 4, 10, 6, 4, 14, 9}));
    f.pick(f.ada, 1, "hero:cid");
    const auto cid = f.last_menu();
    ASSERT_GE(cid.size(), 4u);
    EXPECT_EQ(cid[0], "Party [hero:ann=Ann *hero:cid=cid items=Items ]");
    EXPECT_EQ(cid[3], "mp: MP|4 / 10");
}

TEST(RpgPartyMenu, TheItemsTabUsesAnItemOnAHeroAndFollowsTheBag) {
    auto bag = std::make_shared<std::int64_t>(3);
    PartyMenuFixture f(bag);
    f.answer("party", texts({}));
    f.run("");
    f.press(f.ada);
    // With no heroes the menu opens on the Items tab, and an empty bag says so.
    EXPECT_EQ(f.last_menu(),
              (std::vector<std::string>{"Party [*items=Items ]", "none: Nothing to use|"}));
    f.answer("party", texts({"ann", "cid"}));
    f.answer("field_items", texts({"potion"}));
    f.answer("item_name", Value::string("Potion"));
    // New answers alone redraw nothing; the event makes the open menu read them again. Items stays
    // current although two hero tabs now stand before it, so the tab is kept by id and not by
    // position.
    f.step({{"inventory", "Changed", {Value::entity(f.ada)}}});
    EXPECT_EQ(f.last_menu(),
              (std::vector<std::string>{"Party [hero:ann=Ann hero:cid=cid *items=Items ]",
                                        "item:potion: Potion|×3 *"}));
    // Ann stands, Cid is down.
    f.record->queued["hero_stats"] = {numbers({3, 40, 90, 25, 30, 0, 0, 12, 8, 5, 7}),
                                      numbers({5, 0, 250, 0, 22, 4, 10, 6, 4, 14, 9})};
    f.pick(f.ada, 1, "item:potion");
    EXPECT_EQ(f.last_menu(),
              (std::vector<std::string>{"Use Potion on [hero:ann=Ann hero:cid=cid *items=Items ]",
                                        "on:ann: Ann|HP 25 / 30 *", "on:cid: cid|Down *",
                                        "back: Back| *"}));
    f.answer("use_item", Value::boolean(false));
    f.pick(f.ada, 1, "on:ann");
    // The second try starts again from the item's row before a hero is chosen.
    f.pick(f.ada, 1, "item:potion");
    f.answer("use_item", Value::boolean(true));
    f.pick(f.ada, 1, "on:cid");
    EXPECT_EQ(f.calls_of("use_item"),
              (std::vector<std::string>{"use_item(" + f.at(f.ada) + ", \"potion\", \"ann\")",
                                        "use_item(" + f.at(f.ada) + ", \"potion\", \"cid\")"}));
    std::vector<std::string> toasts;
    for (const auto& line : f.ui) {
        if (line.find(" toast ") != std::string::npos) toasts.push_back(line);
    }
    // The result of use_item picks the wording: false gives the "won't do anything" toast and true
    // the "Used" one.
    EXPECT_EQ(toasts,
              (std::vector<std::string>{f.to(f.ada, "toast \"Potion won't do anything now\" heart"),
                                        f.to(f.ada, "toast \"Used Potion on cid\" heart")}));
    *bag = 2;
    // Both bags change in one step, but just Ada has a menu open. The last line is still her
    // update, so Bo is sent nothing after it.
    f.step({{"inventory", "Changed", {Value::entity(f.ada)}},
            {"inventory", "Changed", {Value::entity(f.bo)}}});
    EXPECT_EQ(f.last_menu().back(), "item:potion: Potion|×2 *");
    EXPECT_EQ(f.ui.back(), f.to(f.ada, "update 1 list \"Party\""));
}

TEST(RpgPartyMenu, ATabOfAHeroWhoLeftThePartyGivesWayToTheFirstTab) {
    PartyMenuFixture f;
    f.run("");
    f.press(f.ada);
    f.pick(f.ada, 1, "hero:cid");
    f.answer("party", texts({"ann"}));
    // Clearing the record leaves just the calls made by the refresh, which must ask for Ann's
    // stats and no longer for Cid's.
    f.record->calls.clear();
    EXPECT_EQ(f.step({{"inventory", "Changed", {Value::entity(f.ada)}}}),
              std::vector<std::string>{});
    EXPECT_EQ(f.last_menu().front(), "Party [*hero:ann=Ann items=Items ]");
    EXPECT_EQ(f.calls_of("hero_stats"),
              std::vector<std::string>{"hero_stats(" + f.at(f.ada) + ", \"ann\")"});
}

TEST(RpgPartyMenu, NothingOpensWithTheUiOffOrInABattle) {
    {
        PartyMenuFixture f;
        // The answer is set before the script runs, so the UI is off from the start.
        f.answer("ui", Value::boolean(false));
        f.run("");
        f.press(f.ada);
        EXPECT_EQ(f.ui, std::vector<std::string>{});
    }
    PartyMenuFixture f;
    f.run("");
    f.press(f.ada);
    f.press(f.ada);
    f.answer("in_battle", Value::boolean(true));
    f.press(f.ada);
    f.press(f.bo);
    // The first press opens menu 1 and the second closes it and opens menu 2. The third, in
    // battle, closes menu 2 and opens nothing. Bo has no menu, so his press adds no line.
    EXPECT_EQ(f.ui, (std::vector<std::string>{
                        f.to(f.ada, "open 1 list \"Party\""), f.to(f.ada, "close 1"),
                        f.to(f.ada, "open 2 list \"Party\""), f.to(f.ada, "close 2")}));
}

}  // namespace
}  // namespace dravo::script
