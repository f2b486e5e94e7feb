// The rpg block's party menu (`@std/rpg`) in a real game: the kit installed with its inventory,
// a small map and a joined player whose `party` action and menu picks take the host's own
// roads. The hero and Items tabs show the kit's real numbers, a slot pick wears what the bag
// holds, a potion heals a hurt hero, refusals come back as the menu's toasts, and nothing opens
// during a battle.
#include <gtest/gtest.h>

#include <algorithm>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/tests/game_fixture.h"
#include "dravo/dravo-game/tick.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace dravo::game {
namespace {

using namespace testing;
using morva::schema::Value;
using Lines = std::vector<std::string>;
namespace ui = net::ui;

// Fox fights without magic and wears a stick; owl has no name of its own and casts.
const std::string tables = R"(
[[heroes]]
id = "fox"
name = "Fox"
hp = 40
mp = 0
atk = 9
def = 6
mag = 4
spd = 9
skills = [{ level = 1, skill = "cut" }]
equip = { weapon = "stick" }
[[heroes]]
id = "owl"
hp = 30
mp = 12
[[skills]]
id = "cut"
name = "Cut"
[[enemies]]
id = "slime"
hp = 999
atk = 0
[[troops]]
id = "slimes"
members = [{ enemy = "slime" }]
[[items]]
id = "stick"
name = "Stick"
kind = "weapon"
stats = { atk = 1 }
[[items]]
id = "axe"
name = "Axe"
kind = "weapon"
stats = { atk = 4 }
[[items]]
id = "potion"
name = "Potion"
kind = "consumable"
heal = 15
)";

GameHost party_host(int slots, const std::string& rpg_settings, const std::string& script) {
    const std::string text =
        "name = \"fixture\"\nengine_api = 1\ntick_hz = 30\nmax_players = 16\nview = \"2d-top\"\n"
        "[blocks.rpg]\nversion = \"1\"\n[blocks.rpg.settings]\nstart_map = \"yard\"\n"
        "start_tile = [1, 1]\nstart_party = [\"fox\", \"owl\"]\nencounter_steps = 0\n" +
        rpg_settings + "[blocks.inventory]\nversion = \"1\"\n[blocks.inventory.settings]\nslots = " +
        std::to_string(slots) + "\n" + tables;
    Package package = package_with_manifest(text);
    add_section_json(package, "maps", "yard",
                     R"({"size": [4, 3], "tileset_refs": ["images/t.png"], "events": []})");
    if (!script.empty()) package.scripts.push_back({Side::Server, "server/game.luau", script});
    return build_ok(std::move(package));
}

struct PartyUi {
    GameHost host;
    morva::world::JoinedPlayer ann;
    /// What the player was shown, as "toast <text> <icon>", "open", "update" and "close".
    Lines shown;
    /// The lines the scripts printed.
    Lines printed;
    /// The last list menu the player was sent.
    std::optional<ui::MenuDto> menu;

    explicit PartyUi(int slots = 5, const std::string& rpg_settings = "",
                     const std::string& script = "")
        : host(party_host(slots, rpg_settings, script)) {
        ann = *join_player(host, {"Ann", ""});
        set_player_key_names(host, ann.first, {"party"});
        ticks(4);
        shown.clear();
    }

    void ticks(int n = 2) {
        for (int i = 0; i < n; ++i) {
            TickOutput out = host_tick(host);
            EXPECT_TRUE(out.script_errors.empty())
                << (out.script_errors.empty() ? "" : out.script_errors[0].message);
            printed.insert(printed.end(), out.lines.begin(), out.lines.end());
            for (const auto& [to, message] : out.ui) {
                if (to != ann.first) continue;
                if (const auto* toast = std::get_if<ui::kind::Toast>(&message)) {
                    shown.push_back("toast " + toast->text + " " + toast->icon);
                } else if (const auto* open = std::get_if<ui::kind::Open>(&message)) {
                    shown.push_back("open");
                    menu = open->menu;
                } else if (const auto* update = std::get_if<ui::kind::Update>(&message)) {
                    shown.push_back("update");
                    menu = update->menu;
                } else if (std::holds_alternative<ui::kind::Close>(message)) {
                    shown.push_back("close");
                }
            }
        }
    }
    /// Holds the `party` action for one tick and lets go.
    void press_party() {
        morva::world::ControlInput input;
        input.held_actions = 1;
        set_player_input(host, ann.first, input);
        ticks(1);
        set_player_input(host, ann.first, morva::world::ControlInput{});
        ticks(2);
    }
    void pick(const char* id) {
        ASSERT_TRUE(menu);
        handle_ui_reply(host, ann.first, net::UiReply{net::ui_reply::MenuPick{menu->menu, id, "", 0}});
        ticks();
    }
    /// The last menu: its title and tabs, then each row as "<id>: <cell>|<cell>", with " *"
    /// when it can be picked.
    Lines last_menu() const {
        if (!menu) return {};
        const auto* list = std::get_if<ui::menu_body::List>(&menu->body);
        if (!list) return {"not a list"};
        std::string head = menu->title + " [";
        for (const auto& tab : list->tabs) {
            head += (tab.id == list->tab ? "*" : "") + tab.id + "=" + tab.label + " ";
        }
        Lines lines{head + "]"};
        for (const auto& row : list->rows) {
            std::string line = row.id + ":";
            for (std::size_t i = 0; i < row.cells.size(); ++i) {
                line += (i ? "|" : " ") + row.cells[i];
            }
            lines.push_back(line + (row.pickable ? " *" : ""));
        }
        return lines;
    }
    /// The last menu's row `id`, as `last_menu` writes it; empty when it has none.
    std::string row(const std::string& id) const {
        for (const std::string& line : last_menu()) {
            if (line.starts_with(id + ": ")) return line;
        }
        return "";
    }

    Value call(const char* block, const char* function, morva::schema::ValueList args) {
        args.insert(args.begin(), Value::entity(ann.second));
        auto answer = morva::world::call_block_function(host.world, block, function, args);
        EXPECT_TRUE(answer) << function << ": " << answer.error();
        return answer && *answer ? **answer : Value::boolean(false);
    }
    void give(const char* item, std::int64_t n) {
        call("inventory", "give", {Value::string(item), Value::integer(n)});
    }
    std::int64_t count(const char* item) {
        const Value n = call("inventory", "count", {Value::string(item)});
        return n.as_int() ? *n.as_int() : -1;
    }
    morva::rpg::PartyMember& hero(std::size_t slot) {
        return morva::kit_rpg::kit_state_mut(host.world).parties.at(ann.second).at(slot);
    }
};

TEST(RpgPartyUi, TheActionOpensTheFirstHerosTabWithTheKitsNumbers) {
    PartyUi p;
    p.press_party();
    EXPECT_EQ(p.shown, Lines{"open"});
    const Lines fox = p.last_menu();
    ASSERT_GE(fox.size(), 2u);
    EXPECT_EQ(fox[0], "Party [*hero:fox=Fox hero:owl=owl items=Items ]");
    EXPECT_TRUE(fox[1].starts_with("level: Level 1|XP 0 / ")) << fox[1];
    // The stick's point of attack counts; a hero without MP has no MP row.
    EXPECT_EQ(p.row("hp"), "hp: HP|40 / 40");
    EXPECT_EQ(p.row("mp"), "");
    EXPECT_EQ(p.row("atk"), "atk: Attack|10");
    EXPECT_EQ(p.row("slot:weapon"), "slot:weapon: Weapon|Stick *");
    EXPECT_EQ(p.row("slot:armor"), "slot:armor: Armor|— *");
    EXPECT_EQ(p.row("skill:cut"), "skill:cut: Skill|Cut");

    p.pick("hero:owl");
    EXPECT_EQ(p.last_menu()[0], "Party [hero:fox=Fox *hero:owl=owl items=Items ]");
    EXPECT_EQ(p.row("mp"), "mp: MP|12 / 12");

    // A second press opens the menu again at the first tab.
    p.shown.clear();
    p.press_party();
    EXPECT_EQ(p.shown, (Lines{"close", "open"}));
    EXPECT_EQ(p.last_menu()[0], "Party [*hero:fox=Fox hero:owl=owl items=Items ]");
}

TEST(RpgPartyUi, PickingASlotWearsWhatTheBagHoldsAndTheOldPieceGoesBack) {
    PartyUi p;
    p.give("axe", 1);
    p.give("potion", 1);
    p.press_party();
    p.pick("slot:weapon");
    EXPECT_EQ(p.last_menu(), (Lines{"Weapon for Fox [*hero:fox=Fox hero:owl=owl items=Items ]",
                                    "wear:axe: Axe| *", "back: Back| *"}));
    p.shown.clear();
    p.pick("wear:axe");
    EXPECT_EQ(p.row("slot:weapon"), "slot:weapon: Weapon|Axe *");
    EXPECT_EQ(p.row("atk"), "atk: Attack|13");
    EXPECT_EQ(p.count("axe"), 0);
    EXPECT_EQ(p.count("stick"), 1);
    EXPECT_EQ(std::ranges::count(p.shown, "toast Can't wear that now shield"), 0);

    // "back" leaves the slot list unchanged.
    p.pick("slot:weapon");
    EXPECT_EQ(p.row("wear:stick"), "wear:stick: Stick| *");
    p.pick("back");
    EXPECT_EQ(p.last_menu()[0], "Party [*hero:fox=Fox hero:owl=owl items=Items ]");
    EXPECT_EQ(p.row("slot:weapon"), "slot:weapon: Weapon|Axe *");
}

TEST(RpgPartyUi, AnEquipTheBagCannotTakeBackIsRefusedWithTheToast) {
    PartyUi p(1);  // one slot, filled by two axes: the stick has nowhere to go
    p.give("axe", 2);
    p.press_party();
    p.pick("slot:weapon");
    p.shown.clear();
    p.pick("wear:axe");
    // The toast, then the menu's refresh (the bag's change events of the undone swap refresh
    // it too).
    ASSERT_FALSE(p.shown.empty());
    EXPECT_EQ(p.shown[0], "toast Can't wear that now shield");
    EXPECT_EQ(std::ranges::count(p.shown, "update"), std::ssize(p.shown) - 1);
    EXPECT_EQ(p.row("slot:weapon"), "slot:weapon: Weapon|Stick *");
    EXPECT_EQ(p.count("axe"), 2);
}

TEST(RpgPartyUi, APotionHealsAHurtHeroAndTheCountsFollowTheBag) {
    PartyUi p;
    p.press_party();
    p.pick("items");
    EXPECT_EQ(p.last_menu(),
              (Lines{"Party [hero:fox=Fox hero:owl=owl *items=Items ]", "none: Nothing to use|"}));

    // The bag changing while the tab is open updates it at once.
    p.give("potion", 2);
    p.ticks();
    EXPECT_EQ(p.row("item:potion"), "item:potion: Potion|×2 *");

    p.pick("item:potion");
    EXPECT_EQ(p.last_menu(), (Lines{"Use Potion on [hero:fox=Fox hero:owl=owl *items=Items ]",
                                    "on:fox: Fox|HP 40 / 40 *", "on:owl: owl|HP 30 / 30 *",
                                    "back: Back| *"}));
    p.shown.clear();
    p.pick("on:fox");  // full HP and MP: nothing to do, the potion stays
    EXPECT_EQ(p.shown.at(0), "toast Potion won't do anything now heart");
    EXPECT_EQ(p.count("potion"), 2);
    EXPECT_EQ(p.last_menu()[0], "Party [hero:fox=Fox hero:owl=owl *items=Items ]");

    p.hero(0).hp = 10;
    p.pick("item:potion");
    EXPECT_EQ(p.row("on:fox"), "on:fox: Fox|HP 10 / 40 *");
    p.hero(0).hp = 0;
    p.pick("back");
    p.pick("item:potion");
    EXPECT_EQ(p.row("on:fox"), "on:fox: Fox|Down *");
    p.hero(0).hp = 10;
    p.shown.clear();
    p.pick("on:fox");
    EXPECT_EQ(p.shown.at(0), "toast Used Potion on Fox heart");
    EXPECT_EQ(p.hero(0).hp, 25);
    EXPECT_EQ(p.count("potion"), 1);
    EXPECT_EQ(p.row("item:potion"), "item:potion: Potion|×1 *");
}

TEST(RpgPartyUi, NothingOpensDuringABattleAndAnOpenMenuCloses) {
    PartyUi p;
    p.press_party();
    ASSERT_EQ(p.shown, Lines{"open"});
    ASSERT_EQ(p.call("rpg", "start_battle",
                     {Value::string("slimes"), Value::boolean(true), Value::string("")}),
              Value::boolean(true));
    p.ticks();
    p.shown.clear();
    p.press_party();
    EXPECT_EQ(p.shown, Lines{"close"});
    p.shown.clear();
    p.press_party();
    EXPECT_EQ(p.shown, Lines{});
}

TEST(RpgPartyUi, WithTheUiOffOnlyTheGamesOwnPartyHandlerRuns) {
    const char* own = "Players.onAction(\"party\", function(player) log(\"own party\") end)\n";
    PartyUi p(5, "ui = false\n", own);
    p.press_party();
    EXPECT_EQ(p.shown, Lines{});
    EXPECT_EQ(std::ranges::count_if(p.printed,
                                    [](const std::string& line) {
                                        return line.find("own party") != std::string::npos;
                                    }),
              1)
        << ::testing::PrintToString(p.printed);
}

}  // namespace
}  // namespace dravo::game
