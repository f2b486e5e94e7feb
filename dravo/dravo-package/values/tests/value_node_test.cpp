#include "dravo/dravo-package/values/value_node.h"

#include <gtest/gtest.h>

namespace dravo::package {
namespace {

ValueNode list(ValueNode::List children) { return ValueNode{std::move(children)}; }

TEST(ValueNodes, PushesChildrenFirst) {
    ValueNodes nodes;
    DataValue value(DataList{true, DataList{DataValue()}});
    EXPECT_EQ(push_value_nodes(nodes, value), 3u);
    ValueNodes expected = {ValueNode{true}, ValueNode{std::monostate{}}, list({1}), list({0, 2})};
    EXPECT_EQ(nodes, expected);
}

TEST(ValueNodes, MapEntriesGoInKeyOrder) {
    ValueNodes nodes;
    DataValue value(DataMap{{"b", 1}, {"a", DataList{true}}});
    EXPECT_EQ(push_value_nodes(nodes, value), 3u);
    ValueNodes expected = {ValueNode{true}, list({0}), ValueNode{1.0},
                           ValueNode{ValueNode::Map{{"a", 1}, {"b", 2}}}};
    EXPECT_EQ(nodes, expected);
    EXPECT_EQ(check_value_nodes(nodes, {3}), std::nullopt);
    DataValue back = take_value_node(nodes, 3);
    EXPECT_EQ(back, DataValue(DataMap{{"a", DataList{true}}, {"b", 1}}));
}

TEST(ValueNodes, CheckMessages) {
    struct Case {
        const char* name;
        ValueNodes nodes;
        std::vector<std::uint32_t> roots;
        std::optional<std::string> message;
    };
    std::vector<Case> cases = {
        {"self reference", {list({0})}, {0}, "node reference 0 is not below its parent"},
        {"shared child",
         {ValueNode{true}, list({0}), list({0})},
         {1, 2},
         "node 0 is used more than once"},
        {"unused node",
         {ValueNode{true}, ValueNode{false}},
         {1},
         "node 0 is not used by any value"},
        {"root past the end", {ValueNode{true}}, {1}, "node reference 1 is not below its parent"},
        {"root used twice", {ValueNode{true}}, {0, 0}, "node 0 is used more than once"},
        {"empty", {}, {}, std::nullopt},
        {"empty with a root", {}, {0}, "node reference 0 is not below its parent"},
        {"empty map", {ValueNode{ValueNode::Map{}}}, {0}, std::nullopt},
        {"repeated key",
         {ValueNode{true}, ValueNode{false}, ValueNode{ValueNode::Map{{"a", 0}, {"a", 1}}}},
         {2},
         "map node 2 has keys out of order or repeated"},
        {"keys out of order",
         {ValueNode{true}, ValueNode{false}, ValueNode{ValueNode::Map{{"b", 0}, {"a", 1}}}},
         {2},
         "map node 2 has keys out of order or repeated"},
        {"prefix sorts first",
         {ValueNode{true}, ValueNode{false}, ValueNode{ValueNode::Map{{"a", 0}, {"ab", 1}}}},
         {2},
         std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check_value_nodes(c.nodes, c.roots), c.message) << c.name;
    }
}

TEST(ValueNodes, NestingLimit) {
    auto nested = [](int depth) {
        DataValue value = DataList{};
        for (int i = 1; i < depth; ++i) value = DataList{value};
        return value;
    };
    ValueNodes ok;
    std::uint32_t root = push_value_nodes(ok, nested(32));
    EXPECT_EQ(check_value_nodes(ok, {root}), std::nullopt);
    ValueNodes deep;
    root = push_value_nodes(deep, nested(33));
    EXPECT_EQ(check_value_nodes(deep, {root}), "values nest more than 32 levels deep (node 32)");
}

TEST(ValueNodes, TablesAndPresses) {
    ValueNodes nodes;
    std::uint32_t rows = push_value_nodes(nodes, DataList{DataMap{{"id", "a"}}});
    std::uint32_t bad = push_value_nodes(nodes, 5);
    auto tables = tables_from_nodes({{"shop", rows}}, nodes);
    ASSERT_TRUE(tables);
    EXPECT_EQ((*tables)[0].rows.size(), 1u);
    EXPECT_EQ(tables_from_nodes({{"loot", bad}}, nodes).error(),
              "table loot is not a list of rows");

    ValueNodes press;
    auto pairs = press_nodes({DataMap{}, DataMap{{"when", "any"}}}, press);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].first, 1u);
    EXPECT_EQ(pairs[0].second, 1u);
}

}  // namespace
}  // namespace dravo::package
