// The update checks of a mirror world: whole updates refused with one message, lists completed.

#include "morva/morva-world/replica/update_checks.h"

#include <gtest/gtest.h>

#include "morva/morva-world/entities/phases.h"
#include "morva/morva-world/tests/core_world.h"

namespace morva::world {
namespace {

using namespace testing;

TEST(UpdateChecks, NewEntitiesAllOrNothing) {
    World w = core_world({}, WorldOptions{.mirror = true});
    KindIndex phase = kind(w, "Phase");
    EXPECT_TRUE(check_new_entities(w, {})->empty());
    // The bad record stands last, so the refusal also covers the two good ones before it: entity
    // 12 gives four values for the three fields of Phase.
    std::vector<NewEntityRecord> records = {
        {10, {{phase, {Value::string("a")}}}},
        {11, {}},
        {12,
         {{phase, {Value::string("a"), Value::integer(1), Value::integer(2), Value::integer(3)}}}},
    };
    auto refused = check_new_entities(w, records);
    EXPECT_EQ(refused.error().message(), "entity 12: Phase has 3 fields, got 4 values");
    // Without entity 12 the same list passes: too few values, or no components at all, are no
    // error.
    records.pop_back();
    auto checked = *check_new_entities(w, records);
    ASSERT_EQ(checked.size(), 2u);
    // Entity 10 gave only "a"; the check filled the two missing fields with 0.
    EXPECT_EQ(checked[0].components[0].second, phase_values("a", 0, 0));
}

TEST(UpdateChecks, ChangesNeedLiveEntitiesAndKnownKinds) {
    World w = core_world({}, WorldOptions{.mirror = true});
    KindIndex phase = kind(w, "Phase");
    w.scene_names = {"a", "b", "door"};
    spawn(w, 3);
    // The entity must exist even when its list of changes is empty.
    EXPECT_EQ(check_entity_changes(w, {{40, {}}}).error().message(), "entity 40 does not exist");
    EXPECT_EQ(check_entity_changes(w, {{3, {{999, std::nullopt}}}}).error().message(),
              "entity 3 (\"door\"): unknown component id 999");
    EXPECT_EQ(
        check_entity_changes(w, {{3, {{phase, ValueList{Value::integer(1)}}}}}).error().message(),
        "entity 3 (\"door\"): Phase.map: expected string, got number");
    // An empty list still means the component has values, so it is completed to "", 0, 0, while
    // nullopt stays without values. The same kind twice in one patch is accepted, and both entries
    // keep their order.
    auto checked = *check_entity_changes(w, {{3, {{phase, ValueList{}}, {phase, std::nullopt}}}});
    EXPECT_EQ(checked[0].changes[0].second, phase_values("", 0, 0));
    EXPECT_FALSE(checked[0].changes[1].second);
}

}  // namespace
}  // namespace morva::world
