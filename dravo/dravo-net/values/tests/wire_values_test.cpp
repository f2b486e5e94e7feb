#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "dravo/dravo-net/tests/test_bytes.h"
#include "dravo/dravo-net/codec/wire_io.h"
#include "dravo/dravo-net/values/wire_quat.h"
#include "dravo/dravo-net/values/wire_value.h"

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

// Elements amid a long list, where they are read in runs straight from the bytes, read as
// the flat elements do: the same values, or the same first fault.
TEST(WireValues, ElementsAmidLongListsReadAsFlatElements) {
    const std::string long_text = [] {
        std::string text = "05 80 01";  // 128 letters
        for (int i = 0; i < 128; ++i) text += " 61";
        return text;
    }();
    struct Case {
        const char* what;
        std::string elements;
        int count;
        bool ok;
    };
    const Case cases[] = {
        {"bool", "00 01", 1, true},
        {"bad bool", "00 02", 1, false},
        {"int of two bytes", "01 AC 02", 1, true},
        {"int of nine bytes", "01 FF FF FF FF FF FF FF FF 7F", 1, true},
        {"int of ten bytes", "01 FF FF FF FF FF FF FF FF FF 01", 1, true},
        {"int past its width", "01 FF FF FF FF FF FF FF FF FF 02", 1, false},
        {"float", "02 000000000000F03F", 1, true},
        {"color", "04 0000803F 00000000 00000000", 1, true},
        {"empty string", "05 00", 1, true},
        {"ascii string", "05 05 63 72 61 74 65", 1, true},
        {"string of eight", "05 08 61 62 63 64 65 66 67 68", 1, true},
        {"short string before a high byte", "05 01 61 01 FF 01", 2, true},
        {"two-byte letter", "05 02 C3 A9", 1, true},
        {"bad utf-8", "05 02 C3 28", 1, false},
        {"bad utf-8 in a long text", long_text.substr(0, long_text.size() - 2) + "FF", 1, false},
        {"long text", long_text, 1, true},
        {"string past the end", "05 7F 61", 1, false},
        {"enum of three bytes", "06 FF FF 03", 1, true},
        {"enum past its width", "06 FF FF 04", 1, false},
        {"entity none", "07 00", 1, true},
        {"entity", "07 01 AC 02", 1, true},
        {"entity of five bytes", "07 01 FF FF FF FF 0F", 1, true},
        {"entity past its width", "07 01 FF FF FF FF 1F", 1, false},
        {"bad option", "07 02", 1, false},
        {"rotation", "09 07 B5 82 5A 41 2D", 1, true},
        {"kind in two bytes", "80 00 01", 1, true},
        {"unknown kind", "0A", 1, false},
        {"list", "08 02 00 01 00 00", 3, true},
    };
    const Bytes vec3 = hex("03 0000803F 00000040 00004040");
    for (const auto& c : cases) {
        Bytes raw{static_cast<std::uint8_t>(16 + c.count)};
        for (int i = 0; i < 8; ++i) raw.insert(raw.end(), vec3.begin(), vec3.end());
        const Bytes middle = hex(c.elements);
        raw.insert(raw.end(), middle.begin(), middle.end());
        for (int i = 0; i < 8; ++i) raw.insert(raw.end(), {0x00, 0x01});
        raw.push_back(0x2A);  // a byte after the list

        wire::In direct(raw);
        ValueList read;
        direct.get(read);
        wire::In flat_in(raw);
        std::vector<WireValue> flat;
        flat_in.get(flat);
        ASSERT_EQ(direct.ok(), c.ok) << c.what << ": " << direct.fault();
        if (!c.ok) {
            const std::string fault =
                flat_in.ok() ? values_from_wire(flat).error() : flat_in.fault();
            EXPECT_EQ(direct.fault(), fault) << c.what;
            continue;
        }
        ASSERT_TRUE(flat_in.ok()) << c.what;
        const auto rebuilt = values_from_wire(flat);
        ASSERT_TRUE(rebuilt) << c.what;
        EXPECT_EQ(read, *rebuilt) << c.what;
        EXPECT_EQ(direct.remaining(), 1u) << c.what;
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

// The unpacking steps one after another as they are defined: each kept field divided by the
// scale and then by sqrt(2), the dropped one restored from the others, all four divided by
// the length.
morva::schema::Quat unpack_by_steps(std::uint64_t bits) {
    const int dropped = static_cast<int>(bits & 3);
    float c[4] = {0, 0, 0, 0};
    for (int k = 0, slot = 0; k < 3; ++k, ++slot) {
        if (slot == dropped) ++slot;
        auto field = static_cast<std::int32_t>((bits >> (15 * k + 2)) & 0x7FFF);
        if (field & 0x4000) field -= 0x8000;
        c[slot] = static_cast<float>(field) / 16383.0f / 1.4142135f;
    }
    const float rest = 1.0f - (((c[0] * c[0] + c[1] * c[1]) + c[2] * c[2]) + c[3] * c[3]);
    c[dropped] = std::sqrt(std::max(0.0f, rest));
    const float length = std::sqrt(((c[0] * c[0] + c[1] * c[1]) + c[2] * c[2]) + c[3] * c[3]);
    return {c[0] / length, c[1] / length, c[2] / length, c[3] / length};
}

std::array<std::uint32_t, 4> bits_of(const morva::schema::Quat& q) {
    return {std::bit_cast<std::uint32_t>(q.x), std::bit_cast<std::uint32_t>(q.y),
            std::bit_cast<std::uint32_t>(q.z), std::bit_cast<std::uint32_t>(q.w)};
}

// Unpacking gives the bits of the defined steps for every value of every kept field at every
// dropped index, and for a spread of whole patterns.
TEST(PackedRotation, UnpacksAsTheStepsDo) {
    int mismatches = 0;
    const auto check = [&](std::uint64_t bits) {
        if (bits_of(unpack_rotation(bits)) != bits_of(unpack_by_steps(bits))) {
            if (++mismatches <= 5) ADD_FAILURE() << "bits " << std::hex << bits;
        }
    };
    for (std::uint64_t dropped = 0; dropped < 4; ++dropped) {
        for (int k = 0; k < 3; ++k) {
            for (std::uint64_t field = 0; field < 0x8000; ++field) {
                // The other two fields at 0 and at a middling value.
                check(dropped | field << (15 * k + 2));
                check(dropped | 0x1234ull << 2 | 0x2345ull << 17 | 0x0F0Full << 32 |
                      field << (15 * k + 2));
            }
        }
    }
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 200000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        check(state >> 16);
    }
    // Packed unit rotations, whose squares add up to 1, the float above or the floats below.
    for (int i = 0; i < 100000; ++i) {
        float c[4];
        float norm = 0;
        for (float& v : c) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            v = static_cast<float>(static_cast<std::int32_t>(state >> 32)) / 2147483648.0f;
            norm += v * v;
        }
        norm = std::sqrt(norm);
        check(pack_rotation(c[0] / norm, c[1] / norm, c[2] / norm, c[3] / norm));
    }
    EXPECT_EQ(mismatches, 0);
}

// The packing steps as they are defined, rounding with the library's half-away-from-zero.
std::uint64_t pack_by_steps(float x, float y, float z, float w) {
    const float c[4] = {x, y, z, w};
    const auto magnitude = [](float v) { return std::bit_cast<std::uint32_t>(v) & 0x7FFFFFFFu; };
    int dropped = 0;
    for (int i = 1; i < 4; ++i) {
        if (magnitude(c[i]) >= magnitude(c[dropped])) dropped = i;
    }
    const float s = c[dropped] < 0.0f ? -1.0f : 1.0f;
    std::uint64_t bits = static_cast<std::uint64_t>(dropped);
    int shift = 2;
    for (int i = 0; i < 4; ++i) {
        if (i == dropped) continue;
        const float scaled = (c[i] * (s * 1.4142135f)) * 16383.0f;
        std::int32_t stored = 0;
        if (!std::isnan(scaled)) {
            stored = static_cast<std::int32_t>(std::clamp(std::round(scaled), -16383.0f, 16383.0f));
        }
        bits |= (static_cast<std::uint64_t>(stored) & 0x7FFF) << shift;
        shift += 15;
    }
    return bits;
}

// Packing gives the bits of the defined steps, rounding halves and their neighbours included.
TEST(PackedRotation, PacksAsTheStepsDo) {
    int mismatches = 0;
    const auto check = [&](float x, float y, float z, float w) {
        if (pack_rotation(x, y, z, w) != pack_by_steps(x, y, z, w)) {
            if (++mismatches <= 5) ADD_FAILURE() << x << " " << y << " " << z << " " << w;
        }
    };
    // Components that scale to a whole number and a half, and to the floats either side.
    const float step = 1.0f / (1.4142135f * 16383.0f);
    for (int n = -16400; n <= 16400; n += 7) {
        const float c = (static_cast<float>(n) + 0.5f) * step;
        for (const float v : {c, std::nextafter(c, 0.0f), std::nextafter(c, 2.0f)}) {
            check(v, 0.1f, -0.2f, 1.0f);
            check(-0.3f, v, 0.2f, -1.0f);
        }
    }
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    check(inf, 0.5f, -inf, nan);
    check(-inf, 0.5f, 0.25f, 0.75f);
    std::uint64_t state = 0x2545F4914F6CDD1Du;
    const auto next = [&] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<float>(static_cast<std::int32_t>(state >> 32)) / 2147483648.0f;
    };
    for (int i = 0; i < 100000; ++i) check(next(), next(), next(), next());
    EXPECT_EQ(mismatches, 0);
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
