// The camera block's settings: its table reads what the world's camera reader and the 2d kit's
// flat camera reader read by position before, and a world's camera and flat camera take them
// from the block's context.

#include "morva/morva-blocks/blocks/camera/camera_settings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "morva/kit-2d/flat_camera.h"
#include "morva/morva-blocks/live/tests/catalog_world.h"
#include "morva/morva-blocks/live/tests/settings_agreement.h"
#include "morva/morva-world/blocks/block_context.h"
#include "morva/morva-world/camera/camera.h"

namespace morva::blocks {
namespace {

// The former readers, by position: the world's (floats taken as they came, NaN included) and
// the flat camera's (numbers as floats or integers). What the world still does when it turns
// the settings into its camera's (the mode held to its seven, a position of finite numbers,
// a dead zone of one or two numbers, bounds of two corners) is no part of the reading.
CameraBlockSettings former_camera_settings(std::span<const Value> s) {
    CameraBlockSettings c;
    auto value = [&](std::size_t at) { return at < s.size() ? &s[at] : nullptr; };
    auto world_float = [&](std::size_t at, float fallback) {
        const Value* v = value(at);
        return v && v->as_float() ? static_cast<float>(*v->as_float()) : fallback;
    };
    auto flat_number = [&](std::size_t at, float fallback) {
        const Value* v = value(at);
        if (v && v->as_float()) return static_cast<float>(*v->as_float());
        if (v && v->as_int()) return static_cast<float>(*v->as_int());
        return fallback;
    };
    auto flag = [&](std::size_t at, bool fallback) {
        const Value* v = value(at);
        return v && v->as_bool() ? *v->as_bool() : fallback;
    };
    auto index = [&](std::size_t at) -> std::uint16_t {
        const Value* v = value(at);
        return v && v->as_enum() ? v->as_enum()->index : 0;
    };
    c.distance = world_float(0, 4);
    c.collision = flag(1, true);
    c.mode = index(2);
    c.min_distance = world_float(3, 1);
    c.max_distance = world_float(4, 10);
    c.smoothing = world_float(5, 0.06f);
    c.fov = world_float(6, 70);
    c.aim_fov = world_float(7, 45);
    c.shoulder = world_float(8, 0.6f);
    c.view_distance = world_float(9, 16);
    c.angle = world_float(10, 60);
    c.yaw = world_float(11, 0);
    c.position =
        value(12) && value(12)->as_vec3() ? *value(12)->as_vec3() : schema::Vec3{0, 12, 12};
    c.shake = flag(13, true);
    c.draw_distance = 500;  // read by neither
    c.flat_view = index(15);
    c.zoom = flat_number(16, 12);
    c.deadzone = {2, 1.5f};
    if (const Value* v = value(17); v && v->as_list()) {
        c.deadzone.clear();
        for (const Value& item : *v->as_list()) {
            if (item.as_float()) c.deadzone.push_back(static_cast<float>(*item.as_float()));
            if (item.as_int()) c.deadzone.push_back(static_cast<float>(*item.as_int()));
        }
    }
    c.follow_smoothing = flat_number(18, 0.08f);
    if (const Value* v = value(19); v && v->as_list()) {
        for (const Value& item : *v->as_list()) {
            if (item.as_vec3()) c.bounds.push_back(*item.as_vec3());
        }
    }
    c.pixel_snap = flag(20, true);
    return c;
}

// The readers agree but for the numbers: the table holds each to its declared range and takes
// no NaN (the world's reader took both as they came), the flat camera's zoom and lag no
// longer take an integer (the world's settings hold numbers as numbers), and the draw
// distance, which neither read, is read.
TEST(CameraSettingsRead, TheTableReadsAsTheFormerReadersSaveTheDeclaredRanges) {
    testing::expect_readers_agree(
        camera_settings_table(), former_camera_settings,
        {"distance", "min_distance", "max_distance", "smoothing", "fov", "aim_fov", "shoulder",
         "view_distance", "angle", "yaw", "draw_distance", "zoom", "follow_smoothing"});
}

TEST(MadeSettings, Camera) { EXPECT_EQ(CameraBlockSettings{}, camera_settings_table().defaults()); }

// A world's camera and flat camera read the block's settings from its context, found anew when
// the settings change.
TEST(CameraSettingsRead, TheWorldsCamerasReadTheContext) {
    world::World w = testing::catalog_world({});
    BlockConfig* camera = nullptr;
    for (BlockConfig& config : w.blocks) {
        if (config.descriptor.name == "camera") camera = &config;
    }
    ASSERT_NE(camera, nullptr);
    const auto at = [&](std::string_view name) { return *camera_settings_table().position(name); };
    camera->settings[at("fov")] = Value::number(80);
    camera->settings[at("mode")] = Value::enumeration(2);
    camera->settings[at("zoom")] = Value::number(30);
    camera->settings[at("deadzone")] = Value::list({Value::number(4)});
    camera->settings[at("bounds")] = Value::list({Value::vec3(0, 0, 0), Value::vec3(10, 5, 0)});
    EXPECT_EQ(world::camera_settings(w).fov, 70.0f);  // read once, when the world was made
    ASSERT_TRUE(world::resolve_block_contexts(w));
    const world::CameraSettings c = world::camera_settings(w);
    EXPECT_EQ(c.fov, 80.0f);
    EXPECT_EQ(c.mode, world::CameraModeSetting::shoulder);
    const kit2d::FlatCameraSettings flat = kit2d::flat_camera_settings(w);
    EXPECT_EQ(flat.zoom, 30.0f);
    EXPECT_EQ(flat.deadzone_width, 4.0f);
    EXPECT_EQ(flat.deadzone_height, 4.0f);
    ASSERT_TRUE(flat.bounds);
    EXPECT_EQ(flat.bounds->second, (schema::Vec3{10, 5, 0}));
}

}  // namespace
}  // namespace morva::blocks
