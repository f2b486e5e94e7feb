// The rpg block's party and item functions on a real world with a joined player, the real
// inventory and the kit's database: party changes and their refusals, a hero's numbers, gear
// from the bag (the old piece back, or nothing changed when the bag has no room for it), field
// items on standing and fallen heroes, the bag's lists, item names, the refusals during a
// battle and the block's actions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morva/morva-blocks/live/tests/kit_rpg_world.h"
#include "morva/morva-kit-rpg/script/field_fns.h"
#include "morva/morva-kit-rpg/state/kit_state.h"
#include "morva/morva-world/actions/actions.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {
namespace {

using testing::RpgWorld;

// A value as the tests write it: true, 3, "text", [a, b].
std::string show(const Value& v) {
    // Strings keep their quotes, so an answer of "3" and an answer of 3 compare as different text,
    // and so do "true" and true.
    if (const bool* b = v.as_bool()) return *b ? "true" : "false";
    if (const std::int64_t* n = v.as_int()) return std::to_string(*n);
    if (const std::string* s = v.as_str()) return "\"" + *s + "\"";
    // A value that is none of bool, integer or string starts as a list here, so an empty list and
    // a value of some other kind both print as [].
    std::string out = "[";
    if (const ValueList* items = v.as_list()) {
        // The text begins as a lone "[" of size 1, so a size above 1 means an item has been
        // written and a comma is due. Nested lists go through the same function again.
        for (const Value& item : *items) out += (out.size() > 1 ? ", " : "") + show(item);
    }
    return out + "]";
}

// Fox starts at level 3 on a 1.5 curve with a wooden sword (60 HP with it); owl is a second
// hero; the elixir raises a fallen hero.
const std::string tables = R"(
[[heroes]]
id = "fox"
level = 3
curve = 1.5
hp = 50
mp = 10
growth = { hp = 0, mp = 0 }
skills = [{ level = 1, skill = "cut" }, { level = 3, skill = "dash" }, { level = 4, skill = "nova" }]
equip = { weapon = "wooden_sword" }
[[heroes]]
id = "owl"
[[heroes]]
id = "elk"
[[skills]]
id = "cut"
[[skills]]
id = "dash"
[[skills]]
id = "nova"
[[items]]
id = "wooden_sword"
name = "Wooden Sword"
kind = "weapon"
stats = { hp = 10 }
[[items]]
id = "iron_sword"
name = "Iron Sword"
kind = "weapon"
stats = { atk = 5 }
[[items]]
id = "cap"
kind = "armor"
[[items]]
id = "potion"
name = "Potion"
kind = "consumable"
heal = 30
field = true
[[items]]
id = "elixir"
name = ""
kind = "consumable"
revive = true
field = true
[[items]]
id = "bomb"
kind = "consumable"
heal = 5
field = false
[[items]]
id = "key"
kind = "key"
)";

struct FieldWorld {
    // party_max has to stand before the first table header: in TOML a key belongs to the last
    // header above it, so further down it would land in the inventory's settings. The number of
    // bag slots goes in as text, and the rpg tables follow last.
    explicit FieldWorld(int slots = 5)
        : w({}, "party_max = 2\n[blocks.inventory]\nversion = \"1\"\n[blocks.inventory.settings]\n"
                "slots = " + std::to_string(slots) + "\n" + tables) {
        player = w.join("ann").second;
        // The block systems run once after the join and before any test calls a function, so each
        // test starts from a world that has stepped with the player in it.
        world::run_block_systems(w.world, 0);
    }

    RpgWorld w;
    ScriptId player = 0;

    // Takes the whole argument list, so a test can pass a wrong player or none. The result has two
    // layers: an error or an answer, and the answer itself may hold no value.
    BlockCallResult call(std::string_view function, const ValueList& args) {
        return world::call_block_function(w.world, "rpg", function, args);
    }
    // The call with the player first; the answer as text ("error: ..." for an error).
    std::string ask(std::string_view function, std::vector<const char*> texts = {}) {
        ValueList args{Value::entity(player)};
        for (const char* text : texts) args.push_back(Value::string(text));
        const auto answer = call(function, args);
        if (!answer) return "error: " + answer.error();
        // The first star takes the answer out of the result, the second takes the value out of the
        // optional. A call that succeeds without a value gives the text nothing, which differs
        // from false and from [].
        return *answer ? show(**answer) : "nothing";
    }
    // A fatal assertion in a helper leaves only the helper, so the test goes on after a failed
    // give. It checks that the call had no error and does not look at what the call answered.
    void give(const char* item, std::int64_t n) {
        const ValueList args{Value::entity(player), Value::string(item), Value::integer(n)};
        ASSERT_TRUE(world::call_block_function(w.world, "inventory", "give", args));
    }
    // An error or a missing value becomes "?", which can't be mistaken for a count of 0.
    std::string count(const char* item) {
        const ValueList args{Value::entity(player), Value::string(item)};
        const auto n = world::call_block_function(w.world, "inventory", "count", args);
        return n && *n ? show(**n) : "?";
    }
    // A reference into the live state, so a test can set HP directly. It is looked up anew at each
    // use, so none is held across a call that changes the party. The lookup throws when the player
    // has no party or the party is empty.
    rpg::PartyMember& fox() { return kit_rpg::kit_state_mut(w.world).parties.at(player).at(0); }
};

TEST(RpgFieldFunctions, PartyChangesAndTheirRefusals) {
    FieldWorld f;
    struct Step {
        const char* function;
        std::vector<const char*> args;
        std::string answer;
    };
    // The steps share one world and build on each other. Fox can't be dismissed while alone, but
    // can once owl has joined. With party_max = 2, fox and owl fill the party, so elk is refused
    // although its row exists. An ordinary refusal answers false; an unknown hero to recruit, or a
    // hero outside the party where a member is needed, is an error.
    const std::vector<Step> steps = {
        {"party", {}, R"(["fox"])"},
        {"dismiss", {"fox"}, "false"},
        {"recruit", {"fox"}, "false"},
        {"recruit", {"bat"}, R"(error: no [[heroes]] row "bat")"},
        {"recruit", {"owl"}, "true"},
        {"recruit", {"owl"}, "false"},
        {"recruit", {"elk"}, "false"},
        {"party", {}, R"(["fox", "owl"])"},
        {"dismiss", {"bat"}, "false"},
        {"dismiss", {"fox"}, "true"},
        {"party", {}, R"(["owl"])"},
        {"hero_stats", {"fox"}, R"(error: "fox" isn't in the party)"},
        {"equipped", {"fox"}, R"(error: "fox" isn't in the party)"},
        {"hero_skills", {"fox"}, R"(error: "fox" isn't in the party)"},
        {"equip", {"fox", "cap"}, R"(error: "fox" isn't in the party)"},
        {"use_item", {"potion", "fox"}, R"(error: "fox" isn't in the party)"},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(f.ask(step.function, step.args), step.answer) << step.function;
    }
    // Two separate checks: an entity value that holds no id fails as an argument, while an id that
    // belongs to no player is named in the error.
    EXPECT_EQ(f.call("party", {Value::entity(std::nullopt)}).error(),
              "argument 0: expected a player entity");
    EXPECT_EQ(f.call("party", {Value::entity(99999)}).error(), "entity 99999 is not a player");
}

TEST(RpgFieldFunctions, AHerosNumbersGearAndSkills) {
    FieldWorld f;
    // One entry per gear slot, the weapon first, with an empty string for a slot that holds
    // nothing.
    EXPECT_EQ(f.ask("equipped", {"fox"}), R"(["wooden_sword", "", ""])");
    // Nova is learned at level 4, so a level 3 hero doesn't list it.
    EXPECT_EQ(f.ask("hero_skills", {"fox"}), R"(["cut", "dash"])");
    const std::string stats = f.ask("hero_stats", {"fox"});
    // Level 3, 135 xp to the next level (10 x 3 x 3 x 1.5), 60 HP with the sword's 10.
    EXPECT_TRUE(stats.starts_with("[3, ")) << stats;
    // The run after 135 is HP, maximum HP, MP and maximum MP: 50 + 10 = 60 twice, then 10 twice.
    // The value between the level and 135, and those after the run, are left open. The commas at
    // both ends keep a longer number from matching.
    EXPECT_NE(stats.find(", 135, 60, 60, 10, 10,"), std::string::npos) << stats;
}

TEST(RpgFieldFunctions, EquippingFromTheBag) {
    FieldWorld f;
    EXPECT_EQ(f.ask("equip", {"fox", "iron_sword"}), "false");  // none in the bag
    f.give("iron_sword", 1);
    f.give("key", 1);
    // The key is in the bag, so this refusal comes from its kind and not from a missing item.
    EXPECT_EQ(f.ask("equip", {"fox", "key"}), "false");
    EXPECT_EQ(f.ask("equip", {"fox", "iron_sword"}), "true");
    EXPECT_EQ(f.ask("equipped", {"fox"}), R"(["iron_sword", "", ""])");
    EXPECT_EQ(f.count("iron_sword"), "0");
    // The wooden sword came with the hero and was never given to the bag; the swap puts it there
    // as the iron one leaves.
    EXPECT_EQ(f.count("wooden_sword"), "1");
    // Without the sword's 10 HP the hero's 60 HP fall to the new maximum.
    EXPECT_EQ(f.fox().hp, 50);
    // The list covers the bag and not what is worn, so the iron sword is gone from it.
    EXPECT_EQ(f.ask("wearable", {"weapon"}), R"(["wooden_sword"])");
}

TEST(RpgFieldFunctions, AnEquipWhoseOldPieceHasNoRoomChangesNothing) {
    FieldWorld f(1);
    // Two swords share the only slot. Taking one would leave the other still holding it, so the
    // wooden sword would have nowhere to go.
    f.give("iron_sword", 2);
    EXPECT_EQ(f.ask("equip", {"fox", "iron_sword"}), "false");
    EXPECT_EQ(f.ask("equipped", {"fox"}), R"(["wooden_sword", "", ""])");
    EXPECT_EQ(f.count("iron_sword"), "2");
    EXPECT_EQ(f.count("wooden_sword"), "0");
    // The HP show that the refused swap didn't even briefly lower the maximum: a drop to 50 would
    // have cut them.
    EXPECT_EQ(f.fox().hp, 60);
}

TEST(RpgFieldFunctions, FieldItemsOnStandingAndFallenHeroes) {
    FieldWorld f;
    f.give("potion", 2);
    f.give("elixir", 1);
    f.give("bomb", 1);
    // The bomb is in the bag too, but its row says field = false.
    EXPECT_EQ(f.ask("field_items"), R"(["potion", "elixir"])");
    EXPECT_EQ(f.ask("use_item", {"potion", "fox"}), "false");  // full HP and MP
    EXPECT_EQ(f.count("potion"), "2");
    EXPECT_EQ(f.ask("use_item", {"bomb", "fox"}), "false");    // not for the field
    EXPECT_EQ(f.ask("use_item", {"cap", "fox"}), "false");     // no row of use
    // 50 + 30 would be 80, so the 60 below shows that healing stops at the maximum.
    f.fox().hp = 50;
    EXPECT_EQ(f.ask("use_item", {"potion", "fox"}), "true");
    EXPECT_EQ(f.fox().hp, 60);
    EXPECT_EQ(f.count("potion"), "1");
    // A hero at 0 HP counts as fallen. One potion is still in the bag, so its refusal comes from
    // the hero's state. The elixir's row gives no heal amount, and the hero stands up with 1 HP.
    f.fox().hp = 0;
    EXPECT_EQ(f.ask("use_item", {"potion", "fox"}), "false");
    EXPECT_EQ(f.ask("use_item", {"elixir", "fox"}), "true");
    EXPECT_EQ(f.fox().hp, 1);
    EXPECT_EQ(f.count("elixir"), "0");
}

TEST(RpgFieldFunctions, BagListsItemNamesAndTheMenuSwitch) {
    FieldWorld f(3);
    // Two gives make 1001 swords, yet the list names the item once.
    f.give("iron_sword", 999);
    f.give("iron_sword", 2);
    f.give("cap", 1);
    EXPECT_EQ(f.ask("wearable", {"weapon"}), R"(["iron_sword"])");
    EXPECT_EQ(f.ask("wearable", {"armor"}), R"(["cap"])");
    // A kind that no item has gives an empty list and not an error.
    EXPECT_EQ(f.ask("wearable", {"hat"}), "[]");
    const auto name = [&](const char* item) {
        // Each value() throws when its layer is empty, so an error or a missing answer ends the
        // test here.
        return show(f.call("item_name", {Value::string(item)}).value().value());
    };
    EXPECT_EQ(name("potion"), R"("Potion")");
    // An id without an item row comes back as its own name.
    EXPECT_EQ(name("ghost"), R"("ghost")");
    EXPECT_EQ(show(f.call("ui", {}).value().value()), "true");
}

TEST(RpgFieldFunctions, DuringABattleThePartyAndItsGearStayAsTheyAre) {
    FieldWorld f;
    f.give("iron_sword", 1);
    f.give("potion", 1);
    EXPECT_EQ(f.ask("party"), R"(["fox"])");
    // A wounded hero makes the potion useful, so only the battle can be the reason it is refused
    // below.
    f.fox().hp = 10;
    // An entry for the player in battles is enough to count as being in battle; a default one will
    // do.
    kit_rpg::kit_state_mut(f.w.world).battles[f.player] = kit_rpg::PlayerBattle{};
    for (const auto& [function, args] : std::vector<std::pair<const char*, std::vector<const char*>>>{
             {"recruit", {"owl"}}, {"dismiss", {"fox"}}, {"equip", {"fox", "iron_sword"}},
             {"use_item", {"potion", "fox"}}}) {
        EXPECT_EQ(f.ask(function, args), "false") << function;
    }
    EXPECT_EQ(f.ask("party"), R"(["fox"])");
    EXPECT_EQ(f.count("iron_sword"), "1");
    EXPECT_EQ(f.count("potion"), "1");
}

TEST(RpgFieldFunctions, EveryGameGetsAPartyActionAndTheGridNoJumpButton) {
    const char* const field = R"({"size": [3, 3], "tileset_refs": ["images/t.png"]})";
    RpgWorld grid({testing::json_file("field", field)});
    const auto actions = world::add_move_actions(grid.world, {});
    const auto find = [&](std::string_view id) {
        // Gives an iterator into actions, equal to end() when the id is missing, hence the fatal
        // checks before the first use of each action.
        return std::ranges::find_if(actions, [&](const auto& a) { return a.id == id; });
    };
    ASSERT_NE(find("party"), actions.end());
    EXPECT_EQ(find("party")->label, "Party");
    EXPECT_EQ(find("party")->icon, "shield");
    EXPECT_EQ(find("party")->key, U'p');
    EXPECT_EQ(find("party")->priority, 6);
    EXPECT_EQ(find("party")->slot, dravo::package::ActionSlot::Button);
    ASSERT_NE(find("jump"), actions.end());
    // Jump stays in the list and is only taken off the screen by its slot.
    EXPECT_EQ(find("jump")->slot, dravo::package::ActionSlot::Off);

    // Without maps there is no grid: the party action only. A game's own "party" stays.
    FieldWorld f;
    auto own = dravo::package::new_action("party");
    own.label = "Team";
    // One action comes back, with the game's label: the block adds no second one under an id
    // already taken.
    const auto free = world::add_move_actions(f.w.world, {own});
    ASSERT_EQ(free.size(), 1u);
    EXPECT_EQ(free[0].label, "Team");
    const auto fresh = world::add_move_actions(f.w.world, {});
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].id, "party");
}

}  // namespace
}  // namespace morva::blocks
