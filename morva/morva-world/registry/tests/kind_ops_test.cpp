// Every engine kind's operations against one table of set → get cases: empty input gives the
// fallbacks, limits clamp, non-finite numbers are refused, values round-trip.

#include <gtest/gtest.h>

#include <cstring>
#include <numbers>
#include <set>
#include <string>

#include "morva/morva-rotation/rotation.h"
#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/registry/engine_kinds.h"
#include "morva/morva-world/registry/engine_values.h"
#include "morva/morva-world/tests/world_fixture.h"

namespace morva::world {
namespace {

using namespace testing;

// Expected value of a column kind with no rows: one empty list per field. When columns differ in
// length, the kinds in the table do not agree: Pushes cuts to the shorter column, 3 and 2 giving 2
// rows, while Lingering keeps the 2 rows of its first column and fills the gaps with fallbacks.
ValueList empty_lists(int n) {
    ValueList out;
    for (int i = 0; i < n; ++i) out.push_back(L({}));
    return out;
}

// Taken from the engine's own default, so the table follows when that colour changes.
Value default_color() {
    Rgb c = default_part_color();
    return C(c.r, c.g, c.b);
}

// One write and the full list that must be read back. The expected list has every field of the
// kind even when the input is shorter, longer or of other variants, because set fills, ignores or
// replaces as needed.
struct SetCase {
    const char* name;
    std::string_view kind;
    ValueList input;
    ValueList expected;
};

// Vectors over their limit are scaled and keep their direction: LaunchPad (300, 400, 0) has length
// 500, so the cap of 100 gives (60, 80, 0). The fifth MoveModifier field first loses its vertical
// part, so (30, 5, 40) has length 50 and the cap of 30 gives (18, 0, 24). Lists are normalised
// too: the Motion list drops the integer, the out-of-range 8 and the repeated 7, and comes back
// sorted as 0, 7.
std::vector<SetCase> set_cases() {
    // These fields read back in single precision, so expected numbers without an exact binary form
    // are written as floats: MoveModifier takes 0.1 and gives back 0.1f. Values such as 0.5 and
    // 1.5 are exact and need no such care.
    const float f24 = 2.4f, f09 = 0.9f;
    return {
        // Empty input: every field takes its fallback.
        {"transform empty", "Transform", {}, {V(0, 0, 0), F(0), R(0, 0, 0, 1)}},
        {"part empty",
         "Part",
         {},
         {E(0), V(1, 1, 1), default_color(), E(0), B(true), B(true), B(true)}},
        {"spawn empty", "SpawnPoint", {}, {S("")}},
        {"effects empty", "MoveEffects", {}, empty_lists(16)},
        {"player empty", "Player", {}, {S(""), B(false), F(1), F(0.5)}},
        {"speed empty", "SpeedScale", {}, {F(1)}},
        {"mode empty", "PlayerMode", {}, {E(0), B(false)}},
        {"placements empty", "Placements", {}, {I(0)}},
        {"motion empty",
         "Motion",
         {},
         {E(0), F(0), L({}), V(0, 0, 0), I(0), V(0, 0, 0), V(0, 0, 0), V(0, 0, 0), F(0)}},
        {"climbable empty", "Climbable", {}, {}},
        {"water empty", "Water", {}, {V(0, 0, 0)}},
        {"launch empty", "LaunchPad", {}, {V(0, 14, 0)}},
        {"modifier empty",
         "MoveModifier",
         {},
         {B(true), Ent({}), V(0, 0, 0), V(0, 0, 0), V(0, 0, 0), F(1), F(1), F(1), F(1), F(0),
          Ent({}), B(false), B(false), F(0), F(0.5), F(0)}},
        {"pushes empty", "Pushes", {}, empty_lists(2)},
        {"linger empty", "Linger", {}, {F(1), I(1)}},
        {"lingering empty", "Lingering", {}, empty_lists(4)},
        {"model empty", "Model", {}, {S(""), L({})}},
        {"material empty", "Material", {}, {S(""), F(0)}},
        {"vehicle empty", "Vehicle", {}, {S(""), Ent({}), F(0), F(0), Ent({}), B(false), B(false)}},
        {"vstate empty", "VehicleState", {}, {V(0, 0, 0), F(0), F(0), F(0), F(0), F(0), B(false)}},
        {"tuning empty", "VehicleTuning", {}, {F(24), F(14), F(30), F(f24), F(f09), F(1.5), F(1)}},
        {"seat empty", "Seat", {}, {Ent(0), I(1)}},
        {"spawner empty", "VehicleSpawner", {}, {S(""), B(false)}},
        {"garage empty", "Garage", {}, {L({})}},

        // Limits and refusals.
        {"player size high",
         "Player",
         {S("a"), B(true), F(10), F(20)},
         {S("a"), B(true), F(4), F(10)}},
        {"player size low",
         "Player",
         {S("a"), B(false), F(-1), F(0)},
         {S("a"), B(false), F(0.5), F(0.2f)}},
        {"player size inf",
         "Player",
         {S(""), B(false), F(inf), F(nan)},
         {S(""), B(false), F(1), F(0.5)}},
        {"launch capped", "LaunchPad", {V(0, 200, 0)}, {V(0, 100, 0)}},
        {"launch scaled", "LaunchPad", {V(300, 400, 0)}, {V(60, 80, 0)}},
        {"launch short", "LaunchPad", {V(0, 50, 0)}, {V(0, 50, 0)}},
        {"launch nan", "LaunchPad", {V(1, fnan, 0)}, {V(0, 14, 0)}},
        {"water nan", "Water", {V(1, 2, fnan)}, {V(0, 0, 0)}},
        {"linger high", "Linger", {F(1000), I(99)}, {F(600), I(10)}},
        {"linger low", "Linger", {F(-5), I(0)}, {F(0), I(1)}},
        {"placements low", "Placements", {I(-3)}, {I(0)}},
        {"placements high", "Placements", {I(5000000000)}, {I(4294967295)}},
        {"seat low", "Seat", {Ent(7), I(0)}, {Ent(7), I(1)}},
        {"seat high", "Seat", {Ent(7), I(9)}, {Ent(7), I(8)}},
        {"seat no id", "Seat", {Ent({}), I(2)}, {Ent(0), I(2)}},
        {"mode bad index", "PlayerMode", {E(3), B(true)}, {E(0), B(true)}},
        {"mode spectating", "PlayerMode", {E(2), B(false)}, {E(2), B(false)}},
        {"tuning unlimited",
         "VehicleTuning",
         {F(-1), F(1e6), F(0), F(0), F(5), F(0), F(0)},
         {F(-1), F(1e6), F(0), F(0), F(5), F(0), F(0)}},
        {"extra values ignored", "SpeedScale", {F(2), F(3), S("x")}, {F(2)}},
        {"wrong variant falls back", "Material", {I(3), S("x")}, {S(""), F(0)}},
        {"motion",
         "Motion",
         {E(9), F(-3), L({E(7), E(0), E(7), I(2), E(8)}), V(1, fnan, 2), I(9), V(1, 2, 3),
          V(0, 0, 0), V(0, 0, 0), F(-10)},
         {E(0), F(0), L({E(0), E(7)}), V(0, 0, 0), I(5), V(1, 2, 3), V(0, 0, 0), V(0, 0, 0),
          F(-10)}},
        {"motion stamina nan",
         "Motion",
         {E(4), F(nan)},
         {E(4), F(0), L({}), V(0, 0, 0), I(0), V(0, 0, 0), V(0, 0, 0), V(0, 0, 0), F(0)}},
        {"part",
         "Part",
         {E(4), V(2, finf, 2), S("red"), E(2), B(false)},
         {E(4), V(1, 1, 1), default_color(), E(2), B(false), B(true), B(true)}},
        {"model zones",
         "Model",
         {S("crate"), L({C(1, 0, 0), I(3), C(0, 1, 0), C(0, 0, 1), C(1, 1, 0), C(1, 1, 1)})},
         {S("crate"), L({C(1, 0, 0), C(0, 1, 0), C(0, 0, 1), C(1, 1, 0)})}},
        {"modifier limits",
         "MoveModifier",
         {B(false), Ent(4), V(0, 150, 200), V(0, 0, 0), V(30, 5, 40), F(9), F(nan), F(2), F(0.1),
          F(3), Ent(9), B(true), B(true), F(900), F(1.5), F(-2)},
         {B(false), Ent(4), V(0, 60, 80), V(0, 0, 0), V(18, 0, 24), F(4), F(1), F(2), F(0.1f), F(1),
          Ent(9), B(true), B(true), F(600), F(1), F(0)}},
        {"pushes shorter column",
         "Pushes",
         {L({I(1), I(-2), I(3)}), L({V(1, 0, 0), V(0, fnan, 0)})},
         {L({I(1), I(0)}), L({V(1, 0, 0), V(0, 0, 0)})}},
        {"lingering",
         "Lingering",
         {L({Ent(3), I(0)}), L({F(9)}), L({I(0), I(20)}), L({I(-1), I(77)})},
         {L({Ent(3), Ent({})}), L({F(4), F(1)}), L({I(1), I(10)}), L({I(0), I(77)})}},
        {"vehicle",
         "Vehicle",
         {S("kart"), I(5), F(-12.5), F(-5), Ent(2), B(true), B(true)},
         {S("kart"), Ent({}), F(-12.5), F(0), Ent(2), B(true), B(true)}},
        {"vehicle boost nan",
         "Vehicle",
         {S("k"), Ent(1), F(1), F(nan)},
         {S("k"), Ent(1), F(1), F(0), Ent({}), B(false), B(false)}},
        {"vstate charge high",
         "VehicleState",
         {V(3, 0, 0), F(1), F(2), F(3), F(1.7), F(-1), B(true)},
         {V(3, 0, 0), F(1), F(2), F(3), F(1), F(0), B(true)}},
        {"vstate short",
         "VehicleState",
         {V(3, finf, 0), F(1), F(2)},
         {V(0, 0, 0), F(1), F(2), F(0), F(0), F(0), B(false)}},
        {"vstate charge low",
         "VehicleState",
         {V(0, 0, 0), F(0), F(0), F(0), F(-0.2)},
         {V(0, 0, 0), F(0), F(0), F(0), F(0), F(0), B(false)}},
        {"garage", "Garage", {L({S("kart"), I(5), S("boat")})}, {L({S("kart"), S("boat")})}},
        {"spawner", "VehicleSpawner", {S("boat"), B(true)}, {S("boat"), B(true)}},
        {"transform position",
         "Transform",
         {V(1, 2, 3), F(0), R(0, 0, 0, 1)},
         {V(1, 2, 3), F(0), R(0, 0, 0, 1)}},
        {"transform bad position", "Transform", {V(1, fnan, 3)}, {V(0, 0, 0), F(0), R(0, 0, 0, 1)}},
    };
}

TEST(KindSet, TableOfCases) {
    for (const SetCase& c : set_cases()) {
        // A fresh world for each case, so that no component set by an earlier row can affect a
        // later one.
        World world = engine_world();
        ScriptId id = spawn(world, 5);
        KindIndex k = kind(world, c.kind);
        set_component(world, id, k, c.input);
        auto got = get_component(world, id, k);
        // Stops here when the component is absent, because the comparison below dereferences the
        // result.
        ASSERT_TRUE(got) << c.name;
        EXPECT_TRUE(schema::value_lists_equal(*got, c.expected))
            << c.name << ": got " << show(*got) << ", want " << show(c.expected);
        EXPECT_TRUE(has_component(world, id, k)) << c.name;
        // The in-place read over a list of other values gives the same.
        if (const ValueReader read = engine_value_reader(*world.registry.kinds[k].ops)) {
            // The buffer starts with five values of mixed variants, including a string of 40
            // characters. A reader has to replace variants, drop surplus values (SpeedScale has
            // one field) and append further ones (Motion has nine) for the result to match.
            ValueList over = {S(std::string(40, 'o')), L({I(1), S("x")}), I(3), L({}), S("y")};
            ASSERT_TRUE(read(world, id, over)) << c.name;
            EXPECT_TRUE(schema::value_lists_equal(over, *got))
                << c.name << ": read " << show(over) << ", got " << show(*got);
        }
    }
}

// SpeedScale has no finite check on write, unlike the Player sizes, where a NaN falls back to 1
// and 0.5. Code that reads the scale has to expect a NaN.
TEST(KindSet, SpeedScaleStoresNaNUnchanged) {
    World world = engine_world();
    ScriptId id = spawn(world, 1);
    set_component(world, id, kind(world, "SpeedScale"), {F(nan)});
    auto got = get_component(world, id, kind(world, "SpeedScale"));
    ASSERT_TRUE(got);
    // NaN is not equal to itself, so an ordinary comparison could not confirm it.
    EXPECT_TRUE(std::isnan(*(*got)[0].as_float()));
}

TEST(KindSet, ReplacesEveryField) {
    World world = engine_world();
    ScriptId id = spawn(world, 1);
    KindIndex k = kind(world, "Player");
    set_component(world, id, k, {S("ann"), B(true), F(2), F(3)});
    // A set is a full replacement and no merge: fields beyond the end of the short list return to
    // their fallbacks, so true, 2 and 3 become false, 1 and 0.5.
    set_component(world, id, k, {S("bob")});
    EXPECT_TRUE(schema::value_lists_equal(*get_component(world, id, k),
                                          {S("bob"), B(false), F(1), F(0.5)}));
}

TEST(KindSet, MoveEffectsColumns) {
    World world = engine_world();
    ScriptId id = spawn(world, 1);
    KindIndex k = kind(world, "MoveEffects");
    ValueList ids;
    // Twenty ids against a limit of 16 rows; the last four are dropped. The other columns are
    // shorter or empty and are filled up with fallbacks to the same 16 rows.
    for (int i = 0; i < 20; ++i) ids.push_back(I(i));
    std::string long_key(40, 'k');
    ValueList input = {L(ids),
                       L({S(long_key)}),
                       L({I(-5)}),
                       L({I(1LL << 40)}),
                       L({E(1), E(2), E(7)}),
                       L({F(9), F(nan)}),
                       L({}),
                       L({}),
                       L({F(2)}),
                       L({V(0, 300, 400)}),
                       L({V(30, 5, 40)}),
                       L({F(nan), F(0.5)}),
                       L({B(true)}),
                       L({V(1, 2, 3), V(fnan, 0, 0), V(9, 9, 9)}),
                       L({B(true), B(true), B(false)}),
                       L({V(0, 0, 0), V(0, 0, 80)})};
    // An in-place read over the columns of another list of effects.
    set_component(world, id, k, {L({I(1), I(2)}), L({S(std::string(30, 'a')), S("b")})});
    // Filled first from a list of two effects, then reused after the second set, so the second
    // read must grow each column from 2 to 16 rows and overwrite the old strings.
    ValueList over;
    const ValueReader read = engine_value_reader(*world.registry.kinds[k].ops);
    ASSERT_TRUE(read && read(world, id, over));
    set_component(world, id, k, input);
    auto got = get_component(world, id, k);
    ASSERT_TRUE(got);
    // The same buffer again, without clearing it; leftovers of the two earlier effects would show
    // in the comparison.
    ASSERT_TRUE(read(world, id, over));
    EXPECT_TRUE(schema::value_lists_equal(over, *got)) << show(over);
    // Sixteen columns here and sixteen rows in the next check are two separate numbers: the field
    // count of the kind and the limit on effects.
    ASSERT_EQ(got->size(), 16u);
    for (const Value& column : *got) EXPECT_EQ(column.as_list()->size(), 16u);
    // Takes the column first and the row second, the reverse of thinking in effects: item(5, 1) is
    // the sixth field of the second effect.
    auto item = [&](int col, int i) { return (*(*got)[col].as_list())[i]; };
    // The key of 40 characters is cut to 32, and rows without a key get the empty string.
    EXPECT_EQ(*item(1, 0).as_str(), std::string(32, 'k'));
    EXPECT_EQ(*item(1, 1).as_str(), "");
    // Integer limits of the unsigned 32-bit range: -5 becomes 0, and 2 to the power 40 becomes
    // 4294967295.
    EXPECT_EQ(*item(2, 0).as_int(), 0);
    EXPECT_EQ(*item(3, 0).as_int(), 4294967295);
    EXPECT_EQ(item(4, 0).as_enum()->index, 1);
    EXPECT_EQ(item(4, 1).as_enum()->index, 2);
    // Index 7 is out of range for this enum and falls back to 0, while 1 and 2 are kept.
    EXPECT_EQ(item(4, 2).as_enum()->index, 0);
    // Too large and not finite are different cases: 9 is clamped to the limit of 4, but NaN takes
    // the fallback of 1.
    EXPECT_EQ(*item(5, 0).as_float(), 4);
    EXPECT_EQ(*item(5, 1).as_float(), 1);
    EXPECT_EQ(*item(8, 0).as_float(), 1);  // friction clamped to 1
    // Length 500 scaled to the cap of 100, a factor of one fifth.
    EXPECT_TRUE(values_equal(item(9, 0), V(0, 60, 80)));
    // The vertical 5 is dropped first; the rest has length 50 and is scaled to 30.
    EXPECT_TRUE(values_equal(item(10, 0), V(18, 0, 24)));
    EXPECT_EQ(*item(11, 0).as_float(), 0);
    EXPECT_EQ(*item(11, 1).as_float(), 0.5);
    // A teleport point counts only with `places`; a non-finite one teleports to zero.
    EXPECT_TRUE(values_equal(item(13, 0), V(1, 2, 3)));
    EXPECT_TRUE(*item(14, 0).as_bool());
    EXPECT_TRUE(values_equal(item(13, 1), V(0, 0, 0)));
    EXPECT_TRUE(*item(14, 1).as_bool());
    // The point (9, 9, 9) is finite but its flag is false, so it is not kept. Readers tell this
    // row from a teleport to zero by the flag alone.
    EXPECT_TRUE(values_equal(item(13, 2), V(0, 0, 0)));
    EXPECT_FALSE(*item(14, 2).as_bool());
    EXPECT_TRUE(values_equal(item(15, 0), V(0, 0, 0)));
    // This column has its own cap: length 80 comes down to 50. The zero vector in the row before
    // passes through unscaled.
    EXPECT_TRUE(values_equal(item(15, 1), V(0, 0, 50)));
}

TEST(KindSet, TransformYawEditTurnsTheHeldRotation) {
    World world = engine_world();
    ScriptId id = spawn(world, 1);
    KindIndex k = kind(world, "Transform");
    // Position, yaw and rotation are written together, yet yaw and rotation describe the same
    // turn. The steps below show which of the two wins, judged against what the entity holds at
    // that moment.
    set_component(world, id, k, {V(0, 0, 0), F(0), R(0, 0, 0, 1)});
    // A yaw beside the unchanged rotation turns it.
    set_component(world, id, k, {V(0, 0, 0), F(1.0), R(0, 0, 0, 1)});
    auto got = get_component(world, id, k);
    // The yaw is read back out of the rotation, so it is compared with a tolerance.
    EXPECT_NEAR(*(*got)[1].as_float(), 1.0, 1e-5);
    // A new rotation wins over a stale yaw.
    schema::Quat q = rotation::heading_rotation(0.5f);
    // The held heading is 1.0 by now, so the yaw of 1.0 carries no edit while the rotation differs
    // from the held one.
    set_component(world, id, k, {V(0, 0, 0), F(1.0), Value::rotation(q)});
    got = get_component(world, id, k);
    EXPECT_NEAR(*(*got)[1].as_float(), 0.5, 1e-5);
    // No valid rotation: the turn by the yaw.
    set_component(world, id, k, {V(0, 0, 0), F(0.25), R(0, 0, 0, 0)});
    // The yaw is an absolute heading and not an amount to add: the entity held 0.5, and the result
    // is 0.25, not 0.75.
    got = get_component(world, id, k);
    EXPECT_NEAR(*(*got)[1].as_float(), 0.25, 1e-5);
}

TEST(KindGet, TransformYawStaysInHalfOpenRange) {
    World world = engine_world();
    ScriptId id = spawn(world, 1);
    KindIndex k = kind(world, "Transform");
    // Half a turn about the vertical axis: the heading reads +π, never −π.
    set_component(world, id, k, {V(0, 0, 0), F(0), R(0, 1, 0, 0)});
    EXPECT_FLOAT_EQ(*(*get_component(world, id, k))[1].as_float(), std::numbers::pi_v<float>);
    // A quaternion and its negation describe the same turn, so both signs must give the same
    // heading.
    set_component(world, id, k, {V(0, 0, 0), F(0), R(0, -1, 0, 0)});
    EXPECT_FLOAT_EQ(*(*get_component(world, id, k))[1].as_float(), std::numbers::pi_v<float>);
}

TEST(KindGet, AbsentAndGoneEntities) {
    World world = engine_world();
    KindIndex climb = kind(world, "Climbable");
    KindIndex water = kind(world, "Water");
    EXPECT_FALSE(get_component(world, 9, climb));  // never assigned
    ScriptId id = spawn(world, 1);
    EXPECT_FALSE(get_component(world, id, climb));  // type never seen by the store
    // Reading must not register the component type with the store as a side effect; only the set
    // below may do so.
    EXPECT_FALSE(world.store.component_id<Climbable>());
    set_component(world, id, climb, {});
    // Climbable has no fields, so callers must test the optional itself to learn whether the
    // component is present, not whether the list has values.
    auto got = get_component(world, id, climb);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->empty());  // an empty list, not none
    EXPECT_FALSE(has_component(world, id, water));
    // A mapping whose entity is gone reads as absent and is not written.
    world.store.despawn(*entity_by_id(world, id));
    // The entity was despawned straight in the store, which leaves its script id mapped.
    // Operations therefore have to check that the entity is alive as well as that the id is known.
    EXPECT_FALSE(get_component(world, id, climb));
    EXPECT_FALSE(has_component(world, id, climb));
    set_component(world, id, water, {V(1, 1, 1)});
    EXPECT_FALSE(has_component(world, id, water));
}

TEST(KindIds, AscendingUnsignedAndIndependentOfStorageHistory) {
    World world = engine_world();
    KindIndex part = kind(world, "Part");
    KindIndex water = kind(world, "Water");
    // Spawned out of order, with one id above the signed 32-bit range: compared as signed numbers,
    // 4000000000 would turn negative and sort first.
    for (ScriptId id : {12u, 3u, 7u, 4000000000u, 5u}) {
        spawn(world, id);
        set_component(world, id, part, {});
    }
    ecs::Entity anonymous = world.store.spawn();  // no script id
    // Holds a Part but has no script id, so it must not appear in the list of ids.
    world.store.insert(anonymous, Part{});
    // Adding, removing and adding Water changes the component set of entity 12 while it holds a
    // Part; the order of the Part ids must not depend on that.
    set_component(world, 12, water, {});
    remove_component(world, 12, water);
    set_component(world, 12, water, {});
    auto ids = world.registry.kinds[part].ops->ids(world);
    EXPECT_EQ(ids, (std::vector<ScriptId>{3, 5, 7, 12, 4000000000u}));
    remove_component(world, 7, part);
    EXPECT_EQ(world.registry.kinds[part].ops->ids(world),
              (std::vector<ScriptId>{3, 5, 12, 4000000000u}));
    EXPECT_EQ(ids.size(), 5u);  // an earlier list is a copy
    EXPECT_TRUE(world.registry.kinds[kind(world, "Seat")].ops->ids(world).empty());
    // Asking for the ids of a kind nobody holds gives an empty list and leaves the type
    // unregistered, as a get does.
    EXPECT_FALSE(world.store.component_id<Seat>());  // asking registers nothing
}

TEST(KindIds, DirectListsEqualTheTableSlot) {
    World world = engine_world();
    KindIndex vehicle = kind(world, "Vehicle");
    // Spawned in descending order, so the sorted result cannot come from the order of creation.
    for (ScriptId id : {4u, 2u}) {
        spawn(world, id);
        set_component(world, id, vehicle, {S("kart")});
    }
    // The direct function and the table's operation are two ways to the same list and must stay in
    // step, order included.
    EXPECT_EQ(ids_with_vehicle(world), world.registry.kinds[vehicle].ops->ids(world));
    EXPECT_EQ(ids_with_vehicle(world), (std::vector<ScriptId>{2, 4}));
}

TEST(KindRemove, TakesOnlyThatComponent) {
    World world = engine_world();
    ScriptId id = spawn(world, 1);
    KindIndex seat = kind(world, "Seat");
    KindIndex player = kind(world, "Player");
    set_component(world, id, seat, {Ent(2), I(1)});
    set_component(world, id, player, {S("p")});
    remove_component(world, id, seat);
    // Removal can be repeated and accepts an unknown id, so callers need not check for the
    // component first.
    remove_component(world, id, seat);  // twice: nothing more changes
    remove_component(world, 77, seat);  // unmapped: nothing
    EXPECT_FALSE(has_component(world, id, seat));
    EXPECT_FALSE(get_component(world, id, seat));
    EXPECT_TRUE(has_component(world, id, player));
    EXPECT_TRUE(entity_exists(world, id));
}

TEST(KindWithField, ReplacesOneFieldAndWritesNothing) {
    World world = engine_world();
    ScriptId id = spawn(world, 1);
    KindIndex lingering = kind(world, "Lingering");
    KindIndex climb = kind(world, "Climbable");
    // A reference into the registry's vector of kinds. It holds only while no kind is registered,
    // since growth may move the entries.
    const auto& ops = *world.registry.kinds[lingering].ops;
    // Returns no list when the entity lacks the component or the id is unknown, which callers must
    // check before writing back.
    EXPECT_FALSE(ops.with_field(world, id, 0, L({Ent(3)})));  // lacks the component
    EXPECT_FALSE(ops.with_field(world, 99, 0, S("x")));       // unknown id
    set_component(world, id, lingering, {L({Ent(3)}), L({F(2)}), L({I(2)}), L({I(9)})});
    auto changed = ops.with_field(world, id, 1, L({F(3)}));
    ASSERT_TRUE(changed);
    EXPECT_TRUE(
        schema::value_lists_equal(*changed, {L({Ent(3)}), L({F(3)}), L({I(2)}), L({I(9)})}));
    // Nothing was written yet.
    EXPECT_EQ(*(*(*get_component(world, id, lingering))[1].as_list())[0].as_float(), 2);
    // An index at the end gives the list as it is.
    auto same = ops.with_field(world, id, 4, S("dropped"));
    // The kind has four fields, so index 4 is just past the end: the value is discarded, not
    // appended.
    EXPECT_TRUE(schema::value_lists_equal(*same, *get_component(world, id, lingering)));
    set_component(world, id, climb, {});
    // With no fields, index 0 is already past the end, so the result is present but empty.
    auto empty = world.registry.kinds[climb].ops->with_field(world, id, 0, B(true));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(KindWithField, WriteBackChangesOnlyThatFieldUnlessLimited) {
    World world = engine_world();
    ScriptId id = spawn(world, 1);
    KindIndex player = kind(world, "Player");
    const auto& ops = *world.registry.kinds[player].ops;
    set_component(world, id, player, {S("ann"), B(false), F(2), F(1)});
    // The two-step edit of one field: with_field builds the complete list and set writes it.
    // Writing a short list instead would reset the other fields to fallbacks.
    set_component(world, id, player, *ops.with_field(world, id, 1, B(true)));
    EXPECT_TRUE(schema::value_lists_equal(*get_component(world, id, player),
                                          {S("ann"), B(true), F(2), F(1)}));
    // The limit takes effect by the time the value is read back: 50 goes into the list and 4 comes
    // out.
    set_component(world, id, player, *ops.with_field(world, id, 2, F(50)));
    EXPECT_EQ(*(*get_component(world, id, player))[2].as_float(), 4);
}

TEST(KindWithField, TransformFields) {
    World world = engine_world();
    ScriptId id = spawn(world, 1);
    KindIndex k = kind(world, "Transform");
    const auto& ops = *world.registry.kinds[k].ops;
    // No Transform has been set yet, so there is no list to edit.
    EXPECT_FALSE(ops.with_field(world, id, 0, V(1, 1, 1)));
    set_component(world, id, k, {V(1, 2, 3), F(0), R(0, 0, 0, 1)});
    // The entity holds the identity rotation, so the new heading comes from the edited field
    // alone.
    auto yawed = ops.with_field(world, id, 1, F(0.75));
    EXPECT_NEAR(*(*yawed)[1].as_float(), 0.75, 1e-5);
    // A yaw that is not finite is refused and the held values come back unchanged, although the
    // result is still present. A present list is therefore no sign that the edit was accepted.
    auto same = ops.with_field(world, id, 1, F(nan));
    EXPECT_TRUE(schema::value_lists_equal(*same, *get_component(world, id, k)));
    auto zero = ops.with_field(world, id, 2, R(0, 0, 0, 0));
    EXPECT_TRUE(schema::value_lists_equal(*zero, *get_component(world, id, k)));
    // A rotation of length 2 is brought to length 1; only one without a usable direction, like the
    // all-zero one above, is refused.
    auto scaled = ops.with_field(world, id, 2, R(0, 0, 0, 2));
    EXPECT_TRUE(values_equal((*scaled)[2], R(0, 0, 0, 1)));
    set_component(world, id, k, *ops.with_field(world, id, 0, V(4, 5, 6)));
    EXPECT_TRUE(values_equal((*get_component(world, id, k))[0], V(4, 5, 6)));
}

}  // namespace
}  // namespace morva::world

namespace morva::world {
namespace {

using namespace testing;

// A value of another variant than `v`, so that a replaced field is always visible.
Value other_than(const Value& v) { return v.as_str() ? I(123456) : S("marker"); }

// Runs the whole operation table of each engine kind through one life cycle: absent, set, edited,
// written back and removed. A new engine kind is covered as soon as its name is listed.
TEST(EveryEngineKind, OperationsAgreeWithEachOther) {
    for (std::string_view name : engine_kind_names()) {
        World world = engine_world();
        KindIndex k = kind(world, name);
        const blocks::KindOps& ops = *world.registry.kinds[k].ops;
        ScriptId a = spawn(world, 3);
        ScriptId b = spawn(world, 9);
        EXPECT_FALSE(ops.has(world, a)) << name;
        EXPECT_FALSE(ops.get(world, a)) << name;
        EXPECT_TRUE(ops.ids(world).empty()) << name;
        // The kinds with an in-place read; without the component it leaves the list as it was.
        const ValueReader read = engine_value_reader(ops);
        // Fails in both directions: when one of these eight kinds loses its reader and when
        // another kind gains one. Adding a reader means adding the name here.
        EXPECT_EQ(read != nullptr,
                  std::set<std::string_view>({"Transform", "Part", "Player", "PlayerMode",
                                              "SpeedScale", "Placements", "Motion", "MoveEffects"})
                      .contains(name))
            << name;
        // A failed read must not clear or shorten the caller's buffer, so the marker has to
        // survive both an entity without the component and an unknown id.
        ValueList untouched = {S("kept")};
        if (read) {
            EXPECT_FALSE(read(world, a, untouched)) << name;
            EXPECT_FALSE(read(world, 77, untouched)) << name;
            EXPECT_TRUE(schema::value_lists_equal(untouched, {S("kept")})) << name;
        }
        // The higher id is set first, so the order 3, 9 below shows sorting and not order of
        // insertion.
        ops.set(world, b, {});
        ops.set(world, a, {});
        ops.set(world, 77, {});  // unmapped: nothing
        EXPECT_EQ(ops.ids(world), (std::vector<ScriptId>{3, 9})) << name;
        ValueList held = *ops.get(world, a);
        // with_field replaces exactly one position and writes nothing.
        for (std::size_t i = 0; i <= held.size(); ++i) {
            // The loop runs one index past the end. There the held value is replaced by a stand-by
            // boolean, so the argument is still valid while no position may change.
            auto changed =
                ops.with_field(world, a, i, other_than(i < held.size() ? held[i] : B(0)));
            ASSERT_TRUE(changed) << name;
            ASSERT_EQ(changed->size(), held.size()) << name;
            // Other kinds take the marker even though it is of the wrong variant, since limits and
            // fallbacks belong to set. Transform checks the value within with_field and refuses
            // it, so all its positions stay equal.
            for (std::size_t j = 0; j < held.size(); ++j) {
                EXPECT_EQ(values_equal((*changed)[j], held[j]), i != j || name == "Transform")
                    << name << " field " << i << " position " << j;
            }
        }
        EXPECT_TRUE(schema::value_lists_equal(*ops.get(world, a), held)) << name;
        // Writing the read values back is a fixed point.
        ops.set(world, a, held);
        // What get returns must pass set unchanged, or each edit of one field would also shift the
        // others a little.
        EXPECT_TRUE(schema::value_lists_equal(*ops.get(world, a), held)) << name;
        // Removing the component from one entity must leave the other holder in the list.
        ops.remove(world, a);
        EXPECT_FALSE(ops.has(world, a)) << name;
        EXPECT_EQ(ops.ids(world), (std::vector<ScriptId>{9})) << name;
        EXPECT_FALSE(ops.with_field(world, a, 0, B(true))) << name;
    }
}

}  // namespace
}  // namespace morva::world

namespace morva::world {
namespace {

using namespace testing;

// Compares bytes because == would treat -0.0 and 0.0 as equal and a NaN as different from itself.
// The members are compared one by one, so any padding in the struct plays no part.
bool same_bits(const Transform& a, const Transform& b) {
    return std::memcmp(&a.position, &b.position, sizeof a.position) == 0 &&
           std::memcmp(&a.rotation, &b.rotation, sizeof a.rotation) == 0;
}

// The in-place field write against `set` of `with_field`'s answer, bit for bit, over held
// rotations that keep their bits, that the check rescales, with a signed zero, and refused ones.
TEST(KindSet, TransformFieldWriteInPlaceMatchesSetOfWithField) {
    // The third rotation has a squared length of 0.36 + 0.81 = 1.17, so the check has to rescale
    // it. The all-zero one and the one with a NaN have no valid direction.
    const schema::Quat held_rotations[] = {
        {0, 0, 0, 1},           rotation::heading_rotation(0.7f),
        {0, 0.6f, 0, 0.9f},     {-0.0f, 1, 0, 0},
        {0, -1, -0.0f, -0.0f},  {0, 0, 0, 0},
        {fnan, 0, 0, 1},
    };
    // Covers accepted values, non-finite ones, a number where a position belongs, an all-zero
    // rotation and index 3, which is past the last field. With seven held rotations this gives 63
    // combinations.
    const std::pair<std::size_t, Value> writes[] = {
        {0, V(1, 2, 3)},        {0, V(fnan, 0, 0)},     {0, V(finf, 1, 1)}, {0, F(2)},
        {1, F(1.25)},           {1, F(nan)},            {2, R(0, 0.6f, 0, 0.8f)},
        {2, R(0, 0, 0, 0)},     {3, F(1)},
    };
    for (const schema::Quat& held : held_rotations) {
        for (const auto& [field, value] : writes) {
            // Two worlds with the same start, so that each path works on its own copy of the held
            // value.
            World fast = engine_world();
            World slow = engine_world();
            for (World* w : {&fast, &slow}) {
                spawn(*w, 4);
                // Inserted straight into the store, because transform_set would check the rotation
                // and the unusual ones would never be held.
                w->store.insert(*entity_by_id(*w, 4), Transform{{5, 6, 7}, held});
            }
            // True means that the entity has a Transform, not that the value was accepted: the
            // refused writes return true as well.
            ASSERT_TRUE(transform_set_field(fast, 4, field, value));
            transform_set(slow, 4, *transform_with_field(slow, 4, field, value));
            const Transform a = *fast.store.get<Transform>(*entity_by_id(fast, 4));
            const Transform b = *slow.store.get<Transform>(*entity_by_id(slow, 4));
            EXPECT_TRUE(same_bits(a, b)) << "held " << held.x << " " << held.y << " " << held.z
                                         << " " << held.w << ", field " << field << " "
                                         << show(value);
        }
    }
    World world = engine_world();
    spawn(world, 2);
    // False without a Transform or without an entity; in neither case does the call create one.
    EXPECT_FALSE(transform_set_field(world, 2, 0, V(1, 1, 1)));  // no Transform
    EXPECT_FALSE(transform_set_field(world, 3, 0, V(1, 1, 1)));  // no entity
    EXPECT_EQ(engine_field_writer(*engine_kind_ops("Transform")), &transform_set_field);
    // Works on a copy of the table. With another set, the in-place write would bypass that
    // function, so no writer may be offered.
    blocks::KindOps replaced = *engine_kind_ops("Transform");
    replaced.set = [](World&, ScriptId, ValueList) {};
    EXPECT_EQ(engine_field_writer(replaced), nullptr);
    // Having a value reader does not imply a field writer: Part has the first but not the second.
    EXPECT_EQ(engine_field_writer(*engine_kind_ops("Part")), nullptr);
    // A replaced get has no in-place read: it may give other values.
    blocks::KindOps own_get = *engine_kind_ops("Transform");
    own_get.get = [](const World&, ScriptId) { return std::optional<ValueList>(ValueList{}); };
    EXPECT_EQ(engine_value_reader(own_get), nullptr);
}

}  // namespace
}  // namespace morva::world
