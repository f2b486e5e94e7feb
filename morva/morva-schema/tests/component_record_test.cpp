#include "morva/morva-schema/component_record.h"

#include <gtest/gtest.h>

#include <cmath>

namespace morva::schema {
namespace {

ValueList one(double v) { return ValueList{Value::number(v)}; }

TEST(ComponentRecordTest, Equality) {
    ComponentRecord a{{1, one(1)}, {4, one(2)}};
    EXPECT_TRUE(component_values_equal(a, a));
    EXPECT_FALSE(component_values_equal(a, ComponentRecord{{1, one(1)}}));
    EXPECT_FALSE(component_values_equal(a, ComponentRecord{{1, one(1)}, {5, one(2)}}));
    EXPECT_FALSE(component_values_equal(a, ComponentRecord{{1, one(1)}, {4, one(3)}}));
    ComponentRecord nan{{1, one(std::nan(""))}};
    EXPECT_FALSE(component_values_equal(nan, nan));
    EXPECT_TRUE(
        component_values_equal(ComponentRecord{{1, one(0.0)}}, ComponentRecord{{1, one(-0.0)}}));
}

TEST(ComponentRecordTest, ChangedKinds) {
    ComponentRecord old_record{{3, one(1)}, {5, one(2)}};
    EXPECT_EQ(changed_kinds(old_record, ComponentRecord{{5, one(9)}, {7, one(0)}}),
              (std::vector<std::uint16_t>{3, 5, 7}));
    EXPECT_EQ(changed_kinds(old_record, ComponentRecord{{5, one(2)}, {7, one(0)}}),
              (std::vector<std::uint16_t>{3, 7}));
    EXPECT_TRUE(changed_kinds(old_record, old_record).empty());
    ComponentRecord nan{{2, one(std::nan(""))}};
    EXPECT_EQ(changed_kinds(nan, nan), (std::vector<std::uint16_t>{2}));
    // Removed kinds come first even when they sort after changed ones.
    EXPECT_EQ(
        changed_kinds(ComponentRecord{{1, one(1)}, {9, one(1)}}, ComponentRecord{{1, one(2)}}),
        (std::vector<std::uint16_t>{9, 1}));
}

TEST(ComponentRecordTest, DifferingWalks) {
    ComponentRecord p{{1, one(1)}, {2, one(2)}, {3, one(3)}};
    ComponentRecord q{{1, one(1)}, {2, one(5)}, {4, one(4)}};
    const std::uint16_t kinds[] = {1, 2, 3, 4, 6};
    KindDifferingWalk walk{kinds, p, q};
    std::vector<std::uint16_t> got;
    while (auto k = next_kind_differing(walk)) got.push_back(*k);
    EXPECT_EQ(got, (std::vector<std::uint16_t>{2, 3, 4}));

    const ComponentRecord* records[] = {&p, &p, &q};
    KindDifferingInAnyWalk any{kinds, records, p};
    got.clear();
    while (auto k = next_kind_differing_in_any(any)) got.push_back(*k);
    EXPECT_EQ(got, (std::vector<std::uint16_t>{2, 3, 4}));

    const ComponentRecord* same[] = {&p};
    KindDifferingInAnyWalk none{kinds, same, p};
    EXPECT_FALSE(next_kind_differing_in_any(none));
}

}  // namespace
}  // namespace morva::schema
