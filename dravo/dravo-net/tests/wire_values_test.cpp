#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dravo/dravo-net/tests/test_bytes.h"
#include "dravo/dravo-net/wire_io.h"
#include "dravo/dravo-net/wire_quat.h"
#include "dravo/dravo-net/wire_value.h"

namespace dravo::net {
namespace {

using morva::schema::Value;
using morva::schema::ValueList;
using testing::Bytes;
using testing::hex;
using testing::hex_of;

Value nested(int depth, Value inner) {
    for (int i = 0; i < depth; ++i) inner = Value::list({std::move(inner)});
    return inner;
}

TEST(WireValues, FlattenedBytes) {
    struct Case {
        const char* what;
        ValueList values;
        const char* bytes;
    };
    const Case cases[] = {
        {"empty", {}, "00"},
        {"empty list", {Value::list({})}, "01 08 00"},
        {"mixed",
         {Value::integer(5), Value::list({Value::boolean(true), Value::string("a")}),
          Value::entity(std::nullopt)},
         "05 01 0A 08 02 00 01 05 01 61 07 00"},
        {"enum 300", {Value::enumeration(300)}, "01 06 AC 02"},
        {"entity none", {Value::entity(std::nullopt)}, "01 07 00"},
        {"entity 5", {Value::entity(5)}, "01 07 01 05"},
        {"int -1", {Value::integer(-1)}, "01 01 01"},
        {"float 1", {Value::number(1.0)}, "01 02 00 00 00 00 00 00 F0 3F"},
        {"vec3", {Value::vec3(1, 2, 3)}, "01 03 0000803F 00000040 00004040"},
        {"color is 4", {Value::color(1, 0, 0)}, "01 04 0000803F 00000000 00000000"},
        {"identity rotation is 9", {Value::rotation(0, 0, 0, 1)}, "01 09 03 00 00 00 00 00"},
        {"nested order",
         {Value::list({Value::integer(1), Value::list({Value::integer(2), Value::integer(3)}),
                       Value::integer(4)})},
         "06 08 03 01 02 08 02 01 04 01 06 01 08"},
    };
    for (const auto& c : cases) {
        const Bytes got = wire::to_bytes(c.values);
        EXPECT_EQ(hex_of(got), hex_of(hex(c.bytes))) << c.what;
        const auto flat = values_to_wire(c.values);
        ASSERT_TRUE(flat) << c.what;
        EXPECT_EQ(hex_of(wire::to_bytes(*flat)), hex_of(hex(c.bytes))) << c.what;
        // Read back: every kind but rotations returns exactly (the identity does too).
        wire::In in(got);
        ValueList back;
        in.get(back);
        ASSERT_TRUE(in.ok()) << c.what << ": " << in.fault();
        EXPECT_EQ(back, c.values) << c.what;
    }
}

TEST(WireValues, DepthLimitOnBothSides) {
    const auto at_limit = values_to_wire({nested(32, Value::boolean(true))});
    ASSERT_TRUE(at_limit);
    EXPECT_EQ(at_limit->size(), 33u);
    EXPECT_EQ(values_to_wire({nested(33, Value::boolean(true))}).error(), EncodeError(TooDeep{32}));
    // The refusal does not depend on what else the list holds.
    EXPECT_FALSE(values_to_wire({Value::integer(1), nested(33, Value::integer(2))}));
    EXPECT_EQ(values_from_wire(*at_limit).value(), ValueList{nested(32, Value::boolean(true))});

    std::vector<WireValue> too_deep(33, wv::List{1});
    too_deep.push_back(wv::Bool{true});
    EXPECT_EQ(values_from_wire(too_deep).error(), "values nest more than 32 lists deep");
}

TEST(WireValues, ReadingRefusals) {
    struct Case {
        const char* what;
        std::vector<WireValue> wire;
        std::string error;  // empty: reads
    };
    const Case cases[] = {
        {"3 announced, 2 follow",
         {wv::List{3}, wv::Int{1}, wv::Int{2}},
         "a list of 3 items runs past the end"},
        {"inner fills one place",
         {wv::List{2}, wv::List{1}, wv::Int{1}},
         "a list runs past the end"},
        {"empty lists nest", {wv::List{1}, wv::List{0}, wv::List{0}}, ""},
    };
    for (const auto& c : cases) {
        const auto got = values_from_wire(c.wire);
        if (c.error.empty()) {
            ASSERT_TRUE(got) << c.what;
            EXPECT_EQ(*got, (ValueList{Value::list({Value::list({})}), Value::list({})}));
        } else {
            EXPECT_EQ(got.error(), c.error) << c.what;
        }
    }
}

// Reading the bytes straight into nested values gives what reading the flat elements and then
// rebuilding gives: the same values, or the same first fault.
TEST(WireValues, DirectReadMatchesFlatRead) {
    const std::string deep = [] {
        std::string text = "22";  // 34 elements: 33 headers of one item, then a bool
        for (int i = 0; i < 33; ++i) text += " 08 01";
        return text + " 00 01";
    }();
    struct Case {
        const char* what;
        std::string bytes;
        std::string fault;  // empty: reads
    };
    const Case cases[] = {
        {"nested", "06 08 03 01 02 08 02 01 04 01 06 01 08", ""},
        {"empty lists nest", "03 08 01 08 00 08 00", ""},
        {"scalars before a list", "04 01 02 00 01 08 01 01 04", ""},
        {"scalars before a list past the end", "03 01 02 08 03 01 04",
         "a list of 3 items runs past the end"},
        {"every kind",
         "09 00 01 01 03 02 000000000000F03F 03 0000803F 00000040 00004040 04 0000803F 00000000 "
         "00000000 05 02 68 69 06 AC 02 07 01 05 09 03 00 00 00 00 00",
         ""},
        {"count past the bytes", "05 01 02", "Hit the end of buffer, expected more data"},
        {"unknown kind", "02 01 02 0B", "unknown variant 11"},
        {"list past the end", "03 08 03 01 02 01 04", "a list of 3 items runs past the end"},
        {"inner fills one place", "03 08 02 08 01 01 02", "a list runs past the end"},
        {"too deep", deep, "values nest more than 32 lists deep"},
        {"bad bool after a refused shape", "03 08 05 00 02", "Found a bool that wasn't 0 or 1"},
        {"unknown kind after a refused shape", "03 08 05 0C", "unknown variant 12"},
        {"cut vec3", "01 03 0000803F", "Hit the end of buffer, expected more data"},
        {"bad utf-8", "01 05 01 FF", "Tried to parse invalid utf-8"},
        {"bad option", "01 07 02", "Found an Option discriminant that wasn't 0 or 1"},
        {"cut rotation", "01 09 03 00 00", "Hit the end of buffer, expected more data"},
    };
    for (const auto& c : cases) {
        const Bytes raw = hex(c.bytes);
        wire::In direct(raw);
        ValueList read;
        direct.get(read);

        wire::In flat_in(raw);
        std::vector<WireValue> flat;
        flat_in.get(flat);
        const auto rebuilt =
            flat_in.ok() ? values_from_wire(flat)
                         : std::expected<ValueList, std::string>(std::unexpected(flat_in.fault()));
        if (c.fault.empty()) {
            ASSERT_TRUE(direct.ok()) << c.what << ": " << direct.fault();
            ASSERT_TRUE(rebuilt) << c.what;
            EXPECT_EQ(read, *rebuilt) << c.what;
            EXPECT_EQ(hex_of(wire::to_bytes(read)), hex_of(raw)) << c.what;
        } else {
            EXPECT_FALSE(direct.ok()) << c.what;
            EXPECT_EQ(direct.fault(), c.fault) << c.what;
            ASSERT_FALSE(rebuilt) << c.what;
            EXPECT_EQ(rebuilt.error(), c.fault) << c.what;
        }
    }
}

TEST(PackedRotation, Bytes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float x, y, z, w;
        const char* bytes;
    };
    const Case cases[] = {
        {"identity", 0, 0, 0, 1, "03 00 00 00 00 00"},
        {"negated identity", 0, 0, 0, -1, "03 00 00 00 00 00"},
        {"x", 1, 0, 0, 0, "00 00 00 00 00 00"},
        {"tie drops the later", 0, 0.7071068f, 0, 0.7071068f, "03 00 FE 7F 00 00"},
        {"halves", 0.5f, 0.5f, 0.5f, 0.5f, "07 B5 82 5A 41 2D"},
        {"negative w flips", 0.5f, -0.5f, 0.5f, -0.5f, "FF 4A 83 5A BF 52"},
        {"nan is dropped", nan, 0, 0, 1, "00 00 00 00 FF 3F"},
    };
    for (const auto& c : cases) {
        const auto six = rotation_bytes(pack_rotation(c.x, c.y, c.z, c.w));
        EXPECT_EQ(hex_of(Bytes(six.begin(), six.end())), hex_of(hex(c.bytes))) << c.what;
    }
    // Kept components: NaN stored as 0, infinities clamped to the stored range.
    const auto fields = [](std::uint64_t bits) {
        std::int32_t out[3];
        for (int k = 0; k < 3; ++k) {
            std::int32_t f = static_cast<std::int32_t>((bits >> (15 * k + 2)) & 0x7FFF);
            out[k] = f & 0x4000 ? f - 0x8000 : f;
        }
        return std::array<std::int32_t, 3>{out[0], out[1], out[2]};
    };
    // Two NaNs: the later is dropped, the earlier kept as 0.
    EXPECT_EQ(fields(pack_rotation(nan, nan, 0, 0)), (std::array<std::int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(fields(pack_rotation(nan, 0, 0, 1e30f)), (std::array<std::int32_t, 3>{0, 0, 16383}));
    EXPECT_EQ(fields(pack_rotation(-inf, 0, 0, nan)), (std::array<std::int32_t, 3>{-16383, 0, 0}));
}

TEST(PackedRotation, Unpacks) {
    struct Case {
        const char* bytes;
        morva::schema::Quat expected;
        float tolerance;
    };
    const Case cases[] = {
        {"03 00 00 00 00 00", {0, 0, 0, 1}, 0},
        {"00 00 00 00 00 00", {1, 0, 0, 0}, 0},
        {"03 00 FE 7F 00 00", {0, 0.7071068f, 0, 0.7071068f}, 1e-7f},
        {"07 B5 82 5A 41 2D", {0.50002f, 0.50002f, 0.50002f, 0.49994f}, 1e-5f},
        {"FF 4A 83 5A BF 52", {-0.5f, 0.5f, -0.5f, 0.5f}, 1e-4f},
        {"00 00 00 00 FF 3F", {0.7071068f, 0, 0, 0.7071068f}, 1e-6f},
    };
    for (const auto& c : cases) {
        const Bytes raw = hex(c.bytes);
        std::array<std::uint8_t, 6> six{};
        std::copy(raw.begin(), raw.end(), six.begin());
        const auto q = unpack_rotation(rotation_bits(six));
        EXPECT_NEAR(q.x, c.expected.x, c.tolerance) << c.bytes;
        EXPECT_NEAR(q.y, c.expected.y, c.tolerance) << c.bytes;
        EXPECT_NEAR(q.z, c.expected.z, c.tolerance) << c.bytes;
        EXPECT_NEAR(q.w, c.expected.w, c.tolerance) << c.bytes;
    }
    // The identity comes back bit for bit.
    EXPECT_EQ(unpack_rotation(pack_rotation(0, 0, 0, 1)), (morva::schema::Quat{0, 0, 0, 1}));
}

TEST(WireChar, HoldsExactlyOneCharacter) {
    struct Case {
        const char* bytes;
        bool ok;
    };
    for (const Case c : {Case{"01 6A", true}, Case{"02 C3 A9", true}, Case{"02 6A 6B", false},
                         Case{"00", false}, Case{"01 FF", false}}) {
        const Bytes raw = hex(c.bytes);
        wire::In in(raw);
        char32_t got = 0;
        in.get(got);
        EXPECT_EQ(in.ok(), c.ok) << c.bytes;
    }
}

}  // namespace
}  // namespace dravo::net
