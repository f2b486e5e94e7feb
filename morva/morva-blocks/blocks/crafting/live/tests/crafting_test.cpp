// The crafting block: a craft's check order and all-or-nothing steps, merged inputs, quantity
// limits, timed crafts and their waiting for room, the recipe lists, and the menu opened once
// per press of the `craft` action or at an aimed station.
#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/crafting/crafting_settings.h"
#include "morva/morva-blocks/blocks/crafting/live/craft_job.h"
#include "morva/morva-blocks/blocks/crafting/live/craft_steps.h"
#include "morva/morva-blocks/blocks/crafting/live/station_press.h"
#include "morva/morva-blocks/blocks/inventory/live/inventory_bar.h"
#include "morva/morva-blocks/blocks/save/live/player_saves.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-blocks/live/tests/mechanism_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-blocks/live/tests/starter_settings.h"
#include "morva/morva-world/actions/press_routing.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/tests/event_texts.h"

namespace morva::blocks {
namespace {

using testing::EconomyWorld;
using testing::error_of;
using testing::int_result;

// The hand-written reads the settings table replaced, kept to check that both read alike.
CraftingSettings former_crafting_settings(std::span<const Value> settings) {
    return {float_of(item_at(settings, 0), 4), bool_of(item_at(settings, 1), true)};
}

// The table holds the station range to its declared range, where the former reads took any
// number.
TEST(CraftingSettingsRead, TheTableReadsAsTheFormerReaderSaveTheDeclaredRange) {
    const auto starters = testing::starter_settings("crafting");
    ASSERT_FALSE(starters.empty());
    testing::expect_readers_agree(crafting_settings_table(), former_crafting_settings,
                                  {"station_range"}, starters);
}

const std::string recipes = R"(
[[recipes]]
id = "plank"
inputs = ["wood", "wood:2"]
output = "plank:2"

[[recipes]]
id = "sword"
inputs = ["plank:2", "stone"]
output = "sword"
station = "anvil"

[[recipes]]
id = "crown"
inputs = ["gold"]
output = "crown"
unlock = "royalty"
station = "anvil"

[[recipes]]
id = "bread"
inputs = ["wheat"]
output = "bread"
seconds = 2
)";

std::string crafting_blocks(const std::string& settings = "") {
    std::string text = "[blocks.inventory]\nversion = \"1\"\n[blocks.crafting]\nversion = \"1\"\n";
    if (!settings.empty()) text += "[blocks.crafting.settings]\n" + settings + "\n";
    return text + recipes;
}

struct CraftWorld : EconomyWorld {
    explicit CraftWorld(const std::string& blocks = crafting_blocks()) : EconomyWorld(blocks) {
        ann = join();
    }
    ScriptId ann = 0;

    void bag(std::vector<std::pair<std::string, std::int64_t>> slots) {
        InventoryState state = empty_bar(5);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            state.items[i] = slots[i].first;
            state.counts[i] = slots[i].second;
        }
        ASSERT_TRUE(write_inventory(world, ann, state));
    }
    std::int64_t held(const std::string& item) {
        std::int64_t n = 0;
        for (const auto& [id, count] : inventory_items(world, ann)) n += id == item ? count : 0;
        return n;
    }
    BlockCallResult craft(const std::string& id, std::optional<std::int64_t> qty = std::nullopt) {
        ValueList args = {Value::entity(ann), Value::string(id)};
        if (qty) args.push_back(Value::integer(*qty));
        return call("crafting", "craft", args);
    }
    std::vector<std::string> refusals() {
        std::vector<std::string> out;
        const world::EventHandle refused = event("crafting", "Refused");
        for (const BlockEvent& e : events("crafting")) {
            if (refused.matches(e)) out.push_back(*e.payload[2].as_str());
        }
        return out;
    }
    ScriptId anvil(schema::Vec3 at) {
        return part(at, {2, 1, 1},
                    {{"CraftingStation", {Value::string("anvil"), Value::string("")}}});
    }
};

TEST(Crafting, QuantitiesAndMergedInputs) {
    struct Case {
        std::optional<std::int64_t> qty;
        std::int64_t wood;
        std::int64_t made;
    };
    for (const Case& c : {Case{std::nullopt, 9, 1}, Case{0, 9, 1}, Case{-5, 9, 1}, Case{2, 9, 2},
                          Case{10, 9, 3}, Case{5000, 2997, 999}}) {
        CraftWorld w;
        w.bag({{"wood", std::min<std::int64_t>(c.wood, 999)},
               {"wood", std::max<std::int64_t>(c.wood - 999, 0)},
               {"wood", std::max<std::int64_t>(c.wood - 1998, 0)}});
        EXPECT_EQ(int_result(w.craft("plank", c.qty)), c.made) << c.wood;
        EXPECT_EQ(w.held("wood"), c.wood - 3 * c.made);
        EXPECT_EQ(w.held("plank"), 2 * c.made);
    }
    CraftWorld w;
    EXPECT_EQ(*w.call("crafting", "needs", {Value::string("plank")}),
              Value::list({Value::string("wood:3")}));
    EXPECT_EQ(error_of(w.call("crafting", "needs", {Value::string("cake")})),
              "no recipe \"cake\" in [[recipes]]");
}

// `canCraft` counts each input over every slot that holds it, and the scarcest input sets the
// crafts.
TEST(Crafting, CanCraftCountsEachInputOverTheBagsSlots) {
    struct Case {
        std::vector<std::pair<std::string, std::int64_t>> bag;
        std::int64_t planks, swords;
    };
    const std::vector<Case> cases = {
        {{}, 0, 0},
        {{{"wood", 2}}, 0, 0},
        {{{"wood", 4}, {"stone", 1}, {"wood", 5}}, 3, 0},
        {{{"plank", 5}, {"stone", 1}}, 0, 1},
        {{{"plank", 3}, {"stone", 2}, {"plank", 2}}, 0, 2},
        {{{"plank", 1}, {"stone", 3}, {"wood", 999}, {"wood", 999}}, 666, 0},
    };
    for (const Case& c : cases) {
        CraftWorld w;
        const schema::Vec3 p = *world::position_of(w.world, w.ann);
        w.anvil({p.x + 1, p.y, p.z});
        w.bag(c.bag);
        const auto can = [&](const char* id) {
            return int_result(
                w.call("crafting", "canCraft", {Value::entity(w.ann), Value::string(id)}));
        };
        EXPECT_EQ(can("plank"), c.planks) << ::testing::PrintToString(c.bag);
        EXPECT_EQ(can("sword"), c.swords) << ::testing::PrintToString(c.bag);
    }
}

TEST(Crafting, CheckOrderBusyLockedStationInputs) {
    CraftWorld w;
    const ScriptId far = w.anvil({30, 0.5f, 0});
    // Locked before station; station before inputs; busy before all.
    EXPECT_EQ(int_result(w.craft("crown")), 0);
    EXPECT_EQ(int_result(w.craft("sword")), 0);
    EXPECT_EQ(int_result(w.craft("plank")), 0);
    EXPECT_EQ(w.refusals(), (std::vector<std::string>{"locked", "station", "inputs"}));
    EXPECT_EQ(*w.call("crafting", "lock", {Value::entity(w.ann), Value::string("crown")}),
              Value::string("Locked"));
    EXPECT_EQ(*w.call("crafting", "lock", {Value::entity(w.ann), Value::string("plank")}),
              Value::string(""));
    w.bag({{"wheat", 1}});
    ASSERT_EQ(int_result(w.craft("bread")), 1);
    w.world.events.clear();
    EXPECT_EQ(int_result(w.craft("crown")), 0);
    EXPECT_EQ(w.refusals(), std::vector<std::string>{"busy"});
    EXPECT_EQ(
        int_result(w.call("crafting", "canCraft", {Value::entity(w.ann), Value::string("plank")})),
        0);
    (void)far;
}

TEST(Crafting, AStationWithinRangePlusHalfItsSize) {
    CraftWorld w;
    const schema::Vec3 p = *world::position_of(w.world, w.ann);
    w.bag({{"plank", 2}, {"stone", 1}});
    w.anvil({p.x + 4.9f, p.y, p.z});  // 4 m plus half of its 2 m length
    EXPECT_EQ(int_result(w.craft("sword")), 1);
    EXPECT_EQ(w.held("sword"), 1);
}

TEST(Crafting, NoRoomForTheOutputTakesNothing) {
    CraftWorld w;
    w.bag({{"wood", 3}, {"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}});
    // Taking the wood would free a slot, but the bar as it stands has no room for planks
    // until then; the craft takes, gives into the freed slot, and succeeds.
    EXPECT_EQ(int_result(w.craft("plank")), 1);
    w.bag({{"wood", 7}, {"plank", 998}, {"b", 1}, {"c", 1}, {"d", 1}});
    const InventoryState before = *read_inventory(w.world, w.ann);
    w.world.events.clear();
    EXPECT_EQ(int_result(w.craft("plank", 2)), 0);
    EXPECT_EQ(w.refusals(), std::vector<std::string>{"full"});
    EXPECT_EQ(*read_inventory(w.world, w.ann), before);
    EXPECT_EQ(
        int_result(w.call("crafting", "canCraft", {Value::entity(w.ann), Value::string("plank")})),
        2);
}

TEST(Crafting, ATimedCraftTakesAtOnceAndGivesWhenDue) {
    CraftWorld w;
    w.bag({{"wheat", 3}});
    w.world.tick = 30;  // 1 s
    w.world.events.clear();
    EXPECT_EQ(int_result(w.craft("bread", 3)), 3);
    EXPECT_EQ(w.held("wheat"), 0);
    EXPECT_EQ(w.held("bread"), 0);
    EXPECT_EQ(w.values(w.ann, "Crafting"), (ValueList{Value::string("bread"), Value::integer(3),
                                                      Value::number(7), Value::boolean(false)}));
    EXPECT_EQ(w.event_names("crafting"), std::vector<std::string>{"Started"});
    w.world.tick = 209;  // just before 7 s
    world::run_block_systems(w.world, 0);
    EXPECT_EQ(w.held("bread"), 0);
    w.world.tick = 210;
    w.world.events.clear();
    world::run_block_systems(w.world, 0);
    EXPECT_EQ(w.held("bread"), 3);
    EXPECT_TRUE(w.values(w.ann, "Crafting").empty());
    EXPECT_EQ(w.event_names("crafting"), std::vector<std::string>{"Crafted"});
}

TEST(Crafting, ADueCraftWaitsForRoomAndSaysSoOnce) {
    CraftWorld w;
    w.bag({{"wheat", 1}});
    ASSERT_EQ(int_result(w.craft("bread")), 1);
    w.bag({{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"e", 1}});
    const InventoryState full = *read_inventory(w.world, w.ann);
    w.world.events.clear();
    for (std::uint32_t tick : {60u, 90u, 120u}) {
        w.world.tick = tick;
        world::run_block_systems(w.world, 0);
    }
    EXPECT_EQ(w.refusals(), std::vector<std::string>{"full"});
    EXPECT_EQ(*read_inventory(w.world, w.ann), full);
    EXPECT_EQ(w.values(w.ann, "Crafting")[3], Value::boolean(true));
    w.bag({});
    w.world.tick = 150;
    world::run_block_systems(w.world, 0);
    EXPECT_EQ(w.held("bread"), 1);
    EXPECT_TRUE(w.values(w.ann, "Crafting").empty());
}

TEST(Crafting, RecipeListsAndOpen) {
    CraftWorld w;
    const ScriptId anvil = w.anvil({3, 0.5f, 3});
    const ScriptId plain = w.spawn({{"Transform", {}}});
    auto ids = [](const BlockCallResult& r) {
        std::vector<std::string> out;
        for (const Value& v : *(*r)->as_list()) out.push_back(*v.as_str());
        return out;
    };
    EXPECT_EQ(ids(w.call("crafting", "recipes", {Value::entity(std::nullopt)})),
              (std::vector<std::string>{"plank", "bread"}));
    EXPECT_EQ(ids(w.call("crafting", "recipes", {Value::entity(anvil)})),
              (std::vector<std::string>{"sword", "crown"}));
    EXPECT_EQ(error_of(w.call("crafting", "recipes", {Value::entity(plain)})),
              fmt::format("entity {} is not a CraftingStation", plain));
    EXPECT_EQ(error_of(w.call("crafting", "open", {Value::entity(w.ann), Value::entity(plain)})),
              fmt::format("entity {} is not a CraftingStation", plain));
    w.world.events.clear();
    EXPECT_TRUE(*(*w.call("crafting", "open", {Value::entity(w.ann)}))->as_bool());
    EXPECT_EQ(w.events("crafting")[0].payload,
              (ValueList{Value::entity(w.ann), Value::entity(std::nullopt)}));
    EXPECT_EQ(error_of(w.call("crafting", "craft",
                              {Value::entity(std::nullopt), Value::string("plank")})),
              "argument 0: expected a player entity");
}

// Holding the `craft` action opens the menu on the tick it goes down, not every tick it is
// held; with `ui` off it opens nothing, while an aimed station still opens.
TEST(Crafting, TheCraftActionOpensOncePerPress) {
    for (const bool ui : {true, false}) {
        CraftWorld w(crafting_blocks(ui ? "" : "ui = false"));
        const auto key = world::player_entry(w.world, w.ann)->first;
        world::set_player_actions(w.world, key, {"craft"});
        int opened = 0;
        const world::EventHandle opened_event = w.event("crafting", "Opened");
        for (std::uint32_t held : {1u, 1u, 1u, 0u, 1u}) {
            world::ControlInput input;
            input.held_actions = held;
            world::set_player_input(w.world, key, input);
            for (const BlockEvent& e : w.step()) opened += opened_event.matches(e) ? 1 : 0;
        }
        EXPECT_EQ(opened, ui ? 2 : 0);
        EXPECT_EQ(*w.call("crafting", "ui", {}), Value::boolean(ui));

        const schema::Vec3 eye = world::player_aim_ray(w.world, w.ann)->origin;
        const ScriptId station = w.anvil({eye.x, eye.y, eye.z - 2});
        w.world.events.clear();
        open_station_press(w.world, w.ann);
        ASSERT_EQ(w.events("crafting").size(), 1u);
        EXPECT_EQ(w.events("crafting")[0].payload,
                  (ValueList{Value::entity(w.ann), Value::entity(station)}));
    }
}

// Real interact presses: the label a station shows (title, readable kind, or plain "Craft"), a
// routed press that opens the aimed station once per press, and a shop stall in front of a
// station taking the press first (the shop entry comes earlier in the table).
TEST(Crafting, RoutedPressesOpenTheAimedStation) {
    struct Case {
        const char* kind;
        const char* title;
        const char* label;
    };
    for (const Case& c :
         {Case{"work_bench", "", "Craft at Work bench"},
          Case{"anvil", "Old anvil", "Craft at Old anvil"}, Case{"", "", "Craft"}}) {
        testing::MechanismWorld w(crafting_blocks() +
                                  "[blocks.currency]\nversion = \"1\"\n"
                                  "[blocks.shop]\nversion = \"1\"\n");
        w.ground();
        const ScriptId ann = w.join();
        const schema::Vec3 at{0, 1.5f, -2.5f};
        const ScriptId station = w.part(at, {1, 1, 1});
        w.put(station, "CraftingStation", {Value::string(c.kind), Value::string(c.title)});
        w.aim(ann, at);
        w.step();
        EXPECT_EQ(world::first_press_claim(w.world, ann), std::optional<std::string>(c.label));
        w.events.clear();
        w.press(ann, at);
        w.step(2);
        w.aim(ann, at);
        w.step();
        w.press(ann, at);
        w.step();
        const auto opened = w.payloads("crafting", "Opened");
        ASSERT_EQ(opened.size(), 2u) << c.kind;
        EXPECT_EQ(opened[0], (ValueList{Value::entity(ann), Value::entity(station)}));

        const ScriptId stall = w.part({0, 1.5f, -1.5f}, {0.5f, 0.5f, 0.5f});
        w.put(stall, "Shop",
              {Value::string("gem"), Value::integer(0), Value::integer(1), Value::string("")});
        w.aim(ann, {0, 1.5f, -1.5f});
        w.step();
        w.events.clear();
        w.press(ann, {0, 1.5f, -1.5f});
        w.step();
        EXPECT_EQ(w.take_events("crafting"), std::vector<std::string>{}) << c.kind;
    }
}

// The `craft` action joins a game with a recipe that crafts anywhere, unless `ui` is off or the
// game declares its own.
TEST(Crafting, TheCraftActionIsAddedOnlyWhenARecipeNeedsNoStation) {
    const std::string station_only =
        "[blocks.inventory]\nversion = \"1\"\n"
        "[blocks.crafting]\nversion = \"1\"\n[[recipes]]\n"
        "id = \"sword\"\ninputs = [\"stone\"]\noutput = "
        "\"sword\"\nstation = \"anvil\"\n";
    struct Case {
        std::string blocks;
        std::vector<dravo::package::ActionDef> declared;
        bool added;
    };
    dravo::package::ActionDef own = dravo::package::new_action("craft");
    own.label = "Make";
    const std::vector<Case> cases = {{crafting_blocks(), {}, true},
                                     {crafting_blocks("ui = false"), {}, false},
                                     {station_only, {}, false},
                                     {crafting_blocks(), {own}, false}};
    for (const Case& c : cases) {
        EconomyWorld w(c.blocks);
        std::vector<dravo::package::ActionDef> actions = c.declared;
        add_craft_action(w.world, actions);
        ASSERT_EQ(actions.size(), c.declared.size() + (c.added ? 1 : 0));
        if (c.added) {
            EXPECT_EQ(actions.back().label, "Craft");
            EXPECT_EQ(actions.back().icon, "hammer");
            EXPECT_EQ(actions.back().key, std::optional<char32_t>(U'c'));
        } else if (!c.declared.empty()) {
            EXPECT_EQ(actions.front().label, "Make");
        }
    }
}

// A timed craft's inputs are taken at its start, so the job is kept in the loaded save while it
// runs: a leave with room for part of the output gives what fits and keeps the rest, which the
// next load resumes and delivers; a completed job clears its keys.
TEST(Crafting, ATimedCraftOutlivesALeaveInTheSave) {
    const std::string blocks = crafting_blocks() + "[blocks.save]\nversion = \"1\"\n";
    CraftWorld w(blocks);
    ASSERT_TRUE(load_as_new_player(w.world, w.ann));
    w.bag({{"wheat", 3}, {"rock", 1}, {"rock", 1}, {"rock", 1}, {"rock", 1}});
    EXPECT_EQ(int_result(w.craft("bread", 3)), 3);
    auto kept = kept_craft_job(w.world, w.ann);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->recipe, "bread");
    EXPECT_EQ(kept->owed, 3);
    EXPECT_DOUBLE_EQ(kept->left, 6);
    // Busy while it runs, and a second craft cannot overwrite the kept job.
    w.bag({{"wheat", 1}, {"rock", 1}, {"rock", 1}, {"rock", 1}, {"", 0}});
    EXPECT_EQ(int_result(w.craft("bread")), 0);
    EXPECT_EQ(w.refusals(), std::vector<std::string>{"busy"});

    // Leaving with one free slot of room for 999 breads gives all: nothing is kept.
    finish_craft(w.world, w.ann, true);
    EXPECT_EQ(w.held("bread"), 3);
    EXPECT_FALSE(kept_craft_job(w.world, w.ann));

    // A job that cannot be delivered on leaving stays in the save and resumes after the load.
    w.bag({{"wheat", 2}, {"", 0}, {"rock", 1}, {"rock", 1}, {"rock", 1}});
    EXPECT_EQ(int_result(w.craft("bread", 2)), 2);
    w.bag({{"rock", 1}, {"rock", 1}, {"rock", 1}, {"rock", 1}, {"rock", 1}});
    w.world.events.clear();
    finish_craft(w.world, w.ann, true);
    EXPECT_TRUE(w.events("crafting").empty());
    kept = kept_craft_job(w.world, w.ann);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->owed, 2);
    EXPECT_DOUBLE_EQ(kept->left, 0);
    const PlayerSave save = *snapshot_player_save(w.world, w.ann);

    CraftWorld again(blocks);
    ASSERT_TRUE(apply_player_save(again.world, again.ann, save, std::nullopt, 0));
    std::vector<std::string> crafted;
    for (const BlockEvent& e : again.step()) {
        if (world::testing::of_block(again.world, e, "crafting"))
            crafted.push_back(world::testing::event_name(again.world, e));
    }
    EXPECT_EQ(again.held("bread"), 2);
    EXPECT_EQ(crafted, std::vector<std::string>{"Crafted"});
    EXPECT_FALSE(kept_craft_job(again.world, again.ann));
    EXPECT_TRUE(again.values(again.ann, "Crafting").empty());
}

// A made settings struct is the block's settings as declared: every member initialiser is its
// field's default, so code that starts from `CraftingSettings{}` reads what a game that sets
// nothing gets.
TEST(MadeSettings, Crafting) {
    EXPECT_EQ(CraftingSettings{}, crafting_settings_table().defaults());
}

}  // namespace
}  // namespace morva::blocks
