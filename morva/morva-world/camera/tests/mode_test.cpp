/*
 * Checks a player's own camera mode and its effect on where the aim ray starts. An override is
 * written and read back through the component, then the ray's height above the player shows which
 * mode was in force: 0.3 for the low eye, 1.5 for the usual one. Without an override the camera
 * block's setting and the installed kit decide, and without the block an override can't be set at
 * all.
 */
#include "morva/morva-world/camera/mode.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/move_settings.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/tests/character_world.h"

namespace morva::world {
namespace {

TEST(CameraModeOverride, SetReadAndClear) {
    testing::CharacterWorld w;
    ScriptId p = w.join();
    EXPECT_FALSE(camera_mode_override(w.world, p));
    KindIndex kind = *component_by_name(w.world.registry, "CameraMode");
    struct Case {
        std::optional<std::uint8_t> mode;
        std::uint16_t stored;
    };
    // The component stores the mode plus one, which leaves 0 for "no override": mode 0 is stored
    // as 1 and stays distinct from a cleared one.
    for (Case c : {Case{3, 4}, Case{6, 7}, Case{0, 1}, Case{std::nullopt, 0}}) {
        // The call returns an error text or nothing, so false means success.
        EXPECT_FALSE(set_camera_mode(w.world, p, c.mode));
        // Clearing keeps the component with the value 0; it is not removed.
        auto values = get_component(w.world, p, kind);
        ASSERT_TRUE(values);
        EXPECT_EQ((*values)[0], Value::enumeration(c.stored));
        auto read = camera_mode_override(w.world, p);
        if (c.mode) {
            EXPECT_EQ(read, (CameraModeValue{*c.mode, false}));
        } else {
            EXPECT_FALSE(read);
        }
    }
    EXPECT_EQ(set_camera_mode(w.world, 42, 1), "entity 42 is not a player");
    // The aim ray looks from the override's eye height: top_down's 0.3 m.
    ASSERT_FALSE(set_camera_mode(w.world, p, 3));
    auto ray = player_aim_ray(w.world, p);
    ASSERT_TRUE(ray);
    EXPECT_NEAR(ray->origin.y - w.get<Transform>(p)->position.y, 0.3f, 1e-6);
}

TEST(CameraModeOverride, WithoutOneTheAimRayReadsTheCameraBlocksMode) {
    struct Case {
        std::uint16_t setting;  // the camera block's mode
        bool kit_2d;
        float eye;
    } cases[] = {
        {0, false, 1.5f}, {3, false, 0.3f}, {6, false, 0.3f}, {0, true, 0.3f}, {1, true, 1.5f}};
    for (const Case& c : cases) {
        testing::CharacterWorld w;
        for (BlockConfig& b : w.world.blocks) {
            if (b.descriptor.name == "camera") b.settings[2] = Value::enumeration(c.setting);
        }
        ASSERT_TRUE(resolve_block_contexts(w.world));
        // The 2D kit lowers the eye only while the block has mode 0; with mode 1 the height stays
        // 1.5 despite the kit.
        if (c.kit_2d) {
            insert_view(w.world, dravo::package::ViewKind::two_d_side);
            ASSERT_FALSE(
                install_kit_slots(w.world, {{"2d", blocks::live_kits().front().hooks()}}));
        }
        ScriptId p = w.join();
        auto ray = player_aim_ray(w.world, p);
        ASSERT_TRUE(ray);
        EXPECT_NEAR(ray->origin.y - w.get<Transform>(p)->position.y, c.eye, 1e-6)
            << c.setting << " " << c.kit_2d;
    }
}

TEST(CameraModeOverride, WithoutTheCameraBlock) {
    World world = testing::engine_world();
    ScriptId p = testing::spawn(world, 1);
    // Makes the entity a real player, so the refusal below comes from the missing block and not
    // from the player check.
    ASSERT_TRUE(insert_player(world.players, p, "ann", false));
    EXPECT_EQ(set_camera_mode(world, p, 2), "the camera block is not loaded");
    EXPECT_FALSE(camera_mode_override(world, p));
}

}  // namespace
}  // namespace morva::world
