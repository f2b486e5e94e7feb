// A block bound through the binding road: its native, system and hook, registered by name with
// a `BlockBinder`, reach scripts as any catalog block's do; a block's context is built once
// per world, and what it names must be there.

#include <gtest/gtest.h>

#include <memory>

#include "dravo/dravo-script/host/step.h"
#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/tests/host_fixture.h"
#include "morva/morva-blocks/live/binder.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/new_world.h"

namespace dravo::script {
namespace {

namespace mb = morva::blocks;
using morva::schema::FieldType;
using morva::schema::Value;

// The native, system and hook lambdas capture `this` and work on the two fields below, so the
// fixture must stay where it was built for as long as its world can run them.
struct ScratchFixture : testing::HostFixture {
    int ticks = 0;
    std::vector<mb::ScriptId> destroyed;

    ScratchFixture() {
        mb::BlockDescriptor scratch;
        scratch.name = "scratch";
        scratch.functions.push_back({FieldType::integer(), "ticks", {}, {}, {}});
        // Declared but given no native below, so that a script's call to it has to be refused by
        // name.
        scratch.functions.push_back({std::nullopt, "later", {}, {}, {}});
        scratch.systems.push_back({"count", {}, 0});

        mb::BlockBehaviours table;
        mb::BlockBinder b(table, "scratch");
        b.native("ticks", [this](morva::world::World&, morva::schema::ValueList) {
            return mb::BlockCallResult(Value::integer(ticks));
        });
        b.system("count", [this](morva::world::World&) { ++ticks; });
        b.hook(mb::Hook::entity_destroyed,
               [this](morva::world::World&, mb::ScriptId id) { destroyed.push_back(id); });
        std::vector<mb::BlockDescriptor> declarations{std::move(scratch)};
        // Binding matches the table to the declarations by name, and it has to come before the
        // declaration is moved into the world's config.
        mb::bind_declarations(declarations, table);

        morva::world::WorldOptions options;
        options.tick_hz = 30;
        auto made = morva::world::new_world(
            options, {morva::world::block_config_defaults(std::move(declarations[0]))}, nullptr);
        if (!made) ADD_FAILURE() << made.error().to_string();
        world = std::move(*made);
        sync();
    }
};

// Two runs of the system by hand bring `ticks` to 2 before the script loads, so the native's
// answer shows that both the system and the native share the fixture's counter.
TEST(BoundBlocks, ScriptsReachTheNativeSystemAndHookOfABoundBlock) {
    ScratchFixture f;
    morva::world::run_block_systems(f.world, 0);
    morva::world::run_block_systems(f.world, 0);
    // Loading runs the script up to `task.wait()`. The spawn and destroy after it wait for a later
    // step, which splits the test into two checks. The `pcall` keeps the refusal of `later` from
    // ending the script and logs it as false plus the message.
    auto errors =
        load_scripts(f.host, std::vector<package::Script>{{package::Side::Server, "main", R"(
        local scratch = require("@blocks/scratch")
        log(scratch.ticks())
        log(pcall(scratch.later))
        task.wait()
        World.destroy(World.spawn({}))
        log("destroyed")
    )"}},
                     f.world);
    ASSERT_FALSE(errors && !errors->empty()) << (errors ? (*errors)[0].message : "");
    EXPECT_EQ(f.take_log(),
              (std::vector<std::string>{"main: 2", "main: false scratch.later has no native"}));
    // The script is still parked at its wait, so nothing has been destroyed yet.
    EXPECT_TRUE(f.destroyed.empty());
    // The tick moves on before the step so that the waiting task is due to resume.
    ++f.world.tick;
    auto out = step_scripts(f.host, f.world, {}, {});
    EXPECT_EQ(out.log_lines, std::vector<std::string>{"main: destroyed"});
    EXPECT_EQ(f.destroyed.size(), 1u);
}

// A scratch block with a setting, a component, an event and a call of another block's
// function, all reached through the block's context.
struct ScratchSettings {
    // This zero is only the value before resolving; a setting that is not given takes the table's
    // default of 3.
    std::int64_t step = 0;
    bool operator==(const ScratchSettings&) const = default;
};

// One table serves both the block's declaration and the reading of its settings, so the name,
// range and default cannot drift apart. It is a function static, built on first use, and the
// returned reference stays valid.
const mb::FieldTable<ScratchSettings>& scratch_settings_table() {
    static const auto table = mb::field_table<ScratchSettings>(
        mb::field("step", &ScratchSettings::step, FieldType::integer(1, 10), 3));
    return table;
}

// Holds what the natives need already resolved, so a call uses handles instead of looking up names
// each time.
struct ScratchContext {
    ScratchSettings settings;
    morva::world::KindIndex counter = 0;
    morva::world::EventHandle used;
    morva::world::BlockFunctionHandle twice;
};

// The scratch block and its helper, bound; `callee` names the helper function scratch calls.
std::vector<morva::world::BlockConfig> context_blocks(std::string callee, std::int64_t step) {
    mb::BlockDescriptor scratch;
    scratch.name = "scratch";
    scratch.needs = {"helper"};
    scratch.settings = scratch_settings_table().fields();
    scratch.components.push_back(
        {"Counter",
         {morva::schema::field("n", FieldType::integer(), Value::integer(0))},
         false,
         {}});
    scratch.events.push_back({"Used", {mb::param("n", FieldType::integer())}});
    scratch.functions.push_back(
        {FieldType::integer(), "use", {mb::param("n", FieldType::integer())}, {}, {}});
    mb::BlockDescriptor helper;
    helper.name = "helper";
    helper.functions.push_back(
        {FieldType::integer(), "twice", {mb::param("n", FieldType::integer())}, {}, {}});

    mb::BlockBehaviours table;
    mb::BlockBinder b(table, "scratch");
    // `callee` is captured by value because the context is built inside `new_world`, after this
    // function has returned. A name that fails to resolve here makes building the world fail.
    b.context<ScratchContext>([callee](morva::world::ContextResolver& r) {
        ScratchContext c;
        c.settings = r.settings(scratch_settings_table());
        c.counter = r.component("Counter");
        c.used = r.event("Used");
        c.twice = r.call("helper", callee);
        return c;
    });
    // Adds the setting, has the helper double the sum, then emits the result and returns it. With
    // step 4, `use(1)` gives 1 + 4 = 5, doubled to 10.
    b.native("use", [](morva::world::World& world, morva::schema::ValueList args) {
        const auto* c = morva::world::block_context<ScratchContext>(world);
        const Value n = Value::integer(*args[0].as_int() + c->settings.step);
        auto doubled = morva::world::call_block_function(world, c->twice, std::span(&n, 1));
        // A failed call is passed back before the emit, so no event goes out without a result.
        if (!doubled) return mb::BlockCallResult(std::unexpected(doubled.error()));
        morva::world::emit_block_event(world, c->used, {**doubled});
        return mb::BlockCallResult(**doubled);
    });
    mb::BlockBinder h(table, "helper");
    h.native("twice", [](morva::world::World&, morva::schema::ValueList args) {
        return mb::BlockCallResult(Value::integer(*args[0].as_int() * 2));
    });
    std::vector<mb::BlockDescriptor> declarations{std::move(scratch), std::move(helper)};
    mb::bind_declarations(declarations, table);
    std::vector<morva::world::BlockConfig> configs;
    for (auto& d : declarations)
        configs.push_back(morva::world::block_config_defaults(std::move(d)));
    // Scratch is first in `declarations` and `step` is its only setting, hence both zeros;
    // reordering either breaks this line. The value is not checked here, so 99 gets through to
    // `new_world`.
    configs[0].settings[0] = Value::integer(step);
    return configs;
}

TEST(BoundBlocks, AScriptReachesABlocksSettingEventAndCallThroughItsContext) {
    testing::HostFixture f;
    auto made = morva::world::new_world({}, context_blocks("twice", 4), nullptr);
    ASSERT_TRUE(made) << made.error().to_string();
    f.world = std::move(*made);
    f.sync();
    const auto* c = morva::world::block_context<ScratchContext>(f.world);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->settings.step, 4);
    EXPECT_EQ(c->counter, morva::world::component_by_name(f.world.registry, "Counter"));
    auto errors =
        load_scripts(f.host, std::vector<package::Script>{{package::Side::Server, "main", R"(
        local scratch = require("@blocks/scratch")
        scratch.onUsed(function(n) log("used", n) end)
        log(scratch.use(1))
    )"}},
                     f.world);
    ASSERT_FALSE(errors && !errors->empty()) << (errors ? (*errors)[0].message : "");
    std::vector<std::string> lines = f.take_log();
    // Each pass takes the world's events and leaves its list empty, so an event is handed to the
    // scripts once and "used 10" is logged a single time.
    for (int i = 0; i < 2; ++i) {
        ++f.world.tick;
        const auto events = std::exchange(f.world.events, {});
        for (std::string& line : step_scripts(f.host, f.world, events, {}).log_lines)
            lines.push_back(std::move(line));
    }
    // The returned value comes first although the native emits before it returns, because the
    // handler runs only when a step delivers the event.
    EXPECT_EQ(lines, (std::vector<std::string>{"main: 10", "main: used 10"}));
}

// `context_blocks` itself accepts "thrice"; the refusal comes from `new_world`, before any script
// could make the call.
TEST(BoundBlocks, ACallOfAnUndeclaredFunctionIsRefusedWhenTheWorldIsBuilt) {
    auto made = morva::world::new_world({}, context_blocks("thrice", 3), nullptr);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().to_string(),
              "block scratch: it calls helper.thrice, which the helper block does not declare");
    // An out-of-range setting is held to its range.
    auto held = morva::world::new_world({}, context_blocks("twice", 99), nullptr);
    ASSERT_TRUE(held);
    EXPECT_EQ(morva::world::block_context<ScratchContext>(*held)->settings.step, 10);
}

}  // namespace
}  // namespace dravo::script
