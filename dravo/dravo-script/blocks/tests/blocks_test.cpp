// Block modules: calls with their argument rules and errors, callbacks answered later by the
// block's "Answered" event, `on<Event>` handlers, and the module's caching and sealing.

#include "dravo/dravo-script/blocks/blocks.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>

#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/host/step.h"
#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/tests/host_fixture.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/new_world.h"

namespace dravo::script {
namespace {

namespace schema = morva::schema;
using package::Side;
using schema::FieldType;
using schema::Value;

// A door block whose natives record their calls.
struct DoorFixture : testing::HostFixture {
    std::vector<std::string> calls;

    explicit DoorFixture(ScriptHostConfig config = testing::deterministic_config())
        : HostFixture(config) {
        morva::blocks::BlockDescriptor door;
        door.name = "door";
        auto side = FieldType::enumeration({"front", "back"});
        door.functions.push_back({FieldType::string(64),
                                  "open",
                                  {{side, "side"}, {FieldType::integer(0, 9), "count"}},
                                  [this](morva::world::World&, schema::ValueList args) {
                                      calls.push_back("open " + std::to_string(*args[1].as_int()));
                                      return morva::blocks::BlockCallResult(
                                          Value::string("opened"));
                                  }});
        door.functions.push_back({FieldType::integer(),
                                  "ask",
                                  {{FieldType::integer(), "n"}},
                                  [this](morva::world::World&, schema::ValueList args) {
                                      calls.push_back("ask");
                                      return morva::blocks::BlockCallResult(
                                          Value::integer(40 + *args[0].as_int()));
                                  }});
        door.functions.push_back({std::nullopt, "ring", {}, [this](morva::world::World&, auto) {
                                      calls.push_back("ring");
                                      return morva::blocks::BlockCallResult(std::nullopt);
                                  }});
        door.functions.push_back(
            {FieldType::boolean(), "unlocked", {}, [](morva::world::World&, auto) {
                 return morva::blocks::BlockCallResult(std::nullopt);
             }});
        door.functions.push_back(
            {FieldType::string(64),
             "label",
             {{FieldType::string(8), "name"}, {FieldType::list(FieldType::string(4), 3), "tags"}},
             [](morva::world::World&, schema::ValueList args) {
                 return morva::blocks::BlockCallResult(Value::string(
                     *args[0].as_str() + "|" + std::to_string(args[1].as_list()->size())));
             }});
        door.functions.push_back({side, "facing", {}, [](morva::world::World&, auto) {
                                      return morva::blocks::BlockCallResult(Value::enumeration(1));
                                  }});
        door.functions.push_back({std::nullopt, "lock", {}, [](morva::world::World&, auto) {
                                      return morva::blocks::BlockCallResult(
                                          std::unexpected("door is jammed"));
                                  }});
        door.events.push_back({"Opened", {{side, "side"}}});
        door.events.push_back(
            {"Answered", {{FieldType::integer(), "request"}, {FieldType::string(64), "text"}}});
        morva::world::WorldOptions options;
        options.tick_hz = 30;
        auto made = morva::world::new_world(
            options, {morva::world::block_config_defaults(std::move(door))}, nullptr);
        if (!made) ADD_FAILURE() << made.error().to_string();
        world = std::move(*made);
        sync();
    }

    std::vector<ScriptError> load_main(const std::string& source) {
        auto errors =
            load_scripts(host, std::vector<package::Script>{{Side::Server, "main", source}}, world);
        return errors ? *errors : std::vector<ScriptError>{};
    }

    /// The world's events of the door by name, queued with their ids.
    StepOutput step_with(std::vector<std::pair<std::string, morva::schema::ValueList>> named) {
        std::vector<morva::blocks::BlockEvent> events;
        for (auto& [event, payload] : named) {
            events.push_back(morva::world::find_block_event(world.blocks, "door", event)
                                 .queued(std::move(payload)));
        }
        ++world.tick;
        return step_scripts(host, world, events, {});
    }
};

// Building a block's raw table on a script's first require is the host's work: on the real
// clock it counts in the state's excluded time, which no script's budget meets.
TEST(BlockModules, BuildingABlocksTableOnRequireIsTheHostsWork) {
    DoorFixture f(ScriptHostConfig{});
    const auto before = f.host.lua->excluded_time();
    EXPECT_TRUE(f.load_main("local Door = require('@blocks/door')").empty());
    EXPECT_GT(f.host.lua->excluded_time(), before);
}

TEST(BlockModules, CallsCheckTheirArgumentsAndPassTheBlocksAnswer) {
    DoorFixture f;
    auto errors = f.load_main(R"(
        local door = require("@blocks/door")
        log(door.open("back", 3), door.facing())
        log(select("#", door.ring()))
        log(pcall(door.open, "back", 1, 2))
        log(pcall(door.open, "sideways", 1))
        log(pcall(door.lock))
        log(pcall(door.ring, function() end))
        log(require("@blocks/door") == door, pcall(function() door.x = 1 end))
        log(pcall(require, "@blocks/window"))
    )");
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].message);
    auto lines = f.take_log();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "main: opened back");
    EXPECT_EQ(lines[1], "main: 0");
    EXPECT_EQ(lines[2], "main: false door.open takes 2 arguments, got 3");
    EXPECT_TRUE(lines[3].starts_with("main: false door.open: argument side: ")) << lines[3];
    EXPECT_EQ(lines[4], "main: false door is jammed");
    EXPECT_EQ(lines[5], "main: false door.ring takes no callback");
    EXPECT_TRUE(lines[6].starts_with("main: true false ")) << lines[6];
    EXPECT_EQ(lines[7], "main: false require(\"@blocks/window\"): the world has no block window");
    // The refused callback stopped the call before the block ran.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"open 3", "ring"}));
}

// A function declared with a result answers exactly one value, nil when its block gives none;
// one declared without a result answers none.
TEST(BlockModules, ADeclaredResultIsOneValueEvenWhenTheBlockGivesNone) {
    DoorFixture f;
    auto errors = f.load_main(R"(
        local door = require("@blocks/door")
        log(select("#", door.unlocked()), tostring(door.unlocked()), door.unlocked() == nil)
        log(select("#", door.ring()))
    )");
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].message);
    EXPECT_EQ(f.take_log(), (std::vector<std::string>{"main: 1 nil true", "main: 0"}));
}

// A text past its parameter's limit is cut to the limit on a character boundary and the call
// goes ahead; so is one inside a list. A text that is not UTF-8 is refused wherever its bad
// bytes lie.
TEST(BlockModules, ALongTextIsCutAndTheCallGoesAhead) {
    DoorFixture f;
    auto errors = f.load_main(R"(
        local door = require("@blocks/door")
        log(door.label("12345678", {"abcd"}))
        log(door.label("123456789", {}))
        log(door.label(string.rep("x", 100000), {}))
        log(door.label("1234567\u{e9}", {"abc", "abcde"}))
        log(pcall(door.label, "a", {"abcde\xff"}))
    )");
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].message);
    EXPECT_EQ(f.take_log(), (std::vector<std::string>{
                                "main: 12345678|1",
                                "main: 12345678|0",
                                "main: xxxxxxxx|0",
                                "main: 1234567|2",
                                "main: false door.label: argument tags: expected UTF-8 text",
                            }));
}

// A long text is checked whole as UTF-8 before it is cut, and a long list is walked item by
// item: that work counts against the budget, which ends a loop of such calls; a loop of short
// arguments stays within it.
TEST(BlockModules, ALongArgumentCostsItsWholeWalk) {
    struct Case {
        const char* call;
        bool timed_out;
    };
    const Case cases[] = {
        {"pcall(door.label, big, {})", true},
        {"pcall(door.label, 'a', {big})", true},
        {"pcall(door.label, 'a', list)", true},
        {"pcall(door.label, 'a', {'b'})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        DoorFixture f;
        // On the deterministic clock a byte of text read counts as 2 ns and an item of a list
        // walked as 250 ns: each long call (0.5 ms or 2 ms) spends half the budget or more, a
        // thousand short ones well under it.
        f.host.cpu_budget = std::chrono::milliseconds(1);
        auto errors = f.load_main(std::string(R"(
            local door = require("@blocks/door")
            local big, list = string.rep("x", 2 ^ 18), table.create(2 ^ 13, "x")
            for i = 1, 1000 do )") +
                                  c.call + R"( end
            log("done")
        )");
        if (c.timed_out) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].kind, ScriptErrorKind::Timeout) << errors[0].message;
        } else {
            EXPECT_TRUE(errors.empty()) << errors[0].message;
            EXPECT_EQ(f.take_log(), std::vector<std::string>{"main: done"});
        }
    }
}

TEST(BlockModules, ACallbackWaitsForTheBlocksAnswer) {
    DoorFixture f;
    auto errors = f.load_main(R"(
        local door = require("@blocks/door")
        log("request", door.ask(2, function(...) log("answered", ...) end))
        door.onAnswered(function(request, text) log("handler", request, text) end)
    )");
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].message);
    EXPECT_EQ(f.take_log(), std::vector<std::string>{"main: request 42"});
    auto out = f.step_with({{"Answered", {Value::integer(42), Value::string("yes")}},
                            {"Answered", {Value::integer(42), Value::string("again")}}});
    EXPECT_EQ(out.log_lines, (std::vector<std::string>{"main: answered yes", "main: handler 42 yes",
                                                       "main: handler 42 again"}));
}

TEST(BlockModules, EventHandlersRunOncePerRegistration) {
    DoorFixture f;
    auto errors = f.load_main(R"(
        local door = require("@blocks/door")
        local function opened(side) log("opened", side) end
        door.onOpened(opened)
        door.onOpened(opened)
        log(pcall(door.onOpened, 5))
    )");
    EXPECT_TRUE(errors.empty());
    auto lines = f.take_log();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("main: false ")) << lines[0];
    auto out = f.step_with({{"Opened", {Value::enumeration(0)}}});
    EXPECT_EQ(out.log_lines,
              (std::vector<std::string>{"main: opened front", "main: opened front"}));
}

// A module keeps the handles of its functions from the world it was required in; a host lent
// another world (its blocks in another order) calls that world's block of the module's name,
// never the one at the old position.
TEST(BlockModules, AModuleLentAnotherWorldCallsThatWorldsBlock) {
    DoorFixture f;
    auto errors = f.load_main(R"(
        local door = require("@blocks/door")
        log(door.ask(1))
        task.delay(0, function() log(door.ask(2)) end)
    )");
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].message);
    EXPECT_EQ(f.take_log(), std::vector<std::string>{"main: 41"});
    // The same two functions in both blocks, so that the old positions fit the bell as well.
    auto answering = [](std::string name, std::int64_t base) {
        morva::blocks::BlockDescriptor block;
        block.name = std::move(name);
        block.functions.push_back({std::nullopt, "ring", {}, [](morva::world::World&, auto) {
                                       return morva::blocks::BlockCallResult(std::nullopt);
                                   }});
        block.functions.push_back({FieldType::integer(),
                                   "ask",
                                   {{FieldType::integer(), "n"}},
                                   [base](morva::world::World&, schema::ValueList args) {
                                       return morva::blocks::BlockCallResult(
                                           Value::integer(base + *args[0].as_int()));
                                   }});
        return morva::world::block_config_defaults(std::move(block));
    };
    std::vector<morva::world::BlockConfig> blocks;
    blocks.push_back(answering("bell", 100));
    blocks.push_back(answering("door", 200));
    morva::world::WorldOptions options;
    options.tick_hz = 30;
    auto other = morva::world::new_world(options, std::move(blocks), nullptr);
    ASSERT_TRUE(other) << other.error().to_string();
    other->tick = f.world.tick + 1;
    auto out = step_scripts(f.host, *other, {}, {});
    EXPECT_EQ(out.log_lines, std::vector<std::string>{"main: 202"});
}

// The text of the arguments a gauge's view got: "b:" a switch, "i:" a whole number, "f:" another
// number, "e:" an entity ("e:-" none).
std::string arguments_text(std::span<const Value> args) {
    std::string text;
    for (const Value& value : args) {
        if (!text.empty()) text += ' ';
        if (const bool* b = value.as_bool()) {
            text += *b ? "b:true" : "b:false";
        } else if (const std::int64_t* i = value.as_int()) {
            text += "i:" + std::to_string(*i);
        } else if (const double* d = value.as_float()) {
            text += fmt::format("f:{}", *d);
        } else if (const schema::EntityRef* e = value.as_entity()) {
            text += e->id ? "e:" + std::to_string(*e->id) : "e:-";
        } else {
            text += "?";
        }
    }
    return text;
}

// A view with switch, number and entity parameters gets its arguments fitted whichever way the
// call reads them: in place when they fit as given, fitted first (a range, a whole number)
// when they do not, refused with the argument's name when they cannot be; its switch, number,
// whole number and entity answers come back as given, and so do its refusals and its silences.
TEST(BlockModules, AViewGetsItsArgumentsFittedWhetherTheyFitAsGivenOrNot) {
    testing::HostFixture f;
    morva::blocks::BlockDescriptor gauge;
    gauge.name = "gauge";
    morva::blocks::BlockFunction read{FieldType::string(200),
                                      "read",
                                      {{FieldType::boolean(), "on"},
                                       {FieldType::integer(0, 9), "count"},
                                       {FieldType::number(-10, 10), "scale"},
                                       {FieldType::entity(), "who"}}};
    read.view = [](morva::world::World&, std::span<const Value> args) {
        return morva::blocks::BlockCallResult(Value::string(arguments_text(args)));
    };
    morva::blocks::BlockFunction half{
        FieldType::number(), "half", {{FieldType::number(-10, 10), "x"}}};
    half.view = [](morva::world::World&, std::span<const Value> args) {
        return morva::blocks::BlockCallResult(Value::number(*args[0].as_float() / 2));
    };
    morva::blocks::BlockFunction odd{
        FieldType::boolean(), "odd", {{FieldType::integer(0, 9), "n"}}};
    odd.view = [](morva::world::World&, std::span<const Value> args) {
        return morva::blocks::BlockCallResult(Value::boolean(*args[0].as_int() % 2 == 1));
    };
    morva::blocks::BlockFunction whom{FieldType::entity(), "whom", {{FieldType::entity(), "who"}}};
    whom.view = [](morva::world::World&, std::span<const Value> args) {
        return morva::blocks::BlockCallResult(args[0]);
    };
    morva::blocks::BlockFunction twice{
        FieldType::integer(), "twice", {{FieldType::integer(0, 9), "n"}}};
    twice.view = [](morva::world::World&, std::span<const Value> args) {
        return morva::blocks::BlockCallResult(Value::integer(*args[0].as_int() * 2));
    };
    // Refuses a false switch with a text longer than a short string keeps in place; answers
    // nothing to a true one.
    morva::blocks::BlockFunction shut{std::nullopt, "shut", {{FieldType::boolean(), "on"}}};
    shut.view = [](morva::world::World&, std::span<const Value> args) {
        if (!*args[0].as_bool()) {
            return morva::blocks::BlockCallResult(
                std::unexpect, "gauge.shut: the gauge cannot be shut while it is off");
        }
        return morva::blocks::BlockCallResult(std::nullopt);
    };
    gauge.functions.push_back(std::move(read));
    gauge.functions.push_back(std::move(half));
    gauge.functions.push_back(std::move(odd));
    gauge.functions.push_back(std::move(whom));
    gauge.functions.push_back(std::move(twice));
    gauge.functions.push_back(std::move(shut));
    auto made = morva::world::new_world({}, {morva::world::block_config_defaults(std::move(gauge))},
                                        nullptr);
    ASSERT_TRUE(made) << made.error().to_string();
    f.world = std::move(*made);
    f.sync();
    // The calls run with the entity 7 as `E`.
    const std::string source = R"(
        local gauge = require("@blocks/gauge")
        return function(E)
        local function show(...)
            local ok, got = pcall(...)
            log(tostring(ok) .. " " .. tostring(got))
        end
        show(gauge.read, true, 3, 2.5, E)
        show(gauge.read, false, 3, -10, nil)
        show(gauge.read, true, 12, 20, E)
        show(gauge.read, true, -1, -1e300, E)
        show(gauge.read, true, 3, 2, E)
        show(gauge.read, true, 3, 2)
        show(gauge.read, true, 2.5, 1, E)
        show(gauge.read, true, 3, 0/0, E)
        show(gauge.read, 1, 3, 1, E)
        show(gauge.read, true, "3", 1, E)
        show(gauge.read, true, 3, 1, 5)
        show(gauge.read, true, 3, 1, E, 5)
        show(gauge.half, 3)
        show(gauge.half, 30)
        show(gauge.odd, 3)
        show(gauge.odd, 12)
        show(gauge.whom, E)
        show(gauge.whom, nil)
        show(gauge.twice, 4)
        show(gauge.twice, 12)
        show(gauge.shut, false)
        show(gauge.shut, true)
        end
    )";
    with_world_scope(f.host, f.world, [&](ScriptHost& h) {
        const luau::Ref env = f.env_with_log("main");
        auto chunk = h.lua->load(source, "main", &env);
        ASSERT_TRUE(chunk) << chunk.error().message;
        auto made = h.lua->call(*chunk);
        ASSERT_TRUE(made && made->size() == 1) << (made ? "no function" : made.error().message);
        const luau::Ref calls = std::get<luau::Ref>((*made)[0]);
        auto ran = luau::protected_call(*h.lua, [&](lua_State* l) {
            luau::push_ref(l, calls);
            push_entity(l, 7);
            lua_call(l, 1, 0);
        });
        ASSERT_TRUE(ran) << ran.error().message;
    });
    const std::vector<std::string> lines = f.take_log();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"all fit", "main: true b:true i:3 f:2.5 e:7"},
        {"no entity", "main: true b:false i:3 f:-10 e:-"},
        {"clamped up", "main: true b:true i:9 f:10 e:7"},
        {"clamped down", "main: true b:true i:0 f:-10 e:7"},
        {"a whole number for a number", "main: true b:true i:3 f:2 e:7"},
        {"the entity left out", "main: true b:true i:3 f:2 e:-"},
        {"half a count", "main: false gauge.read: argument count: expected a whole number"},
        {"a NaN", "main: false gauge.read: argument scale: "},
        {"a number for a switch", "main: false gauge.read: argument on: "},
        {"a text for a count", "main: false gauge.read: argument count: "},
        {"a number for an entity", "main: false gauge.read: argument who: "},
        {"one too many", "main: false gauge.read takes 4 arguments, got 5"},
        {"half", "main: true 1.5"},
        {"half of a clamped number", "main: true 5"},
        {"odd", "main: true true"},
        {"odd of a clamped count", "main: true true"},
        {"an entity answered", "main: true entity 7"},
        {"no entity answered", "main: true nil"},
        {"twice", "main: true 8"},
        {"twice a clamped count", "main: true 18"},
        {"a refusal", "main: false gauge.shut: the gauge cannot be shut while it is off"},
        {"no answer", "main: true nil"},
    };
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_TRUE(lines[k].starts_with(expected[k].second))
            << expected[k].first << ": " << lines[k];
    }
}

}  // namespace
}  // namespace dravo::script
