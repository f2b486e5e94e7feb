// Player sizes and the camera settings with their defaults, kit hooks and the client's
// camera distance.

#include "morva/morva-world/camera/camera.h"

#include <gtest/gtest.h>

#include "morva/morva-blocks/blocks/camera/camera_settings.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/tests/core_world.h"

namespace morva::world {
namespace {

using namespace testing;

TEST(PlayerSize, ClampsAndWritesOnlyChanges) {
    World world = core_world();
    ScriptId id = join_player_entity(world, "Ann")->second;
    // An entity that is no player: setting its size is refused further down, and its scale reads
    // as 1.
    spawn(world, 50);
    struct Case {
        float size;
        std::optional<float> seconds;
        std::pair<float, float> stored;
    };
    const Case cases[] = {{10, std::nullopt, {4, 0.5f}},
                          {0.1f, 30, {0.5f, 10}},
                          {fnan, fnan, {1, 0.5f}},
                          {2, 0.1f, {2, 0.2f}}};
    for (const auto& c : cases) {
        EXPECT_TRUE(set_player_size(world, id, c.size, c.seconds));
        EXPECT_EQ(player_size(world, id), c.stored);
    }
    auto entity = *entity_by_id(world, id);
    // Separates the writes of the cases above from those below. The last case left 2 and 0.2
    // stored, so the next call repeats the stored pair.
    auto tick = world.store.advance_tick();
    EXPECT_TRUE(set_player_size(world, id, 2, 0.2f));  // the same values: no write
    EXPECT_FALSE(world.store.changed_since<Player>(entity, tick - 1));
    EXPECT_TRUE(set_player_size(world, id, 3, 0.2f));
    EXPECT_TRUE(world.store.changed_since<Player>(entity, tick - 1));
    EXPECT_FALSE(set_player_size(world, 50, 2, std::nullopt));
    EXPECT_EQ(size_scale_of(world, 50), 1.0f);
    EXPECT_EQ(size_scale_of(world, id), 3.0f);

    // A mirror world refuses the change even though the entity does have a `Player`, and the size
    // stays at its default.
    World mirror = core_world({}, WorldOptions{.mirror = true});
    spawn(mirror, mirror_id_base);
    mirror.store.insert(*entity_by_id(mirror, mirror_id_base), Player{});
    EXPECT_FALSE(set_player_size(mirror, mirror_id_base, 2, std::nullopt));
    EXPECT_EQ(player_size(mirror, mirror_id_base)->first, 1.0f);
}

// Changes a camera setting of a built world; its block contexts are found anew, as a new
// world's would be.
void set_camera(World& world, std::size_t at, Value value) {
    for (auto& config : world.blocks) {
        if (config.descriptor.name == "camera") config.settings[at] = std::move(value);
    }
    // A failed ASSERT returns from this helper only; the calling test would carry on.
    ASSERT_TRUE(resolve_block_contexts(world));
}

TEST(CameraSettings, DefaultsSettingsAndKits) {
    World bare;
    CameraSettings d = camera_settings(bare);
    EXPECT_EQ(d.distance, 4.0f);
    EXPECT_EQ(d.fov, 70.0f);
    EXPECT_EQ(d.position, (schema::Vec3{0, 12, 12}));
    EXPECT_EQ(d.mode, CameraModeSetting::third_person);
    EXPECT_TRUE(d.collision && d.shake && !d.mode_flag);

    World world = core_world();
    // Settings are addressed by index: 2 is the mode, 6 the fov, 12 the position and 1 the
    // collision switch. Reordering the block's settings would break these calls.
    set_camera(world, 2, Value::enumeration(3));
    set_camera(world, 6, Value::number(90));
    // One NaN component discards the whole vector: the default {0, 12, 12} comes back, without the
    // given z of 5.
    set_camera(world, 12, Value::vec3(0, fnan, 5));
    set_camera(world, 1, Value::boolean(false));
    CameraSettings c = camera_settings(world);
    EXPECT_EQ(c.mode, CameraModeSetting::top_down);
    EXPECT_EQ(c.fov, 90.0f);
    EXPECT_EQ(c.position, (schema::Vec3{0, 12, 12}));
    EXPECT_FALSE(c.collision);

    auto hook = [](float fov) {
        blocks::KitHooks h;
        // The hook is handed the camera block's settings as the world read them.
        h.camera_hook = [fov](const World&, const blocks::CameraBlockSettings& s,
                              CameraSettings& r) {
            EXPECT_EQ(s.fov, 90.0f);
            r.fov = fov;
        };
        return h;
    };
    // Both kits carry a camera hook; the expected 50 shows that the first listed one decides.
    install_kit_slots(world, {{"a", hook(50)}, {"b", hook(60)}});
    EXPECT_EQ(camera_settings(world).fov, 50.0f);
}

TEST(CameraDistance, ClampsBetweenTheLimits) {
    World world = core_world();
    const std::pair<double, float> cases[] = {{25, 10}, {0.2, 1}, {4, 4}, {inf, 10}, {-inf, 1}};
    for (auto [given, used] : cases) {
        EXPECT_EQ(*set_camera_distance(world, given), used) << given;
        EXPECT_EQ(world.camera_distance, used);
    }
    // NaN is refused rather than clamped, and the distance of 1 left by the last case stays.
    EXPECT_EQ(set_camera_distance(world, nan).error().message(), "expected a number, got NaN");
    EXPECT_EQ(world.camera_distance, 1.0f);
    set_camera(world, 3, Value::number(8));  // min above max
    set_camera(world, 4, Value::number(2));
    // With the limits the wrong way round, the range still works as 2..8: 9 comes down to 8 and 1
    // goes up to 2.
    EXPECT_EQ(*set_camera_distance(world, 9), 8.0f);
    EXPECT_EQ(*set_camera_distance(world, 1), 2.0f);
}

}  // namespace
}  // namespace morva::world
