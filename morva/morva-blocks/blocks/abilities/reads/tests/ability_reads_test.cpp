// The abilities a client shows for a player at a given time: charges back with time, the first
// reason a cast would not go off, entries without a row left out; the game's ability ids and
// the cooldowns still running at the world's time.
#include "morva/morva-blocks/blocks/abilities/reads/ability_reads.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/abilities/abilities_block.h"
#include "morva/morva-blocks/blocks/abilities/ability_records.h"
#include "morva/morva-blocks/blocks/abilities/reads/abilities_context.h"
#include "morva/morva-blocks/blocks/health/health_block.h"
#include "morva/morva-blocks/runtime/tests/bound_blocks.h"
#include "morva/morva-world/blocks/block_records.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::blocks {
namespace {

ValueList ability_row(const char* id, AbilityKind kind, double cooldown, double cost,
                      std::int64_t charges) {
    AbilityFields row;
    row.id = id;
    row.kind = static_cast<std::uint16_t>(kind);
    row.cooldown = cooldown;
    row.cost = cost;
    row.charges = charges;
    return record_values(row);
}

struct AbilityWorld {
    world::World world;
    ScriptId me = 0;

    AbilityWorld() {
        BlockConfig abilities = testing::bound_config(declare_abilities_block());
        abilities.table_rows.resize(2);
        abilities.table_rows[0] = {ability_row("dash", AbilityKind::dash, 4, 0, 1),
                                   ability_row("heal", AbilityKind::heal, 2, 30, 2)};
        std::vector<BlockConfig> configs;
        configs.push_back(testing::bound_config(declare_health_block()));
        configs.push_back(std::move(abilities));
        world = std::move(*world::new_world({0, 30, 8, true}, std::move(configs), nullptr));
        me = *world::allocate_script_id(world);
        EXPECT_TRUE(world::spawn_with_id(world, me));
    }

    // The loadout: dash taken at 6 s, heal with one of two charges back at 12 s, and an id
    // without a row.
    void loadout(double mana) {
        ASSERT_TRUE(world::set_record(
            world, me, &AbilitiesContext::abilities_kind,
            AbilitiesRecord{{"dash", "heal", "ghost"}, {10, 12, 0}, {0, 1, 1}, mana}));
    }
};

TEST(AbilityReads, StateAtATime) {
    struct Case {
        double time, mana;
        double dash_wait;
        std::int64_t dash_charges;
        AbilityCastability dash;
        double heal_wait;
        std::int64_t heal_charges;
        AbilityCastability heal;
    };
    const Case cases[] = {
        {7.5, 50, 2.5, 0, AbilityCastability::no_charge, 4.5, 1, AbilityCastability::ready},
        {10.5, 50, 0, 1, AbilityCastability::ready, 1.5, 1, AbilityCastability::ready},
        {10.5, 20, 0, 1, AbilityCastability::ready, 1.5, 1, AbilityCastability::no_mana},
        {12, 50, 0, 1, AbilityCastability::ready, 0, 2, AbilityCastability::ready},
    };
    for (const Case& c : cases) {
        AbilityWorld w;
        w.loadout(c.mana);
        const auto state = ability_state_at(w.world, w.me, c.time);
        ASSERT_TRUE(state);
        ASSERT_EQ(state->views.size(), 2u) << c.time;
        EXPECT_EQ(state->views[0].id, "dash");
        EXPECT_DOUBLE_EQ(state->views[0].next_charge_in, c.dash_wait) << c.time;
        EXPECT_EQ(state->views[0].charges, c.dash_charges) << c.time;
        EXPECT_EQ(state->views[0].castability, c.dash) << c.time;
        EXPECT_EQ(state->views[1].id, "heal");
        EXPECT_DOUBLE_EQ(state->views[1].next_charge_in, c.heal_wait) << c.time;
        EXPECT_EQ(state->views[1].charges, c.heal_charges) << c.time;
        EXPECT_EQ(state->views[1].castability, c.heal) << c.time;
        EXPECT_DOUBLE_EQ(state->mana, c.mana);
        EXPECT_DOUBLE_EQ(state->max_mana, 100);
        EXPECT_TRUE(state->uses_mana);
        EXPECT_FALSE(state->stunned);
    }
}

TEST(AbilityReads, IdsCooldownsAndMissingState) {
    AbilityWorld w;
    EXPECT_FALSE(ability_state_at(w.world, w.me, 0));
    EXPECT_TRUE(ability_cooldowns(w.world, w.me).empty());
    EXPECT_FALSE(ability_moves(std::nullopt, w.world, w.me, 0));
    EXPECT_EQ(ability_ids(w.world), (std::vector<std::string>{"dash", "heal"}));

    w.loadout(50);
    w.world.tick = 240;  // 8 s at 30 Hz
    EXPECT_EQ(ability_cooldowns(w.world, w.me),
              (std::vector<AbilityCooldown>{{"dash", 2}, {"heal", 4}}));
    w.world.tick = 330;  // 11 s: dash is back
    EXPECT_EQ(ability_cooldowns(w.world, w.me), (std::vector<AbilityCooldown>{{"heal", 1}}));

    // The client's own copy is seen the same way.
    LocalAbilities local{AbilityState{{{"dash", 10, 0}}, 0}, 0};
    const auto views = ability_moves(local, w.world, w.me, 9);
    ASSERT_TRUE(views);
    ASSERT_EQ(views->size(), 1u);
    EXPECT_DOUBLE_EQ((*views)[0].next_charge_in, 1);
}

}  // namespace
}  // namespace morva::blocks
