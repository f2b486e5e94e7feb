// The economy blocks through the script host: each block's calls from Luau with their answers,
// refusal texts and argument positions, on a real world built the way a game builds it.

#include <gtest/gtest.h>

#include "dravo/dravo-script/host/step.h"
#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/tests/host_fixture.h"
#include "morva/morva-blocks/live/tests/economy_world.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/tick/tick.h"

namespace dravo::script {
namespace {

// The numbers are chosen so that the answers are fixed: the chest's one row has `min` equal to
// `max`, so a roll gives `gem:2` with odds of 100, and a plank costs two wood, so five wood make
// two planks. The product's four settings are parallel lists with one entry each.
const std::string economy_manifest = R"(
[blocks.inventory]
version = "1"
[blocks.currency]
version = "1"
[blocks.shop]
version = "1"
[blocks.loot]
version = "1"
[blocks.pickups]
version = "1"
[blocks.crafting]
version = "1"
[blocks.dropper]
version = "1"
[blocks.commerce]
version = "1"
[blocks.commerce.settings]
products = ["gems"]
prices = [10]
grants = ["gem"]
amounts = [3]

[[loot_entries]]
table = "chest"
item = "gem"
min = 2
max = 2

[[recipes]]
id = "plank"
inputs = ["wood:2"]
output = "plank"
)";

// A host whose world has the economy blocks and one joined player. Tests create it as a local
// object, so each starts with an empty bag and no coins.
struct EconomyScripts : testing::HostFixture {
    EconomyScripts() {
        // The order matters: the world is put in place and synced to the host before the player
        // joins, and the phase 0 pass comes last so that it sees that player.
        world = morva::blocks::testing::manifest_world(economy_manifest);
        sync();
        ann = morva::world::join_player_entity(world, "ann")->second;
        morva::world::run_block_systems(world, 0);
    }
    morva::world::ScriptId ann = 0;

    // Loads `source` as the server script `main`, which runs its top level at once, and returns
    // the lines it logged. The script's name is the `main: ` prefix in the expected lines.
    std::vector<std::string> run(const std::string& source) {
        auto errors = load_scripts(
            host, std::vector<package::Script>{{package::Side::Server, "main", source}}, world);
        // An error list that is present but empty does not count as a failure. ADD_FAILURE is used
        // because gtest's fatal assertions need a function returning void; the log is still
        // returned, so the caller's comparison reports too.
        if (errors && !errors->empty()) ADD_FAILURE() << (*errors)[0].message;
        return take_log();
    }
};

namespace world = morva::world;

// With 25 coins, spending 30 is refused and changes nothing, and spending 5 leaves 20. Adding -100
// stops at 0 instead of going negative. Taking 6 wood out of 5 is refused in the same way. Slot 1
// can be equipped because the wood went there, while slot 9 gives false and not an error.
TEST(EconomyScripts, CoinsAndTheBagFromLuau) {
    EconomyScripts f;
    EXPECT_EQ(f.run(R"(
        local currency = require("@blocks/currency")
        local inventory = require("@blocks/inventory")
        local p = Players.all()[1]
        log(currency.add(p, 25), currency.spend(p, 30), currency.spend(p, 5), currency.balance(p))
        log(currency.get(p), currency.add(p, -100))
        log(pcall(currency.balance, nil))
        log(pcall(currency.transfer, p, nil, 1))
        log(inventory.give(p, "wood", 5), inventory.count(p, "wood"), inventory.take(p, "wood", 6))
        log(pcall(inventory.give, p, "Wood", 1))
        log(inventory.equip(p, 1), inventory.equipped(p), inventory.equip(p, 9))
    )"),
              (std::vector<std::string>{
                  "main: 25 false true 20",
                  "main: 20 0",
                  "main: false argument 0: expected a player entity",
                  "main: false argument 1: expected a player entity",
                  "main: 5 5 false",
                  "main: false \"Wood\" is not an item name ([a-z0-9_], 1 to 32 bytes)",
                  "main: true wood false",
              }));
}

// A text past its parameter's limit is cut to the limit and the call goes ahead: an item name of
// 33 or 100,000 bytes gives the item its first 32 bytes name, and `take` and `count` find that
// item under the same longer name, cut as `give` cuts it.
TEST(EconomyScripts, TextsPastTheirLimitAreCut) {
    // Both long names land on one item, so the count is 2 after the loop, 4 after giving 2 more
    // and 3 after one is taken. The last refusal quotes 32 bytes of `a`, so the currency name too
    // is cut before the block looks it up.
    EconomyScripts f;
    EXPECT_EQ(f.run(R"(
        local currency = require("@blocks/currency")
        local inventory = require("@blocks/inventory")
        local p = Players.all()[1]
        local name = string.rep("a", 32)
        for _, size in {33, 100000} do
            log(inventory.give(p, name .. string.rep("a", size - 32), 1))
        end
        log(inventory.count(p, name), inventory.give(p, name, 2), inventory.count(p, name))
        log(pcall(inventory.take, p, name .. "a", 1))
        log(inventory.count(p, name), inventory.count(p, name .. "a"))
        log(pcall(currency.addNamed, p, 5, name .. "a"))
    )"),
              (std::vector<std::string>{
                  "main: 1",
                  "main: 1",
                  "main: 2 2 4",
                  "main: true true",
                  "main: 3 3",
                  "main: false no currency \"" + std::string(32, 'a') +
                      "\": the game declares no [[currencies]]",
              }));
}

// A world with the chat block and the server script `main` loaded into `f`.
void load_chat_script(testing::HostFixture& f, const char* source) {
    // Takes the plain fixture, since these tests need no economy blocks and no joined player.
    f.world = morva::blocks::testing::manifest_world("[blocks.chat]\nversion = \"1\"\n");
    f.sync();
    auto errors =
        load_scripts(f.host, std::vector<package::Script>{{package::Side::Server, "main", source}},
                     f.world);
    // A fatal assertion returns from this helper and not from the test that called it, so the test
    // goes on after a failed load. The streamed text is evaluated on failure alone, so an empty
    // list is not indexed.
    ASSERT_FALSE(errors && !errors->empty()) << (*errors)[0].message;
}

// Chat cuts a long line itself, past the parameter's 1024 bytes: the posted line is the room's
// `max_len` (120 bytes) long.
TEST(EconomyScripts, ChatKeepsCuttingALongLine) {
    // The post and its handler are checked in two stages, because the chat line reaches scripts as
    // an event of the next step.
    testing::HostFixture f;
    load_chat_script(f, R"(
        local chat = require("@blocks/chat")
        chat.onSystem(function(text) log("system", #text) end)
        log(pcall(chat.post, string.rep("x", 2000)))
    )");
    // The handler is registered before the post, yet loading logs nothing from it: the one line
    // here is the answer of `pcall`.
    EXPECT_EQ(f.take_log(), std::vector<std::string>{"main: true"});
    // Stepping the world yields the queued events, and handing them to `step_scripts` is what
    // calls the handler.
    const auto events = world::step_world(f.world);
    EXPECT_EQ(step_scripts(f.host, f.world, events, {}).log_lines,
              std::vector<std::string>{"main: system 120"});
}

// A table where a text or a player belongs is refused the way every block call refuses a value
// of the wrong kind, before anything reads its items; a text or a player still reaches the
// block's own rules.
TEST(EconomyScripts, ChatRefusesATableForATextOrAPlayer) {
    // The table of 2^18 items is refused with the same text as the one of two. `nil` passes the
    // argument check, as the parameter is `Entity?`, and is then refused by the block in its own
    // words. The number 5 is accepted where a text is expected.
    testing::HostFixture f;
    load_chat_script(f, R"(
        local chat = require("@blocks/chat")
        local big = table.create(2 ^ 18, "x")
        log(pcall(chat.post, big))
        log(pcall(chat.post, { "a", "b" }))
        log(pcall(chat.mute, big, true))
        log(pcall(chat.say, big, "hi"))
        log(pcall(chat.mute, nil, true))
        log(pcall(chat.post, 5))
    )");
    EXPECT_EQ(f.take_log(), (std::vector<std::string>{
                                "main: false chat.post: argument text: expected string, got table",
                                "main: false chat.post: argument text: expected string, got table",
                                "main: false chat.mute: argument player: expected Entity?, got table",
                                "main: false chat.say: argument player: expected Entity?, got table",
                                "main: false argument 0: expected a player entity",
                                "main: true",
                            }));
}

// Tells apart two refusals: a missing entity, where the text names the argument's position, and an
// entity of the wrong kind, where it names the component that is absent. The player is entity 1 in
// this world, which is why passing `p` as a shop or node gives `entity 1`. The positions are part
// of the expected texts, so they change with a block function's parameters.
TEST(EconomyScripts, ShopLootPickupsAndNodesFromLuau) {
    EconomyScripts f;
    EXPECT_EQ(f.run(R"(
        local shop = require("@blocks/shop")
        local loot = require("@blocks/loot")
        local pickups = require("@blocks/pickups")
        local p = Players.all()[1]
        log(pcall(shop.buy, p, nil))
        log(pcall(shop.buy, p, p))
        log(table.concat(loot.roll("chest"), ","), table.concat(loot.items("chest"), ","), loot.odds("chest")[1])
        log(pcall(loot.roll, "nope"))
        log(table.concat(loot.give(p, "chest"), ","))
        log(#loot.drop("chest", Vector3.new(0, 1, 0), p))
        log(pcall(pickups.spawn, "gem", 0, Vector3.new(0, 0, 0)))
        log(pcall(pickups.collect, p, nil))
        log(pcall(pickups.hit, p, nil))
        log(pcall(pickups.hit, p, p))
        log(pcall(pickups.respawn, nil))
    )"),
              (std::vector<std::string>{
                  "main: false argument 1: expected a shop entity",
                  "main: false entity 1 has no Shop",
                  "main: gem:2 gem 100",
                  "main: false no loot table \"nope\"; add [[loot_entries]] rows with table = "
                  "\"nope\"",
                  "main: gem:2",
                  "main: 1",
                  "main: false a pickup holds at least 1, not 0",
                  "main: false argument 2: expected a pickup",
                  "main: false argument 2: expected a node",
                  "main: false entity 1 has no ResourceNode",
                  "main: false argument 1: expected a node",
              }));
}

// Five wood allow two planks at `wood:2`, so `craft` with a count of 5 makes 2 and leaves one
// wood; the next `craft`, without a count, makes 0 and the bag still holds 2. `dropper.enable`
// gives the same refusal with and without its second argument. In the last line `pcall` comes last
// in the list, so both its results are logged.
TEST(EconomyScripts, CraftingCommerceAndDroppersFromLuau) {
    EconomyScripts f;
    EXPECT_EQ(f.run(R"(
        local crafting = require("@blocks/crafting")
        local commerce = require("@blocks/commerce")
        local dropper = require("@blocks/dropper")
        local inventory = require("@blocks/inventory")
        local p = Players.all()[1]
        inventory.give(p, "wood", 5)
        -- A trailing optional argument may be left out.
        log(crafting.canCraft(p, "plank"), crafting.craft(p, "plank", 5), inventory.count(p, "plank"))
        log(crafting.craft(p, "plank"), inventory.count(p, "plank"))
        log(pcall(crafting.craft, p, "cake"))
        log(pcall(crafting.craft, nil, "plank"))
        log(table.concat(crafting.needs("plank"), ","), #crafting.recipes(nil), crafting.ui())
        log(commerce.prompt(p, "gems"), commerce.prompt(p, "none"), commerce.owns(p, "gems"))
        log(pcall(dropper.claim, nil, p))
        log(pcall(dropper.enable, p, true))
        log(pcall(dropper.enable, p))
        log(crafting.open(p), pcall(crafting.open, p, p))
    )"),
              (std::vector<std::string>{
                  "main: 2 2 2",
                  "main: 0 2",
                  "main: false no recipe \"cake\" in [[recipes]]",
                  "main: false argument 0: expected a player entity",
                  "main: wood:2 1 true",
                  "main: true false false",
                  "main: false argument 0: expected a dropper",
                  "main: false entity 1 has no Dropper",
                  "main: false entity 1 has no Dropper",
                  "main: true false entity 1 is not a CraftingStation",
              }));
}

// The events the blocks queue reach scripts' handlers after the step.
TEST(EconomyScripts, BlockEventsReachHandlers) {
    // The calls queue their events while the script loads, and the handlers run later, so the
    // lines come from the step and not from `run`.
    EconomyScripts f;
    f.run(R"(
        local currency = require("@blocks/currency")
        local loot = require("@blocks/loot")
        currency.onChanged(function(player, from, to) log("changed", from, to) end)
        loot.onGiven(function(player, table) log("given", table) end)
        local p = Players.all()[1]
        currency.add(p, 7)
        loot.give(p, "chest")
    )");
    // The world's step must come before the scripts' step, which is handed the events it returns.
    const auto events = world::step_world(f.world);
    auto out = step_scripts(f.host, f.world, events, {});
    // The lines follow the order of the calls: the balance going from 0 to 7, then the name of the
    // table the loot came from.
    EXPECT_EQ(out.log_lines, (std::vector<std::string>{"main: changed 0 7", "main: given chest"}));
}

}  // namespace
}  // namespace dravo::script
