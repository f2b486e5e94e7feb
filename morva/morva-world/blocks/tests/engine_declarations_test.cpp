// The engine kinds as the real block declarations register them: every one has its operation
// table, owner block and replicated flag, and the set fallbacks agree with the declared
// defaults where the two are meant to agree.

#include <gtest/gtest.h>

#include "morva/morva-blocks/block_list.h"
#include "morva/morva-blocks/settings/settings_steps.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/destroy.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/tests/world_fixture.h"
#include "morva/morva-world/tick/tick.h"

namespace morva::world {
namespace {

using namespace testing;

World declared_world() {
    std::vector<BlockConfig> configs;
    for (auto& d : morva::blocks::bound_core_and_catalog()) {
        configs.push_back(block_config_defaults(std::move(d)));
    }
    // As the settings check would: one `Plot`, the plots block's.
    blocks::prune_after_settings(configs);
    auto world = new_world(WorldOptions{}, std::move(configs), nullptr);
    if (!world) ADD_FAILURE() << world.error().message();
    return std::move(*world);
}

TEST(EngineDeclarations, EveryEngineKindHasItsTableOwnerAndFlag) {
    World world = declared_world();
    struct Row {
        const char* kind;
        const char* owner;
        bool replicated;
    };
    const Row rows[] = {
        {"Transform", "transform", true},
        {"Part", "part", true},
        {"SpawnPoint", "spawning", false},
        {"MoveEffects", "movement", true},
        {"Player", "player_controller", true},
        {"SpeedScale", "player_controller", true},
        {"PlayerMode", "player_controller", true},
        {"Placements", "player_controller", true},
        {"Motion", "player_controller", true},
        {"Climbable", "player_controller", true},
        {"Water", "player_controller", true},
        {"LaunchPad", "player_controller", true},
        {"MoveModifier", "player_controller", true},
        {"Pushes", "player_controller", true},
        {"Linger", "player_controller", true},
        {"Lingering", "player_controller", true},
        {"Model", "stock3d", true},
        {"Material", "stock3d", true},
        {"Vehicle", "vehicles", true},
        {"VehicleState", "vehicles", true},
        {"VehicleTuning", "vehicles", true},
        {"Seat", "vehicles", true},
        {"VehicleSpawner", "vehicles", true},
        {"Garage", "vehicles", true},
        {"Disguise", "disguise", true},
    };
    std::size_t with_ops = 0;
    for (const auto& kind : world.registry.kinds) with_ops += kind.has_ops();
    EXPECT_EQ(with_ops, 25u);
    for (const Row& row : rows) {
        auto k = component_by_name(world.registry, row.kind);
        ASSERT_TRUE(k) << row.kind;
        const ComponentKind& kind = world.registry.kinds[*k];
        EXPECT_TRUE(kind.has_ops()) << row.kind;
        EXPECT_EQ(kind.owner_block, row.owner) << row.kind;
        EXPECT_EQ(kind.replicated, row.replicated) << row.kind;
    }
}

TEST(EngineDeclarations, ValueListsHaveOneValuePerDeclaredField) {
    World world = declared_world();
    ScriptId id = 0;
    for (std::string_view name : engine_kind_names()) {
        KindIndex k = *component_by_name(world.registry, name);
        const ComponentKind& kind = world.registry.kinds[k];
        spawn(world, ++id);
        ValueList defaults;
        for (const auto& f : kind.fields) defaults.push_back(f.default_value);
        set_component(world, id, k, defaults);
        auto got = get_component(world, id, k);
        ASSERT_TRUE(got) << name;
        EXPECT_EQ(got->size(), kind.fields.size()) << name;
        for (std::size_t i = 0; i < got->size() && i < kind.fields.size(); ++i) {
            EXPECT_EQ((*got)[i].tag(), kind.fields[i].default_value.tag())
                << name << "." << kind.fields[i].name;
        }
    }
}

TEST(EngineDeclarations, InlineSetFallbacksEqualDeclaredDefaults) {
    World world = declared_world();
    // Kinds whose set builds the component itself; Player's name and Seat's vehicle are the
    // two fields whose fallbacks deliberately differ from their declared defaults.
    const std::pair<std::string_view, int> kinds[] = {
        {"PlayerMode", -1}, {"SpeedScale", -1}, {"Placements", -1},    {"Player", 0},
        {"SpawnPoint", -1}, {"Water", -1},      {"Climbable", -1},     {"LaunchPad", -1},
        {"Linger", -1},     {"Material", -1},   {"VehicleTuning", -1}, {"VehicleSpawner", -1},
        {"Seat", 0},
    };
    ScriptId id = 0;
    for (auto [name, skip] : kinds) {
        KindIndex k = *component_by_name(world.registry, name);
        const ComponentKind& kind = world.registry.kinds[k];
        spawn(world, ++id);
        set_component(world, id, k, {});
        auto got = get_component(world, id, k);
        ASSERT_TRUE(got) << name;
        ASSERT_EQ(got->size(), kind.fields.size()) << name;
        for (std::size_t i = 0; i < got->size(); ++i) {
            if (static_cast<int>(i) == skip) continue;
            // Declared defaults are 64-bit; the component keeps 32-bit floats.
            Value want = kind.fields[i].default_value;
            if (const double* d = want.as_float()) want = F(static_cast<float>(*d));
            EXPECT_TRUE(values_equal((*got)[i], want)) << name << "." << kind.fields[i].name << ": "
                                                       << show((*got)[i]) << " vs " << show(want);
        }
    }
}

// A world of every declaration, each block with the code bound to it, steps through joins,
// leaves and a destroyed entity. (Every function of the catalog has its native now; a call of
// an unbound one is refused in live_blocks_test and bound_blocks_test.)
TEST(EngineDeclarations, EveryDeclaredBlockStepsThroughJoinsLeavesAndDestroys) {
    World world = declared_world();
    auto ada = join_player_entity(world, "ada");
    ASSERT_TRUE(ada);
    auto bo = join_player_entity(world, "bo");
    ASSERT_TRUE(bo);
    for (int i = 0; i < 3; ++i) step_world(world);
    leave_player(world, bo->first);
    spawn(world, 500);
    EXPECT_TRUE(destroy_entity(world, 500));
    step_world(world);
    EXPECT_EQ(world.tick, 4u);
}

}  // namespace
}  // namespace morva::world
