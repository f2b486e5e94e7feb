// A block bound through the binding road: its native, system and hook, registered by name with
// a `BlockBinder`, reach scripts as any catalog block's do.

#include <gtest/gtest.h>

#include <memory>

#include "dravo/dravo-script/host/step.h"
#include "dravo/dravo-script/load/load.h"
#include "dravo/dravo-script/tests/host_fixture.h"
#include "morva/morva-blocks/live/binder.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/new_world.h"

namespace dravo::script {
namespace {

namespace mb = morva::blocks;
using morva::schema::FieldType;
using morva::schema::Value;

struct ScratchFixture : testing::HostFixture {
    int ticks = 0;
    std::vector<mb::ScriptId> destroyed;

    ScratchFixture() {
        mb::BlockDescriptor scratch;
        scratch.name = "scratch";
        scratch.functions.push_back({FieldType::integer(), "ticks", {}, {}, {}});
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

TEST(BoundBlocks, ScriptsReachTheNativeSystemAndHookOfABoundBlock) {
    ScratchFixture f;
    morva::world::run_block_systems(f.world, 0);
    morva::world::run_block_systems(f.world, 0);
    auto errors = load_scripts(f.host,
                               std::vector<package::Script>{{package::Side::Server, "main", R"(
        local scratch = require("@blocks/scratch")
        log(scratch.ticks())
        log(pcall(scratch.later))
        task.wait()
        World.destroy(World.spawn({}))
        log("destroyed")
    )"}},
                               f.world);
    ASSERT_FALSE(errors && !errors->empty()) << (errors ? (*errors)[0].message : "");
    EXPECT_EQ(f.take_log(), (std::vector<std::string>{"main: 2",
                                                      "main: false scratch.later has no native"}));
    EXPECT_TRUE(f.destroyed.empty());
    ++f.world.tick;
    auto out = step_scripts(f.host, f.world, {}, {});
    EXPECT_EQ(out.log_lines, std::vector<std::string>{"main: destroyed"});
    EXPECT_EQ(f.destroyed.size(), 1u);
}

}  // namespace
}  // namespace dravo::script
