// Reading declared moves from manifest data and from coerced values: clamps, the level flow,
// the teleport sentinel, stack modes, keys, the neutral move and the emptiness test.

#include "morva/morva-blocks/declared_move.h"

#include <gtest/gtest.h>

#include <limits>

namespace morva::blocks {
namespace {

using dravo::package::DataEntry;
using dravo::package::DataList;
using dravo::package::DataMap;
using dravo::package::DataValue;
using schema::Value;
using schema::Vec3;

DataValue vec(double x, double y, double z) { return DataValue(DataList{x, y, z}); }

// The failed expectation is not fatal, so the fallback to a default move lets the caller finish
// its other checks; std::get on the wrong alternative would throw.
DeclaredMove parsed(DataMap table) {
    auto read = parse_declared_move(DataValue(std::move(table)), "tovlen.toml: items[0].move");
    EXPECT_TRUE(std::holds_alternative<DeclaredMove>(read));
    return std::holds_alternative<DeclaredMove>(read) ? std::get<DeclaredMove>(read)
                                                      : DeclaredMove{};
}

TEST(DeclaredMove, ManifestTablesReadWithClampsAndDefaults) {
    DeclaredMove push = parsed({{"push", vec(0, 9, 0)}});
    EXPECT_EQ(push.push, (Vec3{0, 9, 0}));
    // Comparing with a move that has just its push set proves that parsing left each other
    // compared field at its default.
    DeclaredMove only_push;
    only_push.push = {0, 9, 0};
    EXPECT_EQ(push, only_push);
    EXPECT_FALSE(declared_move_is_empty(push));

    EXPECT_EQ(parsed({{"force", vec(0, 300, 0)}}).force, (Vec3{0, 100, 0}));
    // The flow is level and limited by length, not per axis: y is dropped, (40, 0, 30) has length
    // 50, and scaling it to 30 gives (24, 0, 18), which keeps its direction.
    Vec3 flow = parsed({{"flow", vec(40, 5, 30)}}).flow;
    EXPECT_NEAR(flow.x, 24.0f, 1e-4f);
    EXPECT_EQ(flow.y, 0.0f);
    EXPECT_NEAR(flow.z, 18.0f, 1e-4f);

    EXPECT_EQ(parsed({{"to", vec(1, 2, 3)}}).to, (Vec3{1, 2, 3}));
    EXPECT_FALSE(parsed({}).to);
    // A target with the largest float in all three parts means no teleport, the same result as
    // leaving "to" out.
    const double top = std::numeric_limits<float>::max();
    EXPECT_FALSE(parsed({{"to", vec(top, top, top)}}).to);
    // Stack modes are held as numbers: 0 is add, the default, 1 is max and 2 is replace.
    EXPECT_EQ(parsed({{"stack", DataValue("max")}}).stack, 1);
    EXPECT_EQ(parsed({{"stack", DataValue("replace")}}).stack, 2);
    EXPECT_EQ(parsed({}).stack, 0);
    EXPECT_EQ(parsed({{"key", DataValue(std::string(32, 'k'))}}).key, std::string(32, 'k'));

    EXPECT_TRUE(declared_move_is_empty(parsed({})));
    // A duration, a key or a stack mode counts as content by itself, even when the move has no
    // motion.
    EXPECT_FALSE(declared_move_is_empty(parsed({{"seconds", DataValue(5.0)}})));
    EXPECT_FALSE(declared_move_is_empty(parsed({{"key", DataValue("k")}})));
    EXPECT_FALSE(declared_move_is_empty(parsed({{"stack", DataValue("max")}})));

    // Data that is not a table is the neutral move; a speed that is a text is a problem.
    auto not_table = parse_declared_move(DataValue(3.0), "p.move");
    // This has to be fatal, because the std::get below would throw on an Issue.
    ASSERT_TRUE(std::holds_alternative<DeclaredMove>(not_table));
    EXPECT_TRUE(declared_move_is_empty(std::get<DeclaredMove>(not_table)));
    auto bad = parse_declared_move(DataValue(DataMap{{"speed", DataValue("fast")}}), "p.move");
    ASSERT_TRUE(std::holds_alternative<dravo::package::Issue>(bad));
    EXPECT_TRUE(std::get<dravo::package::Issue>(bad).path.starts_with("p.move"));
}

TEST(DeclaredMove, RecordValuesAreReadByPosition) {
    // Starting from the full default list makes the indices below valid. They are field positions,
    // so adding or moving a field in the record shifts them.
    schema::ValueList values = *declared_move_default().as_list();
    EXPECT_TRUE(declared_move_is_empty(build_declared_move(values)));
    values[0] = Value::number(9);                                           // speed over 4
    values[3] = Value::number(-1);                                          // friction under 0
    values[4] = Value::vec3(std::numeric_limits<float>::infinity(), 0, 0);  // not finite
    // NaN compares false with both bounds, so an ordinary clamp would let it through; bounce is
    // expected to become 0.
    values[6] = Value::number(std::numeric_limits<double>::quiet_NaN());
    values[11] = Value::integer(80);  // blink over 50
    values[12] = Value::number(99999);
    values[13] = Value::enumeration(7);  // out of range: add
    values[14] = Value::string(std::string(40, 'x'));
    // Each bad value is mended on its own and the rest are still read: 99999 seconds is held to
    // 3600, and a key of 40 characters is cut to 32.
    DeclaredMove m = declared_move_from_value(Value::list(values));
    EXPECT_EQ(m.speed, 4.0f);
    EXPECT_EQ(m.friction, 0.0f);
    EXPECT_EQ(m.force, (Vec3{}));
    EXPECT_EQ(m.bounce, 0.0f);
    EXPECT_EQ(m.blink, 50.0f);
    EXPECT_EQ(m.seconds, 3600.0);
    EXPECT_EQ(m.stack, 0);
    EXPECT_EQ(m.key, std::string(32, 'x'));
    // A short list and a value of another kind take the defaults.
    EXPECT_TRUE(declared_move_is_empty(build_declared_move({Value::string("x")})));
    EXPECT_TRUE(declared_move_is_empty(declared_move_from_value(Value::number(2))));

    EXPECT_EQ(blink_move(80).blink, 50.0f);
    EXPECT_EQ(blink_move(-1).blink, 0.0f);
    EXPECT_EQ(blink_move(std::numeric_limits<float>::quiet_NaN()).blink, 0.0f);
    // Apart from the blink distance the move is neutral, and a neutral speed is 1, not 0.
    EXPECT_EQ(blink_move(12).speed, 1.0f);
}

}  // namespace
}  // namespace morva::blocks
