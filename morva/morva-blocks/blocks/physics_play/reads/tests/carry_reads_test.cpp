// The throw press label: "Throw" only while the player carries something in a game whose
// physics-play block lets players grab.
#include "morva/morva-blocks/blocks/physics_play/reads/carry_reads.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/new_world.h"

namespace morva::blocks {
namespace {

// The block as the game binds it, so that the world holds its context.
BlockDescriptor bound_physics_play() {
    for (BlockDescriptor& d : bound_catalog()) {
        if (d.name == "physics_play") return std::move(d);
    }
    // This fails the test but doesn't stop it, so an empty descriptor is still returned to the
    // caller.
    ADD_FAILURE() << "no physics_play block";
    return {};
}

TEST(CarryReads, ThrowPressLabel) {
    struct Case {
        bool block, grab;
        bool carries;
        std::optional<std::string> label;
    };
    // The first row is the one with a label, and the next two each switch off one condition. The
    // last has no block, hence no `Carrying` to set.
    const Case cases[] = {
        {true, true, true, "Throw"},
        {true, true, false, std::nullopt},
        {true, false, true, std::nullopt},
        {false, true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<BlockConfig> configs;
        if (c.block) {
            BlockConfig play = world::block_config_defaults(bound_physics_play());
            // Settings are held in the order of their table, where `grab` comes first; moving it
            // in the struct's table means changing this index.
            play.settings[0] = Value::boolean(c.grab);
            configs.push_back(std::move(play));
        }
        world::World world = std::move(*world::new_world({}, std::move(configs), nullptr));
        const ScriptId player = *world::allocate_script_id(world);
        ASSERT_TRUE(world::spawn_with_id(world, player));
        const ScriptId box = *world::allocate_script_id(world);
        ASSERT_TRUE(world::spawn_with_id(world, box));
        // Without the block the kind isn't registered, so this part is skipped and the label is
        // checked on a bare player.
        if (const auto kind = world::component_by_name(world.registry, "Carrying")) {
            // When nothing is carried the component is still set, with an empty entity, so the
            // second row tests an empty `target` and not a missing component.
            world::set_component(world, player, *kind,
                                 {Value::entity(c.carries ? std::optional(box) : std::nullopt)});
            EXPECT_EQ(carrying_of(world, player), c.carries ? std::optional(box) : std::nullopt);
        }
        EXPECT_EQ(throw_press_label(world, player), c.label) << c.block << c.grab << c.carries;
    }
}

}  // namespace
}  // namespace morva::blocks
