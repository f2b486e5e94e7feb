// The character move under a kit's movement rules and hooks, and the other ways characters
// pass one another or what a player carries, over real ticks on a real physics world.

#include <gtest/gtest.h>

#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/kits/genre_kit.h"
#include "morva/morva-world/camera/camera.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/queries/part_body.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/tests/character_world.h"

namespace morva::world {
namespace {

using dravo::package::ViewKind;
using testing::CharacterWorld;

// Installs the built-in kit of that name as a package install does, with the view.
void install_kit(World& world, std::string_view name, ViewKind view) {
    insert_view(world, view);
    for (const blocks::GenreKit& kit : blocks::live_kits()) {
        if (kit.name == name) {
            ASSERT_FALSE(install_kit_slots(world, {{kit.name, kit.hooks()}}));
        }
    }
}

ControlInput stick(float x, float y) {
    ControlInput in;
    in.stick = {x, y};
    return in;
}

TEST(KitMove, SideViewKeepsCharactersOnThePlaneAndEasesWalking) {
    CharacterWorld w;
    install_kit(w.world, "2d", ViewKind::two_d_side);
    ScriptId p = w.spawn({1, 0.9f, 2.5f});
    EXPECT_EQ(w.get<Transform>(p)->position.z, 0.0f);  // spawned onto the plane
    // Knocked off the plane, the next move brings it back; walking along z stays on it.
    w.world.physics->set_body_pose(w.get<PlayerBody>(p)->body, {1, 0.9f, 0.4f}, Quat{});
    PlayerBody body = *w.get<PlayerBody>(p);
    body.position = {1, 0.9f, 0.4f};
    w.put(p, body);
    w.tick({{p, stick(1, -1)}});
    EXPECT_NEAR(w.get<Transform>(p)->position.z, 0.0f, 1e-6f);
    // The walk velocity eases: 80 m/s² on the ground reaches 5 m/s in the second tick.
    float first = w.get<Mover>(p)->walk_velocity.x;
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 5.0f);
    EXPECT_EQ(w.get<Mover>(p)->walk_velocity.z, 0.0f);
    EXPECT_TRUE(w.get<Mover>(p)->walk_velocity_held);
    for (int i = 0; i < 5; ++i) w.tick({{p, stick(1, 0)}});
    EXPECT_NEAR(w.get<Mover>(p)->walk_velocity.x, 5.0f, 1e-4f);
    EXPECT_NEAR(w.get<Transform>(p)->position.z, 0.0f, 1e-6f);
}

// A kit that fills the movement slot moves the player from the tick's own input.
TEST(KitMove, TheMovementHookGetsThePlayersInput) {
    CharacterWorld w;
    std::vector<float> seen;
    blocks::KitHooks hooks;
    hooks.movement = [&seen](World&, ScriptId, const ControlInput& input) {
        seen.push_back(input.stick.x);
        return true;
    };
    ASSERT_FALSE(install_kit_slots(w.world, {{"mover", hooks}}));
    ScriptId p = w.spawn({0, 0.9f, 0});
    w.tick({{p, stick(0.5f, 0)}});
    w.tick({{p, stick(-1, 0)}});
    EXPECT_EQ(seen, (std::vector<float>{0.5f, -1.0f}));
}

TEST(KitMove, CoyoteTimeJumpsOnlyUnderTheKit) {
    struct Case {
        bool kit;
        int airborne_ticks;
        bool jumps;
    } cases[] = {{true, 1, true}, {true, 4, false}, {false, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kit << " " << c.airborne_ticks);
        CharacterWorld w;
        w.world.tick_hz = 30;
        if (c.kit) install_kit(w.world, "2d", ViewKind::two_d_side);
        ScriptId p = w.spawn({0, 6.0f, 0});
        // Fall from high up for the given ticks (no ground and no grace), then press jump.
        for (int i = 0; i < c.airborne_ticks; ++i) w.tick({{p, ControlInput{}}});
        ASSERT_FALSE(w.get<PlayerBody>(p)->grounded);
        ControlInput jump;
        jump.jump = 1;
        jump.jump_held = 1;
        w.tick({{p, jump}});
        EXPECT_EQ(w.get<PlayerBody>(p)->vertical_speed > 0.0f, c.jumps);
    }
}

TEST(KitMove, JumpCutWhenTheButtonIsLetGo) {
    // With the jump held the character rises higher than with a press alone.
    float peaks[2] = {};
    for (int held = 0; held < 2; ++held) {
        CharacterWorld w;
        install_kit(w.world, "2d", ViewKind::two_d_side);
        ScriptId p = w.spawn({0, 0.91f, 0});
        w.ticks(p, ControlInput{}, 3);
        ControlInput press;
        press.jump = 1;
        press.jump_held = 1;
        w.tick({{p, press}});
        ControlInput after;
        after.jump_held = static_cast<std::uint8_t>(held);
        for (int i = 0; i < 20; ++i) {
            w.tick({{p, after}});
            peaks[held] = std::max(peaks[held], w.get<Transform>(p)->position.y);
        }
    }
    EXPECT_LT(peaks[0] + 0.3f, peaks[1]);
}

TEST(KitMove, WhenCharactersPassEachOther) {
    struct Case {
        const char* name;
        bool kit;
        ViewKind view;
        std::optional<std::uint16_t> collision;  // auto 0, block 1, pass 2
        bool places;
        bool pass;
    } cases[] = {
        {"3d auto", false, ViewKind::three_d, std::nullopt, false, false},
        {"3d pass", false, ViewKind::three_d, 2, false, true},
        {"side view auto", true, ViewKind::two_d_side, 0, false, true},
        {"side view block", true, ViewKind::two_d_side, 1, false, false},
        {"top view auto", true, ViewKind::two_d_top, 0, false, false},
        {"in an owned place", false, ViewKind::three_d, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<blocks::BlockDescriptor> extra;
        if (c.places) {
            blocks::BlockDescriptor places;
            places.name = "places";
            places.keeps_places = true;
            extra.push_back(places);
        }
        CharacterWorld w(std::move(extra));
        if (c.kit) install_kit(w.world, "2d", c.view);
        if (c.collision) w.set_controller(20, Value::enumeration(*c.collision));
        ScriptId a = w.join(-1.5f, 0);
        ScriptId b = w.join(1.5f, 0);
        if (c.places) {
            set_phase(w.world, a, "base", 1, 0);
            set_phase(w.world, b, "base", 1, 0);
        }
        for (int i = 0; i < 20; ++i) w.tick({{a, stick(1, 0)}, {b, stick(-1, 0)}});
        EXPECT_EQ(w.get<Transform>(a)->position.x > 1.5f, c.pass);
        EXPECT_EQ(w.get<Transform>(b)->position.x < -1.5f, c.pass);
    }
}

TEST(KitMove, ACarriedThingIsNoObstacle) {
    ScriptId carried = 0;
    blocks::BlockDescriptor carry;
    carry.name = "carry";
    carry.carried_entity = [&carried](const World&, ScriptId) -> std::optional<ScriptId> {
        return carried ? std::optional<ScriptId>(carried) : std::nullopt;
    };
    for (bool carrying : {false, true}) {
        SCOPED_TRACE(carrying);
        CharacterWorld w({carry});
        ScriptId p = w.join(0, 0);
        // A crate right ahead of the player, along −z.
        ScriptId crate = w.part({0, 0.75f, -1.5f}, {2, 1.5f, 1});
        PartBody record;
        record.body = w.bodies[crate];
        w.put(crate, record);
        carried = carrying ? crate : 0;
        EXPECT_EQ(move_ignores(w.world, p), carrying ? std::optional(crate) : std::nullopt);
        w.ticks(p, testing::forward(), 20);
        EXPECT_EQ(w.get<Transform>(p)->position.z < -2.5f, carrying);
    }
}

TEST(KitMove, FlatCameraAndBodilessHooksOfThe2dKit) {
    CharacterWorld w;
    install_kit(w.world, "2d", ViewKind::two_d_side);
    EXPECT_EQ(camera_settings(w.world).mode, CameraModeSetting::flat);
    EXPECT_TRUE(kit_characters_pass(w.world));
    insert_view(w.world, ViewKind::two_d_top);
    EXPECT_EQ(camera_settings(w.world).mode, CameraModeSetting::flat);
    EXPECT_FALSE(kit_characters_pass(w.world));
    CharacterWorld plain;
    EXPECT_EQ(camera_settings(plain.world).mode, CameraModeSetting::third_person);
    EXPECT_EQ(kit_move_rules(plain.world), nullptr);
}

}  // namespace
}  // namespace morva::world
