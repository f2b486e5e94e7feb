// The trading library modules from script runs: the trade window's panel layout and the
// `trade` action's player list with its choice, over the trading block's real declaration
// with recording natives.

#include <gtest/gtest.h>

#include "dravo/dravo-script/tests/front_fixture.h"
#include "morva/morva-blocks/blocks/teams/teams_block.h"
#include "morva/morva-blocks/blocks/trading/trading_block.h"
#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/players/joins.h"

namespace dravo::script {
namespace {

using morva::schema::Value;
using morva::schema::ValueList;
using testing::FrontFixture;

// Every cell is a string, counts and flags included, as in "2" or "0". With no cells it is an
// empty list, which the tests use for a place that holds nothing.
Value row(std::initializer_list<const char*> cells) {
    ValueList list;
    for (const char* cell : cells) list.push_back(Value::string(cell));
    return Value::list(std::move(list));
}

struct TradingFixture : FrontFixture {
    std::uint32_t ada = 0, bo = 0;
    TradingFixture()
        : FrontFixture(morva::blocks::declare_trading_block(),
                       morva::blocks::bound_core_blocks()) {
        ada = morva::world::join_player_entity(world, "Ada")->second;
        bo = morva::world::join_player_entity(world, "Bo")->second;
        // Every text the modules get through `say` becomes "W", so the expected lines don't depend
        // on its wording.
        record->answers.insert_or_assign("say", Value::string("W"));
    }
    // Builds the event without sending it; the caller passes it to step() as inbound input.
    InboundEvent pick(std::uint32_t player, std::uint32_t menu, const char* id) {
        return inbound::Ui{net::ui_reply::MenuPick{menu, id, "", 0}, player};
    }
};

TEST(TradingModules, TheyNeedTheTradingBlock) {
    // This world has the teams block in place of trading. The errors name "@blocks/trading", so
    // both modules are found and then fail on their own require of the block.
    FrontFixture f(morva::blocks::declare_teams_block());
    EXPECT_EQ(f.run(R"(
        log(pcall(require, "@std/trading_window"))
        log(pcall(require, "@std/trading_players"))
    )"),
              (std::vector<std::string>{
                  "main: false require(\"@blocks/trading\"): the world has no block trading",
                  "main: false require(\"@blocks/trading\"): the world has no block trading"}));
}

TEST(TradingModules, TheWindowLaysOutTheBlocksRowsAsAPanel) {
    TradingFixture f;
    // The cells can be followed into the output: "Trade with Bo" becomes the title, "7" ends the
    // ids "ready_7" and "confirm_7", and "5" is the count on the coin slot.
    f.record->answers.insert_or_assign(
        "window", row({"Trade with Bo", "", "7", "", "Pick items", "Ready", "Confirm", "0", "5",
                       "0", "Coins", "", "", "Nothing yet", "Nothing from Bo", "", "0"}));
    // An empty bag row is skipped without ending the scan: index 0 is empty, yet the sword at 1
    // and the gem at 2 appear as b1 and b2. The gem's count of 0 draws its slot disabled,
    // "slot:b2/off#0".
    f.record->queued["bagEntry"] = {row({}), row({"sword", "Sword", "sword", "2", "1", ""}),
                                    row({"gem", "Gem", "gem", "0", "3", ""}), row({})};
    // Here an empty row does end a side. The hat fills place 1, place 2 is empty, and the next
    // call is already for the other side, which is empty at once and gives "Nothing from Bo".
    f.record->queued["entry"] = {row({"hat", "Hat", "hat", "1", "x", "1"}), row({}), row({})};
    // flat() walks the panel parent first and writes one word per element, so the whole layout
    // compares as one string. Suffixes come in a fixed order: tone, off, on, count, text. The 10
    // passed to Window.spec is the chosen step, which is why "s10" has the accent tone and "s1"
    // and "sall" don't.
    auto lines = f.run(R"(
        local Window = require("@std/trading_window")
        local function flat(e, out)
            local t = e.type .. (if e.id then ":" .. e.id else "")
            if e.tone then t ..= "/" .. e.tone end
            if e.disabled then t ..= "/off" end
            if e.selected then t ..= "/on" end
            if e.count then t ..= "#" .. e.count end
            if e.text then t ..= "=" .. e.text end
            table.insert(out, t)
            for _, c in e.children or {} do flat(c, out) end
            return out
        end
        log(Window.ID, Window.ALL, Window.STEPS[3].id, Window.STEPS[3].label)
        task.delay(0, function()
            local ada = Players.all()[1]
            local spec = Window.spec(ada, require("@blocks/trading").window(ada), 10)
            log(spec.id, spec.place, spec.title)
            log(table.concat(flat(spec.root, {}), " "))
            log((pcall(Panel.show, ada, spec)))
        end)
    )");
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "main: trade 1000000000 sall W", "main: trade modal Trade with Bo",
                         "main: column text:status=Pick items row button:cancel "
                         "button:ready_7/accent button:confirm_7/accent/off row "
                         "column text/muted=W row button:s1/normal button:s10/accent "
                         "button:sall/normal grid slot:b1#2 slot:b2/off#0 "
                         "column text/muted=W grid slot:mcoin#5 slot:m1/on#1 "
                         "column text/muted=W text/muted=Nothing from Bo",
                         "main: true"}));
    std::vector<std::string> bag;
    for (const auto& call : f.record->calls) {
        if (call.starts_with("bagEntry") || call.starts_with("entry")) bag.push_back(call);
    }
    // The order matters, because queued answers are handed out call by call. Seven reads in all
    // also show that Panel.show does not read the rows again.
    EXPECT_EQ(bag, (std::vector<std::string>{
                       "bagEntry(#1, 0)", "bagEntry(#1, 1)", "bagEntry(#1, 2)", "bagEntry(#1, 3)",
                       "entry(#1, false, 1)", "entry(#1, false, 2)", "entry(#1, true, 1)"}));
}

TEST(TradingModules, ThePlayerListLeadsThroughTheChoiceToARequest) {
    TradingFixture f;
    // The first open finds no partners and gives a toast; the second finds Bo and gives a list.
    // The list is still menu 1, so a toast uses up no menu number.
    f.record->queued["partners"] = {Value::list({}), Value::list({Value::entity(f.bo)})};
    f.record->answers.insert_or_assign("partnerRow", row({"Bo", "", "", ""}));
    auto lines = f.run(R"(
        local List = require("@std/trading_players")
        task.delay(0, function()
            local ada = Players.all()[1]
            List.open(ada)
            List.open(ada)
        end)
    )");
    EXPECT_EQ(lines, std::vector<std::string>{});
    std::string bo_row = "p" + std::to_string(f.bo);
    // Picking Bo's row closes the list and opens the choice as menu 2, so the next pick must name
    // 2.
    EXPECT_EQ(f.step({}, {f.pick(f.ada, 1, bo_row.c_str())}), std::vector<std::string>{});
    EXPECT_EQ(f.step({}, {f.pick(f.ada, 2, "trade")}), std::vector<std::string>{});
    std::string ada = std::to_string(f.ada) + " ";
    EXPECT_EQ(f.ui, (std::vector<std::string>{ada + "toast \"W\" trade", ada + "open 1 list \"W\"",
                                              ada + "close 1", ada + "open 2 choice \"Bo\"",
                                              ada + "close 2"}));
    // The request has to be the last call on the record, with the asking player first and the
    // partner second.
    EXPECT_EQ(f.record->calls.back(),
              "request(#" + std::to_string(f.ada) + ", #" + std::to_string(f.bo) + ")");
}

}  // namespace
}  // namespace dravo::script
