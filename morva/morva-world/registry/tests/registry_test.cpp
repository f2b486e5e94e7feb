// Registering kinds, the registry's views, world creation from block configurations and the
// block runtime (events, settings, tables, calls, systems).

#include <gtest/gtest.h>

#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::world {
namespace {

using namespace testing;
using blocks::BlockComponent;
using blocks::BlockDescriptor;
using schema::FieldType;

// Fills in only the name and the components; events, functions, settings, tables and systems stay
// empty, so a test adds what it needs before handing the descriptor to block_config_defaults.
BlockDescriptor block(std::string name, std::vector<std::string> components) {
    BlockDescriptor d;
    d.name = std::move(name);
    for (auto& c : components) d.components.push_back(BlockComponent{c, {}, true, std::nullopt});
    return d;
}

// Indices are handed out in call order from 0. The third initializer decides replication, so A
// alone is listed by replicated_kinds; the last argument names the owning block, and B, registered
// without one, is what script_components returns.
TEST(Registry, RegisterIsDenseAndRefusesDuplicates) {
    ComponentRegistry reg;
    EXPECT_EQ(*register_component(reg, {"A", {}, true, {}}, std::string("x")), 0);
    EXPECT_EQ(*register_component(reg, {"B", {}, false, {}}, std::nullopt), 1);
    // The second A differs in its flag and its owner, yet the name alone gets it refused. The size
    // check below shows that a refused call uses up no index.
    auto again = register_component(reg, {"A", {}, false, {}}, std::nullopt);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().message(), "component A is defined twice");
    EXPECT_EQ(reg.kinds.size(), 2u);
    EXPECT_EQ(component_by_name(reg, "B"), 1);
    EXPECT_FALSE(component_by_name(reg, "b"));
    EXPECT_EQ(replicated_kinds(reg), (std::vector<KindIndex>{0}));
    auto scripts = script_components(reg);
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0].name, "B");
}

TEST(Registry, FullRegistryRefusesButDuplicatesComeFirst) {
    ComponentRegistry reg;
    // Pushing straight into kinds fills the registry without touching its name table, so both have
    // to be set up by hand here.
    for (std::size_t i = 0; i < max_kinds; ++i) {
        reg.kinds.push_back(ComponentKind{"k" + std::to_string(i), {}, false, {}, "x"});
    }
    // Only k0 is made known by name. Without this entry the last check would get the "too many
    // components" error, because the duplicate test looks names up rather than scanning kinds.
    reg.names.insert("k0", 0);
    EXPECT_EQ(register_component(reg, {"new", {}, false, {}}, std::nullopt).error().message(),
              "too many components");
    EXPECT_EQ(register_component(reg, {"k0", {}, false, {}}, std::nullopt).error().message(),
              "component k0 is defined twice");
}

// Names that share prefixes, lengths and 8-byte words, past several growths of the table: each
// finds its own index; near misses, the empty name and a second insert of a name find nothing new.
TEST(Registry, KindNamesFindEveryNameAndNoOther) {
    KindNames names;
    // Turns the returned pointer into an optional index, so that a miss and a wrong index both
    // show up as plain comparisons.
    const auto index_of = [&](std::string_view name) -> std::optional<KindIndex> {
        const KindIndex* found = names.find(name);
        return found ? std::optional(*found) : std::nullopt;
    };
    // A lookup must also work on a table that has never had an insert.
    EXPECT_FALSE(index_of("Health"));
    std::vector<std::string> all;
    // The remainder picks the prefix: 3 gives "Kind3", 4 gives "KindWithALongerName4" and 5 gives
    // "K5". The number at the end keeps all 3000 names distinct.
    for (int i = 0; i < 3000; ++i) {
        all.push_back((i % 3 == 0   ? "Kind"
                       : i % 3 == 1 ? "KindWithALongerName"
                                    : "K") +
                      std::to_string(i));
    }
    // The empty string is a legal key like the others; it lands at position 3000 and must be found
    // there.
    all.emplace_back("");
    for (std::size_t i = 0; i < all.size(); ++i) {
        ASSERT_TRUE(names.insert(all[i], static_cast<KindIndex>(i))) << all[i];
    }
    EXPECT_EQ(names.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(index_of(all[i]), i) << all[i];
    // Inserting a known name returns false and leaves the stored index alone: Kind3 still maps to
    // 3, not 7.
    EXPECT_FALSE(names.insert("Kind3", 7));
    EXPECT_EQ(index_of("Kind3"), 3);
    // Bare prefixes, another case and a trailing space must all miss. K4 misses because 4 was
    // stored with the long prefix, and K3001 because the loop stops at 2999.
    for (const char* miss : {"Kind", "kind3", "Kind3 ", "KindWithALongerName", "K4", "K3001"}) {
        EXPECT_FALSE(index_of(miss)) << miss;
    }
    // The explicit length of 6 keeps the trailing zero byte in the string. A comparison that
    // stopped at the terminator would wrongly take this for Kind3.
    EXPECT_FALSE(index_of(std::string("Kind3\0", 6)));
}

TEST(NewWorld, RegistersBlocksInOrderAndClampsSettings) {
    BlockDescriptor a = block("a", {"X", "Y"});
    a.events.push_back(blocks::EventDecl{"Opened", {blocks::param("who", FieldType::entity())}});
    a.functions.push_back(blocks::BlockFunction{FieldType::boolean(), "open", {}, {}});
    std::vector<BlockConfig> configs;
    configs.push_back(block_config_defaults(std::move(a)));
    configs.push_back(block_config_defaults(block("b", {"Z"})));
    configs.push_back(block_config_defaults(block("empty", {})));
    // The options are, in order, the seed, the tick rate, the player limit and the mirror flag.
    // Both zeros are out of range and are raised rather than refused, so the world is still made.
    auto world = new_world(WorldOptions{7, 0, 0, false}, std::move(configs), nullptr);
    ASSERT_TRUE(world);
    EXPECT_EQ(component_by_name(world->registry, "X"), 0);
    EXPECT_EQ(component_by_name(world->registry, "Y"), 1);
    // Kind indices run on across blocks: a takes 0 and 1, so the first component of b gets 2.
    EXPECT_EQ(component_by_name(world->registry, "Z"), 2);
    EXPECT_EQ(world->registry.kinds[2].owner_block, "b");
    EXPECT_EQ(block_names(world->registry), (std::vector<std::string>{"a", "b", "empty"}));
    EXPECT_EQ(block_events(world->registry, "a").at(0).name, "Opened");
    EXPECT_EQ(block_functions(world->registry, "a").at(0).name, "open");
    // An unknown block gives an empty list, just as a known block without functions does, so
    // callers cannot tell the two apart by this result.
    EXPECT_TRUE(block_events(world->registry, "nope").empty());
    EXPECT_TRUE(block_functions(world->registry, "empty").empty());
    EXPECT_EQ(world->seed, 7u);
    EXPECT_EQ(world->random_state, 7u);
    EXPECT_EQ(world->next_id, 1u);
    // The tick rate is held to 20..60 and the player limit below to 1..128; each list tries both
    // bounds and a value just outside them. Only the first pair is spelled out, as it fixes the
    // element type for the others.
    for (auto [given, hz] : {std::pair{0u, 20u}, {20u, 20u}, {21u, 21u}, {60u, 60u}, {61u, 60u}}) {
        EXPECT_EQ(new_world(WorldOptions{0, given, 1, false}, {}, nullptr)->tick_hz, hz);
    }
    for (auto [given, max] : {std::pair{0u, 1u}, {1u, 1u}, {128u, 128u}, {129u, 128u}}) {
        EXPECT_EQ(new_world(WorldOptions{0, 20, given, true}, {}, nullptr)->max_players, max);
    }
}

// The kinds and events the world's own code reads are found when they are registered and when
// the world is made (events by the tag their declaration gives them); an event no declaration
// tags leaves its entry empty.
TEST(NewWorld, KnownKindsAndEventsAreFoundOnce) {
    BlockDescriptor chat = block("chat", {"Team", "Chatty"});
    chat.events.push_back(blocks::EventDecl{"Muted", {}});
    chat.events.push_back(blocks::EventDecl{"Message", {}});
    // The tag must be set while Message is still the last event, since back() is what selects it.
    chat.events.back().known = blocks::KnownEvent::chat_message;
    std::vector<BlockConfig> configs;
    configs.push_back(block_config_defaults(block("a", {"X", "Transform"})));
    configs.push_back(block_config_defaults(std::move(chat)));
    auto world = new_world(WorldOptions{}, std::move(configs), nullptr);
    ASSERT_TRUE(world);
    // Block a registers X as 0 and Transform as 1, so Team, the first component of chat, becomes
    // 2.
    EXPECT_EQ(world->registry.known.transform, 1);
    EXPECT_EQ(world->registry.known.team, 2);
    EXPECT_EQ(world->registry.known.player, std::nullopt);
    // The handle holds the block's position, then the event's position within that block: chat is
    // block 1, and Muted takes slot 0 ahead of Message.
    EXPECT_EQ(world->known_events.chat_message, (EventHandle{1, 1}));
    EXPECT_EQ(world->known_events.spawned, EventHandle{});
    // A bare registry shows that known kinds are noted by register_component itself, with no need
    // for new_world.
    ComponentRegistry reg;
    ASSERT_TRUE(register_component(reg, {"Player", {}, true, {}}, std::nullopt));
    EXPECT_EQ(reg.known.player, 0);
}

// Component names are unique across the whole world, not per block. Block a registers X first, so
// the error names b, the block that came second, in front of the registry's own message.
TEST(NewWorld, DuplicateComponentStopsTheBuild) {
    std::vector<BlockConfig> configs;
    configs.push_back(block_config_defaults(block("a", {"X"})));
    configs.push_back(block_config_defaults(block("b", {"X"})));
    auto world = new_world(WorldOptions{}, std::move(configs), nullptr);
    ASSERT_FALSE(world);
    EXPECT_EQ(world.error().message(), "block b: component X is defined twice");
}

TEST(NewWorld, BlockConfigDefaults) {
    BlockDescriptor d = block("a", {});
    d.settings = {schema::field("n", FieldType::integer(0, 9), I(3)),
                  schema::field("s", FieldType::string(8), S("x")),
                  schema::field("l", FieldType::list(FieldType::boolean(), 2), L({B(true)}))};
    // Two tables without any rows must still give two row lists, because table_rows is indexed by
    // the table's position.
    d.tables.resize(2);
    BlockConfig config = block_config_defaults(std::move(d));
    EXPECT_TRUE(schema::value_lists_equal(config.settings, {I(3), S("x"), L({B(true)})}));
    EXPECT_EQ(config.table_rows.size(), 2u);
    EXPECT_TRUE(config.table_rows[0].empty());
}

// The arguments a test hands to a call, to tell whether a native saw them in place.
const Value* caller_arguments = nullptr;

// Builds the world shared by the runtime tests: doors is block 0 and effects is block 1. Its
// systems and the isAlive view append to sounds, which the tests read back as a trace of what ran
// and in which order.
World runtime_world(bool mirror) {
    BlockDescriptor d = block("doors", {});
    d.events.push_back({"Opened", {}});
    d.settings = {schema::field("speed", FieldType::number(0, 5), F(1))};
    blocks::TableDecl table;
    table.name = "kinds";
    table.fields = {schema::field("id", FieldType::string(8), S(""))};
    d.tables.push_back(std::move(table));
    d.functions.push_back(blocks::BlockFunction{
        FieldType::number(),
        "scale",
        {blocks::param("by", FieldType::number(0, 10)), blocks::param("who", FieldType::entity())},
        [](World& w, ValueList args) -> BlockCallResult {
            return Value::number(*args[0].as_float() * 2);
        }});
    // The function that takes its arguments by value is left empty, so isAlive can be served only
    // by the view set below.
    blocks::BlockFunction alive{FieldType::boolean(),
                                "isAlive",
                                {blocks::param("entity", FieldType::entity()),
                                 blocks::param("bonus", FieldType::integer(0, 3))},
                                {},
                                {}};
    // The view tells whether it was handed the caller's own values (a sound of "same").
    alive.view = [](World& w, std::span<const Value> args) -> BlockCallResult {
        w.sounds.push_back(args.data() == caller_arguments ? "same" : "copy");
        w.sounds.push_back(std::to_string(*args[1].as_int()));
        return Value::boolean(true);
    };
    d.functions.push_back(std::move(alive));
    // The number after each system is the phase that run_block_systems selects by. The phase 1
    // system sits between two of phase 0, so a run that ignored phases would show up in the trace.
    d.systems.push_back({"first", [](World& w) { w.sounds.push_back("a0"); }, 0});
    d.systems.push_back({"late", [](World& w) { w.sounds.push_back("a1"); }, 1});
    d.systems.push_back({"second", [](World& w) { w.sounds.push_back("a0b"); }, 0});
    BlockDescriptor e = block("effects", {});
    e.systems.push_back({"fx", [](World& w) { w.sounds.push_back("e0"); }, 0});
    std::vector<BlockConfig> configs;
    configs.push_back(block_config_defaults(std::move(d)));
    // Rows are written after the defaults are made, since those start each table empty. This must
    // come before effects is pushed, while back() is still doors; each row holds one value, for
    // the id field.
    configs.back().table_rows[0] = {{S("wood")}, {S("iron")}};
    configs.push_back(block_config_defaults(std::move(e)));
    return std::move(*new_world(WorldOptions{0, 20, 4, mirror}, std::move(configs), nullptr));
}

TEST(BlockRuntime, SettingsAndTablesByName) {
    World world = runtime_world(false);
    EXPECT_EQ(block_settings(world, "doors").size(), 1u);
    EXPECT_TRUE(block_settings(world, "Doors").empty());
    EXPECT_EQ(block_table(world, "doors", "kinds").size(), 2u);
    EXPECT_TRUE(block_table(world, "doors", "other").empty());
    // Table names are looked up within their own block, so kinds of doors is not visible through
    // effects.
    EXPECT_TRUE(block_table(world, "effects", "kinds").empty());
    EXPECT_EQ(block_table_fields(world, "doors", "kinds").size(), 1u);
    EXPECT_TRUE(block_table_fields(world, "none", "kinds").empty());
}

TEST(BlockRuntime, CallsFitArgumentsAndReportByName) {
    World world = runtime_world(false);
    const ValueList args = {F(50), Ent(1)};
    auto clamped = call_block_function(world, "doors", "scale", args);
    ASSERT_TRUE(clamped);
    EXPECT_EQ(*(*clamped)->as_float(), 20);  // 50 clamped to 10, then doubled
    EXPECT_EQ(*args[0].as_float(), 50);      // the caller's values are untouched
    struct Case {
        const char* block;
        const char* function;
        ValueList args;
        std::string message;
    };
    // Each case fails at one step: block name, function name, argument count, argument type.
    // Unlike a number out of range, which is clamped, a value of the wrong type is an error.
    const Case cases[] = {
        {"gates", "scale", {}, "unknown block gates"},
        {"doors", "open", {}, "block doors has no function open"},
        {"doors", "scale", {F(1), Ent(1), F(2)}, "doors.scale takes 2 arguments, got 3"},
        {"doors",
         "scale",
         {S("x"), Ent(1)},
         "doors.scale: argument by: expected number, got string"},
    };
    for (const Case& c : cases) {
        auto result = call_block_function(world, c.block, c.function, c.args);
        ASSERT_FALSE(result) << c.message;
        EXPECT_EQ(result.error(), c.message);
    }
}

TEST(BlockRuntime, HandlesFindOnceAndViewsReadFittingArgumentsInPlace) {
    World world = runtime_world(false);
    auto handle = find_block_function(world, "doors", "isAlive");
    ASSERT_TRUE(handle);
    EXPECT_EQ(find_block_function(world, "doors", "open").error(),
              "block doors has no function open");
    EXPECT_EQ(find_block_function(world, "gates", "x").error(), "unknown block gates");

    const ValueList fits = {Ent(4), Value::integer(2)};
    // Must point at the list of the coming call before that call is made, since the view compares
    // addresses with it.
    caller_arguments = fits.data();
    ASSERT_TRUE(call_block_function(world, *handle, fits));
    // The bonus of 9 exceeds its limit of 3, so the view must be given an adjusted copy and logs
    // "copy" and "3".
    const ValueList clamped = {Ent(4), Value::integer(9)};
    caller_arguments = clamped.data();
    ASSERT_TRUE(call_block_function(world, *handle, clamped));
    EXPECT_EQ(world.sounds, (std::vector<std::string>{"same", "2", "copy", "3"}));

    auto scale = find_block_function(world, "doors", "scale");
    ASSERT_TRUE(scale);
    auto doubled = call_block_function(world, *scale, ValueList{F(2), Ent(1)});
    ASSERT_TRUE(doubled);
    EXPECT_EQ(*(*doubled)->as_float(), 4);
    EXPECT_EQ(call_block_function(world, *scale, ValueList{F(2)}).error(),
              "doors.scale takes 2 arguments, got 1");
    // The world has only blocks 0 and 1, so handle 7 points at nothing. There is no name to
    // report, hence the general message.
    EXPECT_EQ(call_block_function(world, BlockFunctionHandle{7, 0}, {}).error(),
              "no such block function");
}

TEST(BlockRuntime, SystemsRunInBlockThenDeclarationOrder) {
    World world = runtime_world(false);
    run_block_systems(world, 0);
    EXPECT_EQ(world.sounds, (std::vector<std::string>{"a0", "a0b", "e0"}));
    // The trace keeps growing from run to run, so it is emptied before the next phase.
    world.sounds.clear();
    run_block_systems(world, 1);
    EXPECT_EQ(world.sounds, (std::vector<std::string>{"a1"}));
    world.sounds.clear();
    // A phase that no system declares is a run that does nothing, not an error.
    run_block_systems(world, 7);
    EXPECT_TRUE(world.sounds.empty());
}

TEST(BlockRuntime, EventsQueueExceptOnMirrors) {
    World server = runtime_world(false);
    emit_block_event(server, "doors", "Opened", {Ent(3)});
    emit_block_event(server, "doors", "Slammed", {Ent(3)});  // no such event: nothing
    // Stops the test here if the queue is empty, because events[0] is read next.
    ASSERT_EQ(server.events.size(), 1u);
    EXPECT_TRUE(find_block_event(server.blocks, "doors", "Opened").matches(server.events[0]));
    // The same blocks with the mirror flag set: the event is declared and emitted alike, so the
    // flag alone keeps it out of the queue.
    World mirror = runtime_world(true);
    emit_block_event(mirror, "doors", "Opened", {Ent(3)});
    EXPECT_TRUE(mirror.events.empty());
}

}  // namespace
}  // namespace morva::world
