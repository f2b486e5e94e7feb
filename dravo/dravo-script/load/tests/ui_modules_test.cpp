// The engine-UI modules from script runs: each is loaded with the game's scripts when the game
// uses its block, stays quiet when the block's UI switch is off, and answers the block's
// events with menus, toasts and banners (blocks with recording natives, two joined players).

#include <gtest/gtest.h>

#include <functional>

#include "dravo/dravo-script/tests/front_fixture.h"
#include "morva/morva-blocks/blocks/build/build_block.h"
#include "morva/morva-blocks/blocks/crafting/crafting_block.h"
#include "morva/morva-blocks/blocks/emotes/emotes_block.h"
#include "morva/morva-blocks/blocks/inventory/inventory_block.h"
#include "morva/morva-blocks/blocks/leaderboards/leaderboards_block.h"
#include "morva/morva-blocks/blocks/lobby/lobby_block.h"
#include "morva/morva-blocks/blocks/pets/pets_block.h"
#include "morva/morva-blocks/blocks/progression/progression_block.h"
#include "morva/morva-blocks/blocks/puzzles/puzzles_block.h"
#include "morva/morva-blocks/blocks/quests/quests_block.h"
#include "morva/morva-blocks/blocks/trading/trading_block.h"
#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/players/joins.h"

namespace dravo::script {
namespace {

using morva::blocks::BlockEvent;
using morva::schema::Value;
using morva::schema::ValueList;
namespace ui = dravo::net::ui;

Value texts(std::initializer_list<const char*> cells) {
    ValueList list;
    for (const char* cell : cells) list.push_back(Value::string(cell));
    return Value::list(std::move(list));
}

// The block with recording natives over the core blocks (and `extra`), with Ada and Bo joined.
struct UiModuleFixture : testing::FrontFixture {
    std::uint32_t ada = 0, bo = 0;
    explicit UiModuleFixture(morva::blocks::BlockDescriptor block,
                             std::vector<morva::blocks::BlockDescriptor> extra = {},
                             std::vector<std::vector<ValueList>> rows = {})
        : FrontFixture(std::move(block), with_core(std::move(extra)), std::move(rows)) {
        ada = morva::world::join_player_entity(world, "Ada")->second;
        bo = morva::world::join_player_entity(world, "Bo")->second;
    }
    static std::vector<morva::blocks::BlockDescriptor> with_core(
        std::vector<morva::blocks::BlockDescriptor> extra) {
        auto blocks = morva::blocks::bound_core_blocks();
        for (auto& block : extra) blocks.push_back(std::move(block));
        return blocks;
    }
    Value player(std::uint32_t id) const { return Value::entity(id); }
    std::string to(std::uint32_t id, const std::string& text) const {
        return std::to_string(id) + " " + text;
    }
    InboundEvent pick(std::uint32_t who, std::uint32_t menu, const char* id,
                      const char* action = "", std::uint32_t quantity = 0) {
        return inbound::Ui{net::ui_reply::MenuPick{menu, id, action, quantity}, who};
    }
    InboundEvent close(std::uint32_t who, std::uint32_t menu) {
        return inbound::Ui{net::ui_reply::MenuClose{menu}, who};
    }
};

TEST(UiModules, EachAnswersItsBlocksEventsAndStaysQuietWithTheUiOff) {
    struct Case {
        const char* name;
        std::function<morva::blocks::BlockDescriptor()> declare;
        const char* block;
        const char* switch_name;
        const char* event;
        std::function<ValueList(const UiModuleFixture&)> payload;
        std::function<std::vector<std::string>(const UiModuleFixture&)> ui;
    };
    const std::vector<Case> cases = {
        {"emotes", morva::blocks::declare_emotes_block, "emotes", "ui", "Refused",
         [](const auto& f) {
             return ValueList{f.player(f.ada), Value::string("wave"), Value::string("riding")};
         },
         [](const auto& f) {
             return std::vector<std::string>{f.to(f.ada, "toast \"Not while riding\" star")};
         }},
        {"emotes quiet reason", morva::blocks::declare_emotes_block, "emotes", "ui", "Refused",
         [](const auto& f) {
             return ValueList{f.player(f.ada), Value::string("wave"), Value::string("spectating")};
         },
         [](const auto&) { return std::vector<std::string>{}; }},
        {"puzzles", morva::blocks::declare_puzzles_block, "puzzles", "ui", "Solved",
         [](const auto&) {
             return ValueList{Value::string("vault"), Value::entity(std::nullopt)};
         },
         [](const auto& f) {
             return std::vector<std::string>{f.to(f.ada, "toast \"Puzzle solved!\" key"),
                                             f.to(f.bo, "toast \"Puzzle solved!\" key")};
         }},
        {"build claimed", morva::blocks::declare_build_block, "build", "menu", "PlotClaimed",
         [](const auto& f) {
             return ValueList{f.player(f.bo), Value::entity(std::nullopt)};
         },
         [](const auto& f) {
             return std::vector<std::string>{f.to(f.bo, "toast \"Your plot: build away\" flag")};
         }},
        {"quests started", morva::blocks::declare_quests_block, "quests", "ui", "Started",
         [](const auto& f) {
             return ValueList{f.player(f.ada), Value::string("rescue")};
         },
         [](const auto& f) {
             return std::vector<std::string>{f.to(f.ada, "toast \"New quest: rescue\" map")};
         }},
        {"quests log", morva::blocks::declare_quests_block, "quests", "ui", "LogRequested",
         [](const auto& f) { return ValueList{f.player(f.ada)}; },
         [](const auto& f) {
             return std::vector<std::string>{f.to(f.ada, "open 1 list \"Quests\"")};
         }},
        {"crafting nothing", morva::blocks::declare_crafting_block, "crafting", "ui", "Opened",
         [](const auto& f) {
             return ValueList{f.player(f.ada), Value::entity(std::nullopt)};
         },
         [](const auto& f) {
             return std::vector<std::string>{f.to(f.ada, "toast \"Nothing to craft here\" hammer")};
         }},
        {"progression level", morva::blocks::declare_progression_block, "progression", "ui",
         "LeveledUp",
         [](const auto& f) {
             return ValueList{f.player(f.bo), Value::integer(4)};
         },
         [](const auto& f) { return std::vector<std::string>{f.to(f.bo, "banner \"Level 4!\"")}; }},
    };
    for (const Case& c : cases) {
        for (bool on : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (on ? " on" : " off"));
            std::vector<morva::blocks::BlockDescriptor> extra;
            if (std::string_view(c.block) == "crafting") {
                extra.push_back(morva::blocks::declare_inventory_block());
            }
            UiModuleFixture f(c.declare(), std::move(extra));
            f.record->answers.insert_or_assign(c.switch_name, Value::boolean(on));
            f.record->answers.insert_or_assign("recipes", Value::list({}));
            f.record->answers.insert_or_assign("choices", Value::list({}));
            EXPECT_EQ(f.run(""), std::vector<std::string>{});
            EXPECT_EQ(f.step({{c.block, c.event, c.payload(f)}}), std::vector<std::string>{});
            EXPECT_EQ(f.ui, on ? c.ui(f) : std::vector<std::string>{});
        }
    }
}

TEST(UiModules, PetRefusalsToastEvenWithTheUiOff) {
    UiModuleFixture f(morva::blocks::declare_pets_block());
    f.record->answers.insert_or_assign("ui", Value::boolean(false));
    f.run("");
    f.step({{"pets", "Refused", {f.player(f.ada), Value::string("basic"), Value::string("coins")}},
            {"pets", "Refused", {f.player(f.bo), Value::string("basic"), Value::string("x")}}});
    EXPECT_EQ(f.ui, (std::vector<std::string>{f.to(f.ada, "toast \"Not enough coins\" egg"),
                                              f.to(f.bo, "toast \"Can't hatch that\" egg")}));
}

// One row of the block's table `name`: its defaults with the id `id`.
std::vector<std::vector<ValueList>> one_row(const morva::blocks::BlockDescriptor& block,
                                            const std::string& name, const char* id) {
    std::vector<std::vector<ValueList>> rows(block.tables.size());
    for (std::size_t t = 0; t < block.tables.size(); ++t) {
        if (block.tables[t].name != name) continue;
        ValueList row;
        for (const auto& field : block.tables[t].fields) {
            row.push_back(field.name == "id" ? Value::string(id) : field.default_value);
        }
        rows[t].push_back(std::move(row));
    }
    return rows;
}

TEST(UiModules, TheBuildMenuPicksAPlaceableAndThePlotOfferAsks) {
    auto build = morva::blocks::declare_build_block();
    auto rows = one_row(build, "placeables", "wall");
    UiModuleFixture f(std::move(build), {}, std::move(rows));
    f.record->answers.insert_or_assign("menuEntry", texts({"Wall", "brick", "", ""}));
    f.record->answers.insert_or_assign("menu", Value::boolean(true));
    f.record->answers.insert_or_assign("claimPlot", Value::entity(std::nullopt));
    f.run("");
    f.step({{"build", "MenuOpened", {f.player(f.ada)}}});
    f.step({}, {f.pick(f.ada, 1, "wall", "", 1)});
    f.step({{"build", "PlotOffered", {f.player(f.bo), Value::entity(std::nullopt)}}});
    f.step({}, {f.pick(f.bo, 2, "yes")});
    EXPECT_EQ(f.ui, (std::vector<std::string>{
                        f.to(f.ada, "open 1 shop \"Build\""), f.to(f.ada, "close 1"),
                        f.to(f.bo, "open 2 confirm \"Claim plot?\""), f.to(f.bo, "close 2"),
                        f.to(f.bo, "toast \"That plot is taken\" flag")}));
    const auto& confirm =
        std::get<ui::menu_body::Confirm>(std::get<ui::kind::Open>(f.notices[2].second).menu.body);
    EXPECT_EQ(confirm, (ui::menu_body::Confirm{"Build here? Your saved build comes back on it.",
                                               "Claim", "Not now"}));
    std::vector<std::string> picks;
    for (const auto& call : f.record->calls) {
        if (call.starts_with("select") || call.starts_with("claimPlot")) picks.push_back(call);
    }
    EXPECT_EQ(picks, (std::vector<std::string>{"select(#" + std::to_string(f.ada) + ", \"wall\")",
                                               "claimPlot(#" + std::to_string(f.bo) + ", nil)"}));
}

TEST(UiModules, TheStreakCardOffersTheClaim) {
    UiModuleFixture f(morva::blocks::declare_leaderboards_block());
    f.record->answers.insert_or_assign("ui", Value::boolean(true));
    f.record->answers.insert_or_assign("reward", Value::integer(50));
    f.record->answers.insert_or_assign("streakCurrency", Value::string("gems"));
    f.run("");
    f.step({{"leaderboards", "StreakCardDue", {f.player(f.ada), Value::integer(9)}}});
    f.step({}, {f.pick(f.ada, 1, "claim")});
    EXPECT_EQ(f.ui, (std::vector<std::string>{f.to(f.ada, "open optional 1 panel \"Day 9 streak\""),
                                              f.to(f.ada, "close 1")}));
    const auto& panel = std::get<ui::menu_body::Panel>(
        std::get<ui::kind::OpenOptional>(f.notices[0].second).menu.body);
    ASSERT_EQ(panel.items.size(), 3u);
    EXPECT_EQ(f.record->calls.back(), "claim(#" + std::to_string(f.ada) + ")");
}

TEST(UiModules, ClosingATradeRequestDeclinesIt) {
    UiModuleFixture f(morva::blocks::declare_trading_block());
    f.record->answers.insert_or_assign("ui", Value::boolean(true));
    f.record->answers.insert_or_assign("say", Value::string("W"));
    f.record->answers.insert_or_assign("window", Value::list({}));
    f.run("");
    f.step({{"trading", "Requested", {f.player(f.ada), f.player(f.bo)}}});
    f.step({}, {f.close(f.bo, 1)});
    EXPECT_EQ(f.ui, (std::vector<std::string>{f.to(f.ada, "toast \"W\" trade"),
                                              f.to(f.bo, "open 1 confirm \"W\"")}));
    EXPECT_EQ(f.record->calls.back(),
              "decline(#" + std::to_string(f.bo) + ", #" + std::to_string(f.ada) + ")");
}

TEST(UiModules, TheLobbyVoteOpensForPlayersWithCards) {
    UiModuleFixture f(morva::blocks::declare_lobby_block());
    f.record->answers.insert_or_assign("ui", Value::boolean(true));
    f.record->answers.insert_or_assign("voteTitle", Value::string("Vote"));
    // Ada gets one card, Bo none.
    f.record->queued["card"] = {texts({"docks", "Docks", "", "map"}),
                                texts({"mine", "Mine", "", "map"}), texts({}), texts({})};
    f.record->answers.insert_or_assign("card", texts({}));
    f.run("");
    EXPECT_EQ(f.step({{"lobby", "VoteStarted", {texts({"docks"}), texts({})}}}),
              std::vector<std::string>{});
    f.step({}, {f.pick(f.ada, 1, "docks")});
    EXPECT_EQ(f.ui, (std::vector<std::string>{f.to(f.ada, "open 1 choice \"Vote\"")}));
    EXPECT_EQ(f.record->calls.back(), "pick(#" + std::to_string(f.ada) + ", \"docks\")");
}

TEST(UiModules, ThePerkChoiceOpensRightAfterTheLoad) {
    UiModuleFixture f(morva::blocks::declare_progression_block());
    f.record->answers.insert_or_assign("ui", Value::boolean(true));
    f.record->answers.insert_or_assign("choices", texts({"dash", "leap"}));
    f.record->answers.insert_or_assign("pick", Value::boolean(true));
    EXPECT_EQ(f.run(""), std::vector<std::string>{});
    EXPECT_EQ(f.step(), std::vector<std::string>{});
    f.step({}, {f.pick(f.ada, 1, "dash")});
    ASSERT_GE(f.ui.size(), 2u);
    EXPECT_EQ(f.ui[0], f.to(f.ada, "open 1 choice \"Pick a perk\""));
    EXPECT_EQ(f.ui[1], f.to(f.bo, "open 2 choice \"Pick a perk\""));
    EXPECT_EQ(f.record->calls.back(), "pick(#" + std::to_string(f.ada) + ", \"dash\")");
}

}  // namespace
}  // namespace dravo::script

namespace dravo::script {
namespace {

TEST(UiModules, RunOnlyForBlocksWhoseNativesAreThere) {
    testing::FrontFixture live(morva::blocks::declare_emotes_block());
    auto names = ui_module_blocks(live.world);
    EXPECT_NE(std::find(names.begin(), names.end(), "emotes"), names.end());

    testing::HostFixture bare;
    auto made = morva::world::new_world(
        {}, {morva::world::block_config_defaults(morva::blocks::declare_emotes_block())}, nullptr);
    ASSERT_TRUE(made);
    bare.world = std::move(*made);
    EXPECT_EQ(ui_module_blocks(bare.world), std::vector<std::string>{});
    auto errors = load_scripts(bare.host, std::vector<package::Script>{}, bare.world);
    EXPECT_FALSE(errors) << (errors ? errors->front().message : "");
}

}  // namespace
}  // namespace dravo::script
