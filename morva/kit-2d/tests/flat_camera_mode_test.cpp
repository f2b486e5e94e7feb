// The flat camera's frame update over a real 2D world: follow and free states, the kept box,
// panning and zooming about the pointer, the view options; and the background's draws.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "morva/kit-2d/background.h"
#include "morva/kit-2d/flat_camera_mode.h"
#include "morva/kit-2d/free_camera.h"
#include "morva/kit-2d/tests/kit_world.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/registry/registry.h"

namespace morva::kit2d {
namespace {

using schema::Value;
using testing::join;
using testing::kit_world;

const FlatView screen{1280, 720, {4, 2, 0}, 60};

FreeCameraValue unbounded(float zoom_min, float zoom_max) {
    FreeCameraValue f;
    f.state = FreeCameraValue::State::unbounded;
    f.zoom_min = zoom_min;
    f.zoom_max = zoom_max;
    return f;
}

TEST(FlatCameraMode, FollowCentreIsKeptBetweenFramesInTheBox) {
    world::World w = kit_world("2d-side");
    std::any kept = std::string("another client's state");
    FlatInput none;
    FlatCameraState state = flat_camera_update(w, none, kept, screen);
    ASSERT_EQ(kept.type(), flat_camera_state_type());
    ASSERT_TRUE(std::holds_alternative<FlatFollow>(state.state));
    EXPECT_EQ(flat_step(state, screen, 1.0f / 60, true).position.x, 4.0f);
    EXPECT_EQ(std::any_cast<FlatKept&>(kept).follow_centre, (std::pair{4.0f, 2.0f}));
    // Next frame the follow starts from the kept centre: the target moved past the deadzone.
    FlatView moved = screen;
    moved.target = {8, 2, 0};
    FlatCameraState next = flat_camera_update(w, none, kept, moved);
    const float x = flat_step(next, moved, 1.0f / 60, false).position.x;
    EXPECT_GT(x, 4.0f);
    EXPECT_LT(x, 7.0f);
    // A script's camera move centres the pose on its point; snapping follows the settings.
    world::CameraView at = flat_pose_at(next, moved, {1.01f, 3.3f, 0});
    EXPECT_EQ(at.position.x, 1.01f);
    EXPECT_EQ(at.position.y, 3.3f);
    EXPECT_EQ(flat_snap(at, next, moved).position.x, 1.0f / 64 * 65);  // whole screen pixels
}

TEST(FlatCameraMode, FreeCameraPansAgainstTheDragAndZoomsAboutThePointer) {
    world::World w = kit_world("2d-side");
    const world::ScriptId p = join(w, "Ann");
    ASSERT_FALSE(write_free_camera(w, p, unbounded(6, 24)));
    std::any kept;
    FlatInput input;
    input.player = p;
    auto frame = [&](FlatInput in) {
        FlatCameraState s = flat_camera_update(w, in, kept, screen);
        EXPECT_TRUE(std::holds_alternative<FlatFree>(s.state));
        return std::get<FlatFree>(s.state);
    };
    // A fresh free view starts at the target, at the settings' zoom, snapped while still.
    FlatFree still = frame(input);
    EXPECT_EQ(still.centre, (std::pair{4.0f, 2.0f}));
    EXPECT_EQ(still.settings.zoom, 12.0f);
    EXPECT_TRUE(still.settings.pixel_snap);
    // 60 px to the right at 60 px per metre: the view moves 1 m left; down moves it up.
    FlatInput drag = input;
    drag.pan_x = 60;
    drag.pan_y = 30;
    FlatFree panned = frame(drag);
    EXPECT_EQ(panned.centre, (std::pair{3.0f, 2.5f}));
    EXPECT_FALSE(panned.settings.pixel_snap);
    // Zooming in twice over at the right edge keeps the level point under the pointer.
    FlatInput zoom = input;
    zoom.zoom_factor = 2;
    zoom.pointer_x = 1280;
    zoom.pointer_y = 360;
    const float under = panned.centre.first + 640.0f / 60;
    FlatFree zoomed = frame(zoom);
    EXPECT_EQ(zoomed.settings.zoom, 6.0f);
    EXPECT_NEAR(zoomed.centre.first + 640.0f / 120, under, 1e-4f);
    EXPECT_NEAR(zoomed.centre.second, 2.5f, 1e-6f);
    // Past the range the zoom stops at its ends; factors of 0, NaN and 1 are no zoom.
    zoom.zoom_factor = 0.01f;
    EXPECT_EQ(frame(zoom).settings.zoom, 24.0f);
    for (float u : {0.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f}) {
        zoom.zoom_factor = u;
        EXPECT_EQ(frame(zoom).settings.zoom, 24.0f) << u;
    }
    // Back to following forgets the free view: the next one starts fresh at the target.
    ASSERT_FALSE(write_free_camera(w, p, FreeCameraValue{}));
    FlatCameraState follow = flat_camera_update(w, input, kept, screen);
    EXPECT_TRUE(std::holds_alternative<FlatFollow>(follow.state));
    ASSERT_FALSE(write_free_camera(w, p, unbounded(6, 24)));
    EXPECT_EQ(frame(input).centre, (std::pair{4.0f, 2.0f}));
    EXPECT_TRUE(flat_camera_has_free(w, p));
}

TEST(FlatCameraMode, ABoundedFreeCameraStartsAtItsBoxCentreAndKeepsInside) {
    world::World w = kit_world("2d-top");
    const world::ScriptId p = join(w, "Ann");
    FreeCameraValue f = unbounded(6, 48);
    f.state = FreeCameraValue::State::bounded;
    f.min = {0, 0, -40};
    f.max = {60, 0, 0};
    ASSERT_FALSE(write_free_camera(w, p, f));
    std::any kept;
    FlatInput input;
    input.player = p;
    FlatCameraState s = flat_camera_update(w, input, kept, screen);
    const FlatFree& free = std::get<FlatFree>(s.state);
    EXPECT_EQ(free.centre, (std::pair{30.0f, 20.0f}));  // from above the vertical is −z
    world::CameraView pose = flat_step(s, screen, 1.0f / 60, false);
    EXPECT_EQ(pose.position.z, -20.0f);
    // A long drag stops at the box's edge: the 21.33 m view's half width from x = 0.
    input.pan_x = 100000;
    FlatCameraState dragged = flat_camera_update(w, input, kept, screen);
    EXPECT_NEAR(std::get<FlatFree>(dragged.state).centre.first, 1280.0f / 720 * 6, 1e-3f);
}

TEST(FlatCameraMode, SpritePpuAndInputBoundsReplaceTheSettings) {
    world::World w = kit_world("2d-side");
    const world::ScriptId p = join(w, "Ann");
    auto kind = world::component_by_name(w.registry, "Sprite");
    ASSERT_TRUE(kind);
    auto fields = world::get_component(w, p, *kind);
    ASSERT_TRUE(fields);
    (*fields)[7] = Value::number(16);  // ppu
    world::set_component(w, p, *kind, *fields);
    std::any kept;
    FlatInput input;
    input.player = p;
    input.bounds = std::make_pair(schema::Vec3{0, 0, 0}, schema::Vec3{5, 5, 0});
    FlatCameraState s = flat_camera_update(w, input, kept, screen);
    const FlatCameraSettings& settings = std::get<FlatFollow>(s.state).settings;
    EXPECT_EQ(settings.ppu, 16.0f);
    EXPECT_TRUE(settings.bounds);
    // 720 px over 12 m is 60 px per metre: snapped to 4 screen pixels per art pixel, 64.
    EXPECT_EQ(flat_pixels_per_metre(settings, 720, true), 64.0f);
    EXPECT_EQ(flat_step(s, screen, 0.0f, true).position.x, 2.5f);  // narrower than the view
}

TEST(FlatCameraMode, ViewOptionsForTheSideAndFromAbove) {
    FlatViewOptions given;
    given.value = 9;
    given.pairs[0][0] = 3;
    FlatViewOptions side = flat_camera_options(given, kit_world("2d-side"));
    EXPECT_TRUE(side.first && side.last && side.next_to_last);
    EXPECT_EQ(side.pairs[1][0], -1.2f);
    EXPECT_EQ(side.pairs[1][1], 1.2f);
    EXPECT_EQ(side.words[0], 0u);
    FlatViewOptions top = flat_camera_options(given, kit_world("2d-top"));
    EXPECT_TRUE(top.first && top.last && !top.next_to_last);
    EXPECT_EQ(top.words[0], 1u);
    EXPECT_EQ(top.words[1], 0u);
    EXPECT_EQ(top.pairs[1][0], 0.0f);
    EXPECT_EQ(top.value, 9u);
    EXPECT_EQ(top.pairs[0][0], 3.0f);
    EXPECT_EQ(&flat_camera_mode(), &flat_camera_mode());
}

schema::ValueList layer(std::string image, double factor, bool repeat) {
    return {Value::string(std::move(image)), Value::number(factor), Value::boolean(repeat)};
}

TEST(BackgroundDraws, LayersFillTheViewHeightByParallaxOnThePixelGrid) {
    world::World w = kit_world("2d-side", "", true);
    ASSERT_TRUE(set_background_native(
        w, {Value::list({Value::list(layer("images/sky.png", 0.5, true)),
                         Value::list(layer("stock:hills/far", 1, false)),
                         Value::list(layer("images/unloaded.png", 0, false))})}));
    const std::map<std::string, BackgroundImage, std::less<>> images{
        {"images/sky.png", {320, 180, 3}}, {"stock:hills/far", {100, 50, 7}}};
    FlatCameraSettings s;
    world::CameraView pose = flat_pose(s, FlatView{1280, 720, {0, 0, 0}, 60}, {10, 3});
    std::vector<BackgroundDraw> draws;
    background_draws(w, pose, {1280, 720}, images, draws);
    ASSERT_EQ(draws.size(), 2u);  // the unloaded image is skipped
    // 4 screen pixels per art pixel: 20 m wide copies from x = -5, two across the 20 m view.
    EXPECT_EQ(draws[0].copies, 2u);
    EXPECT_EQ(draws[0].width, 40.0f);
    EXPECT_EQ(draws[0].height, 11.25f);
    EXPECT_EQ(draws[0].position, (schema::Vec3{15, 3, -190}));
    EXPECT_EQ(draws[0].uv[2], 2.0f);
    EXPECT_EQ(draws[0].order, -32768);
    EXPECT_EQ(draws[0].texture, 3u);
    // 15 screen pixels per art pixel; factor 1 stays at x = 0; its bottom on the view's bottom.
    EXPECT_EQ(draws[1].copies, 1u);
    EXPECT_EQ(draws[1].width, 23.4375f);
    EXPECT_EQ(draws[1].position, (schema::Vec3{0, 3.234375f, -190}));
    EXPECT_EQ(draws[1].order, -32767);
    EXPECT_EQ(draws[1].tint[0], 1.0f);

    // Nothing from above, for a perspective pose or without a screen height.
    std::vector<BackgroundDraw> none;
    world::CameraView perspective = pose;
    perspective.projection = 0;
    background_draws(w, perspective, {1280, 720}, images, none);
    background_draws(w, pose, {1280, 0}, images, none);
    world::World top = kit_world("2d-top", "", true);
    background_draws(top, pose, {1280, 720}, images, none);
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace morva::kit2d
