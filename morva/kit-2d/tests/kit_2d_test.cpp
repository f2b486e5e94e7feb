/*
 * Drives the 2d kit's natives, block systems and camera maths, then reads the outcome back from
 * components, physics bodies or returned poses. A native's result has two layers: the outer one
 * holds an error text or success, the inner one a value or nothing. Tests that use a world mostly
 * change it step by step, so later assertions rest on the state that earlier calls left. Where
 * bases matter, the phase is set first and the block systems are then run by hand. Refusal tables
 * pair arguments with the exact error text, so rewording a message breaks them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morva/kit-2d/background.h"
#include "morva/kit-2d/flat_camera.h"
#include "morva/kit-2d/free_camera.h"
#include "morva/kit-2d/tests/kit_world.h"
#include "morva/morva-blocks/core_blocks.h"
#include "morva/morva-blocks/blocks/player_controller/player_controller_block.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/scene/parts_builder.h"
#include "morva/morva-world/world.h"
#include "morva/morva-world/queries/part_body.h"

namespace morva::kit2d {
namespace {

using schema::Value;
using schema::ValueList;
using testing::join;
using testing::kit_world;

// Takes floats, so the case past the float range has to build its corner with numbers() instead.
Value corner(float x, float y, float z) {
    return Value::list({Value::number(x), Value::number(y), Value::number(z)});
}
// Keeps doubles unnarrowed, so 1e300 reaches the native as given, and allows any length, so a
// range with one end can be built.
Value numbers(std::initializer_list<double> n) {
    ValueList out;
    for (double d : n) out.push_back(Value::number(d));
    return Value::list(std::move(out));
}

// All calls act on one player, so each step starts from the camera the step before left.
TEST(FreeCamera, ScriptsGiveAndTakeIt) {
    world::World w = kit_world("2d-side");
    const world::ScriptId p = join(w, "Ann");
    // Takes its arguments by value, so the const refusal table below can be passed again and again
    // without being emptied.
    auto set = [&](ValueList args) { return set_camera_mode_native(w, std::move(args)); };

    // No corners and no zoom: the range comes from the default zoom of 12, giving 12 × 0.5 = 6 and
    // 12 × 4 = 48, both within 2..200.
    auto free = set({Value::entity(p), Value::string("free")});
    ASSERT_TRUE(free) << free.error();
    FreeCameraValue got = read_free_camera(w, p);
    EXPECT_EQ(got.state, FreeCameraValue::State::unbounded);
    EXPECT_EQ(got.zoom_min, 6.0f);
    EXPECT_EQ(got.zoom_max, 48.0f);
    EXPECT_FALSE(got.automatic);
    EXPECT_TRUE(has_free_camera(w, p));

    // Replaces the unbounded camera without a "follow" in between. A range whose two ends are
    // equal is valid and fixes the zoom at 6.
    ASSERT_TRUE(set({Value::entity(p), Value::string("free"), corner(0, 0, 0), corner(10, 5, 0),
                     numbers({6, 6})}));
    got = read_free_camera(w, p);
    EXPECT_EQ(got.state, FreeCameraValue::State::bounded);
    EXPECT_EQ(got.max, (schema::Vec3{10, 5, 0}));

    ASSERT_TRUE(set({Value::entity(p), Value::string("follow")}));
    EXPECT_FALSE(has_free_camera(w, p));
    // Follow without a free camera changes nothing; other modes are left to the core.
    ASSERT_TRUE(set({Value::entity(p), Value::string("follow")}));
    // Success with an empty inner value means the mode wasn't handled, which differs from a
    // refusal: error() would be set for that.
    auto other = set({Value::entity(p), Value::string("top_down")});
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->has_value());

    struct Case {
        const char* what;
        ValueList args;
        std::string error;
    };
    // Empty lists fill the corner places where the zoom is under test, because the zoom range is
    // read by its position after them. In "min above max" just x is out of order (5 over 4), which
    // shows that one axis is enough to refuse.
    const Case refusals[] = {
        {"no player", {Value::integer(1), Value::string("free")}, "expected a player"},
        {"one zoom end",
         {Value::entity(p), Value::string("free"), Value::list({}), Value::list({}), numbers({6})},
         "zoom must be {min, max} metres with 0 < min <= max <= 200"},
        {"zoom from 0",
         {Value::entity(p), Value::string("free"), Value::list({}), Value::list({}),
          numbers({0, 10})},
         "zoom must be {min, max} metres with 0 < min <= max <= 200"},
        {"zoom to 201",
         {Value::entity(p), Value::string("free"), Value::list({}), Value::list({}),
          numbers({10, 201})},
         "zoom must be {min, max} metres with 0 < min <= max <= 200"},
        {"one corner",
         {Value::entity(p), Value::string("free"), corner(0, 0, 0)},
         "bounds must be two Vector3 corners"},
        {"min above max",
         {Value::entity(p), Value::string("free"), corner(5, 0, 0), corner(4, 9, 9)},
         "bounds: min must not be above max on any axis"},
        {"a text corner",
         {Value::entity(p), Value::string("free"), Value::list({Value::string("x")}),
          corner(1, 1, 1)},
         "bounds must be numbers"},
        {"a corner past the float range",
         {Value::entity(p), Value::string("free"), corner(0, 0, 0), numbers({1e300, 1, 1})},
         "bounds must be numbers"},
        {"a zoom past the float range",
         {Value::entity(p), Value::string("free"), Value::list({}), Value::list({}),
          numbers({1, 1e300})},
         "zoom must be numbers"},
    };
    // The error text is compared whole, so a case can't pass by being refused for a different
    // reason.
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.what);
        auto refused = set(c.args);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), c.error);
    }
    // Equal corners are accepted.
    EXPECT_TRUE(set({Value::entity(p), Value::string("free"), corner(1, 1, 1), corner(1, 1, 1)}));
    // Without the block the kind is missing.
    world::World plain = kit_world("3d");
    // Joining works in a 3d world too, so the error below comes from the absent component kind and
    // not from a bad player.
    const world::ScriptId q = join(plain, "Bo");
    // The write reports failure through its returned text; an empty optional would mean it went
    // through and would fail this comparison.
    EXPECT_EQ(write_free_camera(plain, q, {FreeCameraValue::State::unbounded}),
              "the free_camera block isn't loaded");
}

// Follows one automatic camera through its own base, another player's base and the lobby, beside a
// script's camera that has to survive until its player enters a base.
TEST(FreeCamera, BasesGiveTheirBoxAndTakeOnlyTheirOwn) {
    world::World w = kit_world("2d-side", "[blocks.free_camera]\nversion = \"1\"\n"
                                          "[blocks.free_camera.settings]\nbases = true\n");
    const world::ScriptId ann = join(w, "Ann");
    const world::ScriptId bo = join(w, "Bo");
    // Bases and phases name a player by this key, while the camera calls take the entity id, so
    // the two can't be swapped.
    auto key_of = [&](world::ScriptId id) { return world::is_player(w, id).second; };
    // The boxes don't overlap (x 0 to 20 for Ann, 30 to 50 for Bo), so one corner is enough to
    // tell whose box a camera got.
    world::set_world_bases(w, world::Bases{"home", {{key_of(ann), 0, {0, 0, 0}, {20, 10, 0}},
                                                   {key_of(bo), 1, {30, 0, 0}, {50, 10, 0}}}});
    // A base is named by its owner's key and its number, 0 for Ann's and 1 for Bo's, matching the
    // list above.
    world::set_phase(w, ann, "home", key_of(ann), 0);
    // The phase has to be set before this run, since the system works from where the players stand
    // when it is called.
    world::run_block_systems(w, 0);
    FreeCameraValue in_base = read_free_camera(w, ann);
    EXPECT_EQ(in_base.state, FreeCameraValue::State::bounded);
    EXPECT_TRUE(in_base.automatic);
    EXPECT_EQ(in_base.max, (schema::Vec3{20, 10, 0}));
    // Bo has a base in the list but no phase in it, and owning one isn't enough to get a camera.
    EXPECT_FALSE(has_free_camera(w, bo));

    // Ann visits Bo's base, having zoomed her own: the new box, her zoom range.
    FreeCameraValue zoomed = in_base;
    // The copy keeps `automatic` true, so the system still treats the camera as its own after this
    // write. The range 3..30 differs from the default 6..48, so a reset would show.
    zoomed.zoom_min = 3;
    zoomed.zoom_max = 30;
    ASSERT_FALSE(write_free_camera(w, ann, zoomed));
    world::set_phase(w, ann, "home", key_of(bo), 1);
    world::run_block_systems(w, 0);
    // The two 30s have different sources: this one is the left edge of Bo's box, the next is the
    // zoom end Ann wrote.
    EXPECT_EQ(read_free_camera(w, ann).min, (schema::Vec3{30, 0, 0}));
    EXPECT_EQ(read_free_camera(w, ann).zoom_max, 30.0f);

    // In the lobby the automatic one goes; a script's stays.
    ASSERT_TRUE(set_camera_mode_native(w, {Value::entity(bo), Value::string("free")}));
    // No owner key means Ann is in the "home" phase but in no base.
    world::set_phase(w, ann, "home", std::nullopt, 0);
    world::run_block_systems(w, 0);
    EXPECT_FALSE(has_free_camera(w, ann));
    // Bo is outside a base as well; his camera stays because a script gave it, which leaves
    // `automatic` false.
    EXPECT_TRUE(has_free_camera(w, bo));
    // Entering a base replaces a script's free camera with the base's.
    world::set_phase(w, bo, "home", key_of(bo), 1);
    world::run_block_systems(w, 0);
    // The flag proves the replacement, since the camera Bo held before had it false.
    EXPECT_TRUE(read_free_camera(w, bo).automatic);
}

// Ann stands in her own base as in the test above, but the manifest doesn't set `bases`. The
// component kind exists in this world, so the false below means no camera was given.
TEST(FreeCamera, WithoutBasesTheSystemDoesNothing) {
    world::World w = kit_world("2d-side");
    const world::ScriptId ann = join(w, "Ann");
    auto key = world::is_player(w, ann).second;
    world::set_world_bases(w, world::Bases{"home", {{key, 0, {0, 0, 0}, {20, 10, 0}}}});
    world::set_phase(w, ann, "home", key, 0);
    world::run_block_systems(w, 0);
    EXPECT_FALSE(has_free_camera(w, ann));
}

// The native reads a layer by position: image, parallax factor, repeat.
ValueList layer(std::string image, double factor, bool repeat) {
    return {Value::string(std::move(image)), Value::number(factor), Value::boolean(repeat)};
}

TEST(Background, LayersAreCheckedAndKeptWhole) {
    world::World w = kit_world("2d-side", "", true);
    // The native takes a single argument, a list of layers that are themselves lists, hence the
    // double wrapping.
    auto set = [&](std::vector<ValueList> layers) {
        ValueList items;
        for (auto& l : layers) items.push_back(Value::list(std::move(l)));
        return set_background_native(w, {Value::list(std::move(items))});
    };
    // The factors 0 and 2 are the two ends of the accepted range, and the images cover both
    // accepted forms, a path and a stock reference.
    ASSERT_TRUE(set({layer("images/sky.png", 0, true), layer("stock:hills/far", 2, false)}));
    EXPECT_EQ(background_images(w), (std::vector<std::string>{"images/sky.png", "stock:hills/far"}));

    struct Case {
        const char* what;
        std::vector<ValueList> layers;
        std::string error;
    };
    // The nine layers are each valid, so the count alone is refused. Layer numbers in the messages
    // start at 1, and the offending value is quoted back.
    const Case refusals[] = {
        {"nine", std::vector<ValueList>(9, layer("images/a.png", 0, false)), "at most 8 layers, got 9"},
        {"a bad third image",
         {layer("images/a.png", 0, false), layer("images/b.png", 0, false), layer("a.png", 0, false)},
         "layer 3: \"a.png\" isn't an image path (images/...png) or a stock reference "
         "(stock:<set>/<name>)"},
        {"factor -0.1", {layer("images/a.png", -0.1, false)},
         "layer 1: factor must be from 0 to 2, got -0.1"},
        {"factor 2.5", {layer("images/a.png", 2.5, false)},
         "layer 1: factor must be from 0 to 2, got 2.5"},
        {"not a layer", {{Value::string("images/a.png")}}, "layer 1 isn't an image layer"},
    };
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.what);
        auto refused = set(c.layers);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(), c.error);
        // The earlier background stays.
        EXPECT_EQ(background_layers(w).size(), 2u);
    }
    // Eight is the largest count accepted, next to the nine refused above.
    EXPECT_TRUE(set(std::vector<ValueList>(8, layer("images/a.png", 1, false))));
    // An empty list is a valid background and clears the eight layers just set.
    ASSERT_TRUE(set({}));
    EXPECT_TRUE(background_layers(w).empty());
    EXPECT_EQ(set_background_native(w, {Value::integer(3)}).error(), "expected a list of layers");
}

TEST(Kit2d, HooksComeThroughTheKitBinding) {
    world::World side = kit_world("2d-side");
    ASSERT_TRUE(world::has_kit(side, "2d"));
    // The assertion above guarantees an entry, so front() is valid; its second half holds the
    // hooks.
    const auto& hooks = side.kits.front().second;
    EXPECT_TRUE(hooks.player_sprite);
    EXPECT_TRUE(hooks.part_body_hook);
    EXPECT_TRUE(hooks.tap_hook);
    // A 3d game gets none of the kit.
    world::World deep = kit_world("3d");
    EXPECT_FALSE(world::has_kit(deep, "2d"));
    EXPECT_EQ(world::block_entry(deep, "free_camera"), nullptr);
}

// A dynamic crate pushed across the side view's depth keeps to the plane and stays upright; a
// kinematic platform is not locked.
TEST(Kit2d, DynamicPartsKeepToThePlaneOfASideView) {
    world::World w = kit_world("2d-side");
    // Builds a part the way a scene does: the components go in first, then build_parts creates the
    // body and the kit's hook hears of it. The lambda refers to `w` itself, so it follows whatever
    // world `w` holds when called.
    auto make = [&](world::ScriptId id, std::uint16_t body) {
        EXPECT_TRUE(world::spawn_with_id(w, id));
        const ecs::Entity e = *world::entity_by_id(w, id);
        world::Part part;
        part.body = body;
        w.store.insert(e, part);
        w.store.insert(e, world::Transform{{0, 5, 0}, {}});
        world::scene::build_parts(w, id);
        return w.store.get<world::PartBody>(e)->body;
    };
    const auto crate = make(1, 2);
    // Depth speed is given both by setting (3) and by adding (2), so neither way may push the body
    // off the plane.
    w.physics->set_body_velocity(crate, {1, 0, 3});
    w.physics->add_body_velocity(crate, {0, 0, 2});
    for (int i = 0; i < 30; ++i) w.physics->step_physics(1.0f / 30);
    const schema::Vec3 at = w.physics->body_position(crate);
    // Exact equality is meant: the lock leaves no drift in depth, not merely a small one. Along x
    // the crate moves freely, about 1 m in the 30 steps that make one second.
    EXPECT_EQ(at.z, 0.0f);
    EXPECT_GT(at.x, 0.5f);
    const schema::Quat turn = w.physics->body_rotation(crate);
    // Turning about x or y would tip the crate out of the plane, so both parts must stay exactly
    // 0; turning about z isn't checked.
    EXPECT_EQ(turn.x, 0.0f);
    EXPECT_EQ(turn.y, 0.0f);
    (void)make(2, 1);

    world::World deep = kit_world("3d");
    // Puts the 3d world into `w`, so that make() and the physics calls below act on it.
    std::swap(w, deep);
    const auto free_crate = make(3, 2);
    w.physics->set_body_velocity(free_crate, {0, 0, 3});
    // Ten steps at 3 m/s carry an unlocked crate about 1 m in depth, which shows that the zero
    // above comes from the side view's lock.
    for (int i = 0; i < 10; ++i) w.physics->step_physics(1.0f / 30);
    EXPECT_GT(w.physics->body_position(free_crate).z, 0.5f);
}

}  // namespace
}  // namespace morva::kit2d

namespace morva::kit2d {
namespace {

TEST(FlatCamera, PixelsPerMetreBoundsAndFollowing) {
    FlatCameraSettings s;
    // The default view is 12 m high, so 720 px / 12 m = 60. At 32 art pixels per metre that is
    // 1.875 screen pixels each, which snaps to 2 and gives 64 below.
    EXPECT_EQ(flat_pixels_per_metre(s, 720, false), 60.0f);
    EXPECT_EQ(flat_pixels_per_metre(s, 720, true), 64.0f);  // two screen pixels per art pixel
    const FlatView view{1280, 720, {0, 0, 0}, 60};
    // The pose uses the snapped scale: 720 / 64 = 11.25 m of height, half of which is 5.625, not
    // the 6 that 12 m would give.
    EXPECT_FLOAT_EQ(flat_pose(s, view, {0, 0}).ortho_half_height, 5.625f);

    // A level 10 m wide is narrower than the 20 m view: centred whatever the player does.
    s.bounds = std::make_pair(schema::Vec3{0, 0, 0}, schema::Vec3{10, 100, 0});
    // The box's middle wins over the target at 40: (0 + 10) / 2 = 5.
    EXPECT_EQ(clamp_to_bounds(s, {40, 50}, 1280, 720).first, 5.0f);
    // Vertically the 100 m level follows until the edge.
    EXPECT_EQ(clamp_to_bounds(s, {40, 50}, 1280, 720).second, 50.0f);
    // Centred on 1, the view would reach 5.625 m down to -4.625, so the centre is held at 5.625,
    // where the view's bottom touches the box's.
    EXPECT_FLOAT_EQ(clamp_to_bounds(s, {40, 1}, 1280, 720).second, 5.625f);

    // Rigid following keeps the player at the deadzone's edge; a 50 m teleport jumps.
    FlatCameraSettings rigid;
    rigid.follow_smoothing = 0;
    // Starts without a centre; the first call sets it, and the later ones move on from it, so
    // their order matters.
    FlatFollow follow{rigid, std::nullopt};
    (void)flat_follow_pose(follow, view, 1.0f / 60, true);
    FlatView moved = view;
    moved.target = {3, 0, 0};
    // The deadzone reaches 1 m from the centre, so a target at 3 pulls the centre to 3 - 1 = 2.
    EXPECT_FLOAT_EQ(flat_follow_pose(follow, moved, 1.0f / 60, false).position.x, 2.0f);
    moved.target = {60, 0, 0};
    // Ordinary rigid following would stop at 60 - 1 = 59; exactly 60 shows that a jump lands on
    // the target itself.
    EXPECT_FLOAT_EQ(flat_follow_pose(follow, moved, 1.0f / 60, false).position.x, 60.0f);
    // From above the vertical is −z and the camera looks straight down.
    FlatCameraSettings top;
    top.top = true;
    // The centre (1, 4) is in the view's own axes, so its second number, 4, comes out as z = -4.
    const auto down = flat_pose(top, FlatView{100, 100, {0, 2, 0}, 60}, {1, 4});
    EXPECT_EQ(down.position.z, -4.0f);
    EXPECT_EQ(down.position.y, 102.0f);
}

TEST(FlatCamera, ScreenToWorldReadsTheDrawnCamera) {
    world::World w = testing::kit_world("2d-side", "", true);
    // Stands in for a client's own player; no entity has to join, as the native just compares the
    // id it is given.
    w.local_player = 5;
    auto ask = [&](schema::ValueList args) { return screen_to_world_native(w, std::move(args)); };
    using schema::Value;
    // Both the player and x are wrong here, and the message shows that the coordinates are checked
    // first.
    EXPECT_EQ(ask({Value::integer(1), Value::string("x"), Value::integer(0)}).error(),
              "x and y must be numbers");
    EXPECT_EQ(ask({Value::integer(1), Value::integer(0), Value::integer(0)}).error(),
              "expected a player");
    // Before the first frame: false (the front makes it nil).
    EXPECT_TRUE(schema::values_equal(**ask({Value::entity(5), Value::integer(0), Value::integer(0)}),
                                     Value::boolean(false)));
    FlatCameraSettings s;
    // Sets by hand the camera that a drawn frame would leave, centred on (10, 3) in a 200 by 100
    // viewport.
    w.camera.pointer = world::DrawnCamera{flat_pose(s, FlatView{200, 100, {0, 0, 0}, 60}, {10, 3}),
                                          world::Viewport{200, 100}};
    // Pixel (100, 50) is the viewport's middle, so the point under it has to be the camera's
    // centre.
    auto centre = ask({Value::entity(5), Value::integer(100), Value::integer(50)});
    ASSERT_TRUE(centre);
    const schema::Vec3* p = (*centre)->as_vec3();
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->x, 10.0f, 1e-4f);
    EXPECT_NEAR(p->y, 3.0f, 1e-4f);
    // Depth is compared exactly because the point lies on the play plane, while x and y carry
    // rounding from the projection.
    EXPECT_EQ(p->z, 0.0f);
    // A pixel past the 32-bit range has no point under it.
    EXPECT_TRUE(schema::values_equal(
        **ask({Value::entity(5), Value::number(1e300), Value::integer(0)}), Value::boolean(false)));
    // Another player gets false.
    EXPECT_TRUE(schema::values_equal(**ask({Value::entity(6), Value::integer(0), Value::integer(0)}),
                                     Value::boolean(false)));
    // Along x, z stays 5 and never reaches the plane z = 0, so there is no point to return.
    EXPECT_FALSE(screen_to_plane(false, {0, 0, 5}, {1, 0, 0}));
}

}  // namespace
}  // namespace morva::kit2d

namespace morva::kit2d {
namespace {

// The kit's settings keep their places in their blocks' declarations, the order the catalog
// lists them in (the kit reads them through the blocks' typed settings, not by place).
TEST(Kit2d, SettingsKeepTheirPlacesInTheDeclarations) {
    // Holds the whole descriptor by value, so each row can be checked on its own.
    struct Case {
        blocks::BlockDescriptor block;
        std::size_t at;
        const char* name;
    };
    // Places count from 0. A setting inserted ahead of "flat_view" would move it from 15 to 16 and
    // fail its row along with those after it in that block.
    const Case cases[] = {
        {blocks::declare_camera_block(), 15, "flat_view"},
        {blocks::declare_camera_block(), 16, "zoom"},
        {blocks::declare_camera_block(), 17, "deadzone"},
        {blocks::declare_camera_block(), 18, "follow_smoothing"},
        {blocks::declare_camera_block(), 19, "bounds"},
        {blocks::declare_camera_block(), 20, "pixel_snap"},
        {blocks::declare_player_controller_block(), 14, "coyote_time"},
        {blocks::declare_player_controller_block(), 15, "jump_buffer"},
        {blocks::declare_player_controller_block(), 16, "variable_jump"},
        {blocks::declare_player_controller_block(), 17, "ground_accel"},
        {blocks::declare_player_controller_block(), 18, "air_accel"},
        {blocks::declare_player_controller_block(), 19, "top_down_dirs"},
        {blocks::declare_avatar_block(), 0, "mode"},
        {blocks::declare_avatar_block(), 1, "character"},
        {blocks::declare_avatar_block(), 2, "character_frame"},
        {blocks::declare_avatar_block(), 3, "character_animations"},
        {blocks::declare_avatar_block(), 4, "character_ppu"},
        {blocks::declare_avatar_block(), 5, "character_pivot"},
    };
    for (const Case& c : cases) {
        // Stops the test when a declaration is too short, before the next line would index past
        // its end.
        ASSERT_LT(c.at, c.block.settings.size()) << c.block.name;
        EXPECT_EQ(c.block.settings[c.at].name, c.name) << c.block.name << " setting " << c.at;
    }
}

}  // namespace
}  // namespace morva::kit2d
