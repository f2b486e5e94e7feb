// The 2d kit's Camera fronts reach their bound natives in a 2D game: a server's setMode gives a
// player the free camera and takes it back; a client's setBackground keeps its layers.

#include <gtest/gtest.h>

#include "dravo/dravo-script/tests/eval_fixture.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "morva/kit-2d/background.h"
#include "morva/kit-2d/free_camera.h"
#include "morva/kit-2d/tests/kit_world.h"

namespace dravo::script {
namespace {

TEST(Kit2dFronts, SetModeAndSetBackgroundReachTheirNatives) {
    testing::EvalFixture server(testing::deterministic_config(), false);
    server.world = morva::kit2d::testing::kit_world("2d-side");
    const auto ann = morva::kit2d::testing::join(server.world, "Ann");
    server.sync();
    auto with_ann = [&](lua_State* l, int env) {
        push_entity(l, ann);
        lua_setfield(l, env, "P1");
    };
    EXPECT_EQ(server.eval("Camera.setMode(P1, 'free', {zoom = {4, 8}})", with_ann), "");
    const auto camera = morva::kit2d::read_free_camera(server.world, ann);
    EXPECT_EQ(camera.state, morva::kit2d::FreeCameraValue::State::unbounded);
    EXPECT_EQ(camera.zoom_max, 8.0f);
    EXPECT_EQ(server.eval("Camera.setMode(P1, 'follow')", with_ann), "");
    EXPECT_FALSE(morva::kit2d::has_free_camera(server.world, ann));

    testing::EvalFixture client(testing::deterministic_config(), true);
    client.world = morva::kit2d::testing::kit_world("2d-side", "", true);
    client.sync();
    EXPECT_EQ(client.eval("Camera.setBackground({{image = 'images/sky.png', factor = 0.5}})"), "");
    const auto layers = morva::kit2d::background_layers(client.world);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].factor, 0.5f);
}

}  // namespace
}  // namespace dravo::script
