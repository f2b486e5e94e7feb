// The hatch reveal a client reads: the pet named by the collection's `last` with its kind's
// name, icon and rarity, the fallbacks of a row that leaves them out, and none before the
// first hatch or for a kind without a row.
#include "morva/morva-blocks/blocks/pets/reads/hatch_reveal.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/pets/pet_records.h"
#include "morva/morva-blocks/blocks/pets/pets_block.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/live/binder.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::blocks {
namespace {

using world::testing::E;
using world::testing::S;

TEST(PetReads, HatchReveal) {
    std::vector<BlockDescriptor> declared{declare_pets_block()};
    bind_declarations(declared, block_behaviours());
    BlockConfig pets = world::block_config_defaults(std::move(declared[0]));
    pets.table_rows.resize(2);
    // id, name, model, icon, rarity.
    pets.table_rows[0] = {{S("cat"), S("Kitty"), S("cat"), S("cat_icon"), E(3)},
                          {S("sea_fox"), S(""), S("fox"), S(""), E(1)},
                          {S("robo"), S(""), S("robot_model"), S(""), E(0)}};
    std::vector<BlockConfig> configs;
    configs.push_back(std::move(pets));
    world::World world = std::move(*world::new_world({}, std::move(configs), nullptr));
    const auto kind = *world::component_by_name(world.registry, "PetCollection");
    const ScriptId player = *world::allocate_script_id(world);
    ASSERT_TRUE(world::spawn_with_id(world, player));
    EXPECT_FALSE(hatch_reveal_for(world, player));

    auto collection = [&](std::int64_t hatches, std::int64_t last) {
        PetCollectionRecord held;
        held.ids = {1, 2, 3, 4};
        held.kinds = {"cat", "sea_fox", "robo", "gone"};
        held.shinies = {false, true, false, false};
        held.next = 5;
        held.hatches = hatches;
        held.last = last;
        world::set_component(world, player, kind, record_values(held));
    };
    struct Case {
        std::int64_t last;
        std::optional<HatchReveal> reveal;
    };
    const Case cases[] = {
        {0, std::nullopt},
        {1, HatchReveal{1, "cat", "Kitty", "cat_icon", 3, false, 4}},
        {2, HatchReveal{2, "sea_fox", "Sea fox", "fox", 1, true, 4}},
        {3, HatchReveal{3, "robo", "Robo", "paw", 0, false, 4}},
        {4, std::nullopt},
        {9, std::nullopt},
    };
    for (const Case& c : cases) {
        collection(4, c.last);
        EXPECT_EQ(hatch_reveal_for(world, player), c.reveal) << c.last;
    }
}

}  // namespace
}  // namespace morva::blocks
