// Body filters, one-component lookups, value checks and the places clean-up on leave.

#include "morva/morva-world/queries/world_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/characters/body.h"
#include "morva/morva-world/characters/components.h"
#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/queries/part_body.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/tests/character_world.h"
#include "morva/morva-world/tests/core_world.h"

namespace morva::world {
namespace {

using namespace testing;

// Entity id and body handle share one number throughout, so a handle in a case names its entity
// too. The filters read only the body index and the component store, so plain numbers serve as
// handles and no physics body is made.
TEST(WorldOpsSmall, BodyFilters) {
    World w = core_world();
    // Bodies 1 fixed, 2 kinematic, 3 dynamic parts; 4 a character; 5 unindexed.
    const std::uint8_t kinds[] = {0, 1, 2};
    for (ScriptId id = 1; id <= 3; ++id) {
        spawn(w, id);
        index_body(w, id, id);
        // The body field has to equal the indexed handle, because kinematic_part_body compares the
        // two and would refuse body 2 otherwise.
        w.store.insert(*entity_by_id(w, id), PartBody{.body = id, .kind = kinds[id - 1]});
        // Only part 2 has the flag off, so the checks on platform_momentum_of tell a cleared flag
        // (2) from a body without an owner (5).
        w.store.insert(*entity_by_id(w, id), Part{.platform_momentum = id != 2});
    }
    spawn(w, 4);
    index_body(w, 4, 4);
    w.store.insert(*entity_by_id(w, 4), PlayerBody{.body = 4});

    struct Case {
        BodyHandle body;
        bool solid, kinematic, non_character, fixed;
    };
    // A kinematic part such as body 2 counts as fixed in the last column. Handles 5 and 9 have no
    // index entry and fail every filter, even the one that only turns characters away. The own
    // body passed below is 9, which therefore excludes none of bodies 1 to 5.
    const Case cases[] = {{1, true, false, true, true},    {2, true, true, true, true},
                          {3, false, false, true, false},  {4, false, false, false, false},
                          {5, false, false, false, false}, {9, false, false, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(solid_part_body(w, c.body, 9), c.solid) << c.body;
        EXPECT_EQ(kinematic_part_body(w, c.body, 9), c.kinematic) << c.body;
        EXPECT_EQ(non_character_body(w, c.body, 9), c.non_character) << c.body;
        EXPECT_EQ(is_fixed_part_body(w, c.body), c.fixed) << c.body;
    }
    EXPECT_FALSE(solid_part_body(w, 1, 1));     // the own body
    EXPECT_FALSE(solid_part_body(w, 2, 9, 2));  // the second excluded one
    const BodyHandle skip[] = {2};
    // Body 2 would pass by its kind, so the refusal comes from the skip list alone.
    EXPECT_FALSE(fixed_body_except(w, 2, skip));
    EXPECT_TRUE(fixed_body_except(w, 1, skip));
    EXPECT_TRUE(platform_momentum_of(w, 1));
    EXPECT_FALSE(platform_momentum_of(w, 2));
    EXPECT_FALSE(platform_momentum_of(w, 5));

    RaycastHit near{1, {25, 0, 0}, {}, 0};
    w.store.get_mut<Part>(*entity_by_id(w, 1))->size = {6, 8, 0};  // diagonal 10: reach 25
    // The limit is inclusive: a hit exactly 25 m from the reference is accepted, and moving the
    // reference back to x = -0.1 makes it 25.1 m and refuses it.
    EXPECT_EQ(accept_part_hit(w, {0, 0, 0}, near)->second, 1u);
    EXPECT_FALSE(accept_part_hit(w, {-0.1f, 0, 0}, near));
    // Entity 4 wears a PlayerBody and no PartBody, so its hit is refused even at distance 0.
    EXPECT_FALSE(accept_part_hit(w, {0, 0, 0}, RaycastHit{4, {}, {}, 0}));
}

TEST(WorldOpsSmall, Values) {
    EXPECT_EQ(*clamp_setting_number(-1, 30), 0.0f);
    EXPECT_EQ(*clamp_setting_number(45, 30), 30.0f);
    EXPECT_EQ(clamp_setting_number(fnan, 30).error().message(), "expected a number, got NaN");
    EXPECT_EQ(*clamp_fov(10), 20.0f);
    EXPECT_EQ(*clamp_fov(120), 100.0f);
    // The star opens the result, so this checks that a missing value succeeds with an empty
    // optional. The NaN line below checks the result itself, which is a failure.
    EXPECT_FALSE(*clamp_fov(std::nullopt));
    EXPECT_FALSE(clamp_fov(fnan));
    // The word occurs twice here and only the first occurrence is replaced.
    EXPECT_EQ(avatar_path("sprites/hero/sprites.png"), "avatar/hero/sprites.png");
    EXPECT_EQ(avatar_path("images/hero.png"), "images/hero.png");
    EXPECT_EQ(team_spawn_ids({{1, "red"}, {2, "blue"}, {3, "red"}}, "red"),
              (std::vector<ScriptId>{1, 3}));
    auto field = schema::field("count", schema::FieldType::integer(0, 5), Value::integer(0));
    // A number out of range is fitted, 9 becoming 5, while a value of the wrong type fails with
    // the event and field named in front.
    EXPECT_EQ(*coerce_event_arg("Buy", field, Value::integer(9)), Value::integer(5));
    EXPECT_TRUE(coerce_event_arg("Buy", field, Value::string("x"))
                    .error()
                    .message()
                    .starts_with("Buy.count: "));
    ActionDef a = make_action("dash", "Dash", "boot", true, 2, dravo::package::ActionSlot::Off);
    EXPECT_EQ(a.label, "Dash");
    EXPECT_FALSE(a.key);
    World w;
    spawn(w, 1);
    w.store.insert(*entity_by_id(w, 1), LaunchPad{{0, 20, 0}});
    EXPECT_EQ(launch_pad_of(w, 1), (schema::Vec3{0, 20, 0}));
    EXPECT_FALSE(launch_pad_of(w, 2));
}

TEST(WorldOpsSmall, ASpotIsTakenWithinAMetreInsideAHeightBand) {
    // The spot (0, 1, 0) with a drop of 0.5 m: the band runs from −1.5 to 3, both open.
    struct Case {
        Vec3 point;
        bool taken;
    };
    // The limits are tested in pairs, one point just inside and one exactly on it. The metre is
    // open as well: 0.99 m away takes the spot, 1 m leaves it free.
    const Case cases[] = {{{0.99f, 1, 0}, true}, {{1, 1, 0}, false},     {{0, 2.99f, 0}, true},
                          {{0, 3, 0}, false},    {{0, -1.49f, 0}, true}, {{0, -1.5f, 0}, false}};
    for (const Case& c : cases) {
        const Vec3 taken[] = {c.point};
        EXPECT_EQ(spot_taken({0, 1, 0}, 0.5f, taken), c.taken) << c.point.x << " " << c.point.y;
    }
}

TEST(WorldOpsSmall, ARingWalkGoesOnWhereTheLastCallStopped) {
    testing::CharacterWorld w;
    w.part({0, -0.5f, 0}, {40, 1, 40});           // ground the rays see: its top at y = 0
    w.part({3, 1, 0}, {0.4f, 2, 0.4f});           // a post on the spot at 0°
    const std::vector<Vec3> taken = {{0, 1, 3}};  // somebody on the spot at 90°
    // The height is compared exactly because it is copied from the centre, while x and z come from
    // cosine and sine and need a tolerance.
    const auto near = [](std::optional<Vec3> got, float degrees) {
        const float a = degrees * std::numbers::pi_v<float> / 180.0f;
        return got && std::abs(got->x - 3 * std::cos(a)) < 1e-4f && got->y == 1.0f &&
               std::abs(got->z - 3 * std::sin(a)) < 1e-4f;
    };
    RingWalk walk{0, 8, 8.0f, {0, 1, 0}, 3.0f};
    // Eight steps are 45° apart. Step 0 meets the post, so step 1 at 45° is returned and the walk
    // stands at 2. The next call skips step 2, which is taken, and returns step 3 at 135°.
    EXPECT_TRUE(near(ring_spawn_spot(w.world, walk, taken, 0.5f), 45));
    EXPECT_EQ(walk.next, 2);
    EXPECT_TRUE(near(ring_spawn_spot(w.world, walk, taken, 0.5f), 135));
    EXPECT_EQ(walk.next, 4);
    // Step 7 is the last one: returning it moves the walk to its end at 8, so the call after it
    // finds nothing.
    walk.next = 7;
    EXPECT_TRUE(near(ring_spawn_spot(w.world, walk, taken, 0.5f), 315));
    EXPECT_FALSE(ring_spawn_spot(w.world, walk, taken, 0.5f));  // the walk has ended

    // Ground farther below than drop + 2 is none.
    RingWalk high{0, 8, 8.0f, {0, 3.5f, 0}, 2.0f};
    // The ray is 1 + 2 = 3 m long and the ground lies 3.5 m down, so all eight steps fail and the
    // walk is used up.
    EXPECT_FALSE(ring_spawn_spot(w.world, high, {}, 1.0f));
    EXPECT_EQ(high.next, 8);
    // The walk has to be built anew because the failed call spent it. With a drop of 1.6 the ray
    // is 3.6 m long and reaches the ground.
    high = RingWalk{0, 8, 8.0f, {0, 3.5f, 0}, 2.0f};
    EXPECT_TRUE(ring_spawn_spot(w.world, high, {}, 1.6f));
}

TEST(WorldOpsSmall, AVehiclePathIsTestedInEvenStepsUpToItsFraction) {
    const Pose from{{0, 0, 0}, Quat{}};
    const Pose to{{10, 0, 0}, rotation::heading_rotation(1.5f)};
    struct Case {
        const char* name;
        float fraction, step;
        int fails_at;  // the test that fails, from 1; 0 for none
        std::vector<float> xs;
        bool clear;
    };
    // The way is 10 m along x. The number of poses is rounded up and they are spread evenly: a
    // step of 4 gives 10 / 4 = 2.5, so 3 poses 3.33 m apart. The starting pose is not among them,
    // and a step of 0 tests the end alone.
    const std::vector<Case> cases = {
        {"half the way in steps of 1 m", 0.5f, 1.0f, 0, {1, 2, 3, 4, 5}, true},
        {"the first failure ends it", 0.5f, 1.0f, 3, {1, 2, 3}, false},
        {"a step longer than the way", 1.0f, 40.0f, 0, {10}, true},
        {"no step at all", 0.3f, 0.0f, 0, {3}, true},
        {"a partial last step", 1.0f, 4.0f, 0, {10.0f / 3, 20.0f / 3, 10}, true},
    };
    for (const Case& c : cases) {
        std::vector<Pose> tested;
        const bool clear = vehicle_path_clear(from, to, c.fraction, c.step, [&](const Pose& at) {
            // The pose is recorded before it is judged, so the failing one is in the list too. The
            // count starts at 1, so a case with 0 has no failure.
            tested.push_back(at);
            return static_cast<int>(tested.size()) != c.fails_at;
        });
        EXPECT_EQ(clear, c.clear) << c.name;
        // This must stop the test on a mismatch, since the loop below indexes both lists by the
        // same number.
        ASSERT_EQ(tested.size(), c.xs.size()) << c.name;
        for (std::size_t i = 0; i < tested.size(); ++i) {
            EXPECT_NEAR(tested[i].position.x, c.xs[i], 1e-5f) << c.name << " " << i;
        }
        if (c.clear) {
            // Exact equality holds because the last pose is built from the fraction itself and not
            // from a rounded k / n share.
            EXPECT_EQ(tested.back().rotation,
                      rotation::rotation_slerp(from.rotation, to.rotation, c.fraction))
                << c.name;
        }
    }
}

TEST(WorldOpsSmall, LeavingOwnerTakesItsPlaceWithIt) {
    World w = core_world();
    auto host = *join_player_entity(w, "Host");
    auto guest = *join_player_entity(w, "Guest");
    // The guest's own entity is in the host's place, yet it must survive, because entities of
    // players are spared.
    set_phase(w, guest.second, "base", host.first, 0);  // a visitor stays
    std::vector<ScriptId> pieces, others;
    for (int i = 0; i < 12; ++i) {
        ScriptId id = *allocate_script_id(w);
        spawn_with_id(w, id);
        set_phase(w, id, "base", host.first, 0);
        pieces.push_back(id);
    }
    ScriptId theirs = *allocate_script_id(w);
    spawn_with_id(w, theirs);
    // This entity lies in a place of the same name that belongs to the guest, so the owner's key
    // decides and not the name.
    set_phase(w, theirs, "base", guest.first, 1);
    destroy_owned_place_entities(w, host.second);
    for (ScriptId id : pieces) EXPECT_FALSE(entity_exists(w, id));
    EXPECT_TRUE(entity_exists(w, theirs));
    EXPECT_TRUE(entity_exists(w, guest.second));
    // The id belongs to an entity that is no player, so the call returns before it looks at the
    // phases.
    destroy_owned_place_entities(w, theirs);  // no player: nothing
    EXPECT_TRUE(entity_exists(w, theirs));
}

}  // namespace
}  // namespace morva::world
