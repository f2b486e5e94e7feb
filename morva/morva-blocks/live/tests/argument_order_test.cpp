// Block functions that check their own arguments: calls through the block runtime with
// arguments of the wrong kind or none at all get each function's own refusals, in the order its
// native checks them, never the runtime's fitting text; list arguments over their declared
// length are refused with the argument's name and limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morva/morva-blocks/live/tests/catalog_world.h"
#include "morva/morva-world/blocks/argument_fit.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::blocks {
namespace {

using testing::BlockSetup;
using testing::catalog_world;

// An entity value that holds no id, which the tests pass wherever a script would pass nil.
const Value nil = Value::entity(std::nullopt);

// The blocks whose functions check their own arguments.
const char* const own_checks[] = {"npcs",    "chat",    "quests",      "pickups", "dropper",
                                  "pets",    "drag",    "puzzles",     "places",  "abilities",
                                  "weapons", "effects", "physics_play"};

// Exact match against the list above. The world also holds the core blocks, health and inventory,
// and for those this answers false.
bool is_own(std::string_view block) {
    for (const char* name : own_checks) {
        if (block == name) return true;
    }
    return false;
}

// The blocks above with the two they build on.
world::World own_checks_world() {
    // The order of the setups does not matter, since catalog_world walks the catalog and picks the
    // matching names. A name the catalog does not hold adds no block and raises no error, so a
    // renamed block has to be renamed in own_checks too, or it drops out of these tests.
    std::vector<BlockSetup> setups = {{"health", {}, {}}, {"inventory", {}, {}}};
    for (const char* name : own_checks) setups.push_back({name, {}, {}});
    return catalog_world(setups);
}

// A call that succeeds gives the empty string, so a comparison with an expected refusal also fails
// when nothing was refused.
std::string refusal(const BlockCallResult& result) { return result ? "" : result.error(); }

// The runtime's fitting text: "<block>.<function>: argument <name>: expected <type>, got ...".
bool is_fitting_text(const std::string& text, const world::BlockSignature& block,
                     const world::FunctionSignature& function) {
    // The start alone does not settle it: the refusal of an over-long list begins the same way and
    // also contains ", got ", but has ": at most " where the fitting text has ": expected ". A
    // native's own "argument 0: expected a player entity" lacks the block and function in front.
    const std::string start = block.name + "." + function.name + ": argument ";
    return text.starts_with(start) && text.find(": expected ") != std::string::npos &&
           text.find(", got ") != std::string::npos;
}

TEST(OwnArgumentChecks, EveryFunctionCalledWithNothingGivesItsOwnRefusal) {
    world::World w = own_checks_world();
    std::size_t functions = 0;
    // One index serves both lists, because the registry's signatures and the world's block configs
    // stand in the same order.
    for (std::size_t b = 0; b < w.registry.blocks.size(); ++b) {
        const world::BlockSignature& block = w.registry.blocks[b];
        // Compared for each block of the world, in both directions: a listed block must carry the
        // flag, and an unlisted one must not. Setting the flag on another block of this world
        // therefore needs an entry in own_checks.
        EXPECT_EQ(w.blocks[b].descriptor.checks_own_arguments, is_own(block.name)) << block.name;
        if (!is_own(block.name)) continue;
        for (const world::FunctionSignature& function : block.functions) {
            ++functions;
            // Every parameter given as a script's nil, then as a value of some other kind.
            for (const Value& wrong : {nil, Value::integer(5), Value::list({})}) {
                // All parameters get the same wrong value. A function without parameters is called
                // with an empty list each time.
                const std::vector<Value> args(function.params.size(), wrong);
                const std::string text =
                    refusal(world::call_block_function(w, block.name, function.name, args));
                // Only the runtime's text is ruled out here. A call that goes through gives "" and
                // passes as well; exact words are compared in the next test.
                EXPECT_FALSE(is_fitting_text(text, block, function))
                    << block.name << "." << function.name << ": " << text;
            }
        }
    }
    // Without a floor on the count, the test would pass when the loops found no function to call.
    EXPECT_GT(functions, 50u);
}

TEST(OwnArgumentChecks, RefusalsComeInTheFunctionsOwnOrderAndWords) {
    world::World w = own_checks_world();
    // A player who really joined, so that a case can get past the player check and reach the
    // refusal behind it.
    const auto ann = world::join_player_entity(w, "Ann")->second;
    const Value player = Value::entity(ann);
    struct Case {
        const char* block;
        const char* function;
        std::vector<Value> args;
        std::string refusal;
    };
    // Cases with several bad arguments show which check comes first. For pickups.spawn, "Gem!"
    // with a nil position is refused for its name, while "gem" with a nil position gets as far as
    // argument 3, counted from 0. A nil name is reported as the empty name.
    const Case cases[] = {
        {"chat", "say", {nil, nil}, "argument 0: expected a player entity"},
        {"chat",
         "mute",
         {Value::string("nobody"), Value::boolean(true)},
         "argument 0: expected a player entity"},
        {"quests", "start", {nil, nil}, "argument 0: expected a player entity"},
        {"pickups",
         "spawn",
         {Value::string("gem"), Value::integer(1), Value::integer(5), nil},
         "argument 3: expected a position"},
        {"pickups",
         "spawn",
         {Value::string("Gem!"), Value::integer(1), nil, nil},
         "\"Gem!\" is not an item name ([a-z0-9_], 1 to 32 bytes)"},
        {"pickups",
         "spawn",
         {nil, Value::integer(1), nil, nil},
         "\"\" is not an item name ([a-z0-9_], 1 to 32 bytes)"},
        {"pickups", "collect", {nil, nil}, "argument 0: expected a player entity"},
        {"pickups", "collect", {player, Value::string("x")}, "argument 2: expected a pickup"},
        {"dropper", "enable", {nil, nil}, "argument 0: expected a dropper"},
        {"dropper", "claim", {Value::integer(3), player}, "argument 0: expected a dropper"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusal(world::call_block_function(w, c.block, c.function, c.args)), c.refusal)
            << c.block << "." << c.function;
    }
}

TEST(OwnArgumentChecks, ANilSwitchesADropperOff) {
    world::World w = catalog_world({{"dropper", {}, {}}});
    const auto kind = *world::component_by_name(w.registry, "Dropper");
    std::vector<Value> values;
    // One value per field, in the order the registry declares them, which is the order the
    // positions below rely on.
    for (const auto& field : w.registry.kinds[kind].fields) values.push_back(field.default_value);
    w.spawns_this_tick = 0;
    const auto dropper = *world::spawn_entity(w, {{kind, values}});
    auto enabled = [&] {
        // Reads the switch by its position, 2, among the Dropper's fields. If the component were
        // missing, the empty list would make at(2) throw instead of giving a value to compare.
        return world::get_component(w, dropper, kind).value_or(ValueList{}).at(2);
    };
    // The default must be on, or the nil call below would change nothing that could be seen.
    ASSERT_EQ(enabled(), Value::boolean(true));
    const Value d = Value::entity(dropper);
    ASSERT_TRUE(world::call_block_function(w, "dropper", "enable", std::vector<Value>{d, nil}));
    EXPECT_EQ(enabled(), Value::boolean(false));
    // Switched on again first, so that the call with the argument left out has something to turn
    // off.
    ASSERT_TRUE(world::call_block_function(w, "dropper", "enable",
                                           std::vector<Value>{d, Value::boolean(true)}));
    EXPECT_EQ(enabled(), Value::boolean(true));
    // Left out, the switch is off too.
    ASSERT_TRUE(world::call_block_function(w, "dropper", "enable", std::vector<Value>{d}));
    EXPECT_EQ(enabled(), Value::boolean(false));
}

TEST(OwnArgumentChecks, AListOverItsLengthIsRefusedByName) {
    world::World w = own_checks_world();
    // Every list parameter of those blocks handed one item more than it takes.
    std::size_t tried = 0;
    for (const world::BlockSignature& block : w.registry.blocks) {
        if (!is_own(block.name)) continue;
        for (const world::FunctionSignature& function : block.functions) {
            for (std::size_t i = 0; i < function.params.size(); ++i) {
                const auto* list = function.params[i].type.as_list();
                // Lists that may hold more than 64 items are passed over, so the longest one built
                // here has 65.
                if (list == nullptr || list->max_items > 64) continue;
                // The other arguments stay nil on purpose: the length must be refused before the
                // native looks at them, or a nil player would bring its own refusal instead.
                std::vector<Value> args(function.params.size(), nil);
                // The items are strings whatever the list is declared to hold, as the length is
                // refused first. With a limit of 8, nine items go in and the text ends "at most 8
                // items, got 9".
                args[i] = Value::list(ValueList(list->max_items + 1, Value::string("a")));
                EXPECT_EQ(refusal(world::call_block_function(w, block.name, function.name, args)),
                          block.name + "." + function.name + ": argument " +
                              function.params[i].name + ": at most " +
                              std::to_string(list->max_items) + " items, got " +
                              std::to_string(list->max_items + 1));
                ++tried;
            }
        }
    }
    EXPECT_GT(tried, 0u);
}

}  // namespace
}  // namespace morva::blocks
