#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "lib/binser/reader.h"
#include "lib/binser/writer.h"

namespace binser {
namespace {

using Bytes = std::vector<std::uint8_t>;

template <class F>
Bytes written(F&& write) {
    Bytes out;
    Writer w(out);
    write(w);
    return out;
}

TEST(Writer, ShortestForms) {
    struct Case {
        const char* what;
        Bytes bytes;
        Bytes expected;
    };
    const Case cases[] = {
        {"u16 max", written([](Writer& w) { w.varint(65535); }), {0xFF, 0xFF, 0x03}},
        {"u32 max",
         written([](Writer& w) { w.varint(0xFFFFFFFF); }),
         {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {"u64 max",
         written([](Writer& w) { w.varint(UINT64_MAX); }),
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}},
        {"two bytes and three, then a byte",
         written([](Writer& w) { w.varint(16383), w.varint(16384), w.u8(7); }),
         {0xFF, 0x7F, 0x80, 0x80, 0x01, 0x07}},
        {"zero", written([](Writer& w) { w.varint(0); }), {0x00}},
        {"127/128", written([](Writer& w) { w.varint(127), w.varint(128); }), {0x7F, 0x80, 0x01}},
        {"i64",
         written([](Writer& w) {
             for (std::int64_t v : {0, -1, 1, -64, 64}) w.i64(v);
         }),
         {0x00, 0x01, 0x02, 0x7F, 0x80, 0x01}},
        {"char e-acute",
         written([](Writer& w) { w.option_tag(true), w.character(U'é'); }),
         {0x01, 0x02, 0xC3, 0xA9}},
        {"char astral",
         written([](Writer& w) { w.character(U'\U0001F600'); }),
         {0x04, 0xF0, 0x9F, 0x98, 0x80}},
        {"f32 1.0", written([](Writer& w) { w.f32(1.0f); }), {0x00, 0x00, 0x80, 0x3F}},
        {"f64 -2.5", written([](Writer& w) { w.f64(-2.5); }), {0, 0, 0, 0, 0, 0, 0x04, 0xC0}},
        {"string", written([](Writer& w) { w.string("A"); }), {0x01, 0x41}},
        {"bool", written([](Writer& w) { w.boolean(true), w.boolean(false); }), {0x01, 0x00}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.bytes, c.expected) << c.what;
}

TEST(Reader, RoundTripsEveryKind) {
    const std::uint8_t raw[] = {1, 2, 255};
    const Bytes data = written([&](Writer& w) {
        w.u8(200);
        w.boolean(true);
        w.varint(65535);
        w.varint(0xFFFFFFFF);
        w.varint(std::numeric_limits<std::uint64_t>::max());
        w.i64(std::numeric_limits<std::int64_t>::min());
        w.i64(std::numeric_limits<std::int64_t>::max());
        w.f32(-0.5f);
        w.f64(1e300);
        w.string("h\xC3\xA9llo");
        w.character(U'\U0001F600');
        w.bytes(raw);
        w.option_tag(false);
        w.varint(5);
    });
    Reader r(data);
    EXPECT_EQ(r.u8(), 200);
    EXPECT_TRUE(r.boolean());
    EXPECT_EQ(r.u16(), 65535);
    EXPECT_EQ(r.u32(), 0xFFFFFFFFu);
    EXPECT_EQ(r.u64(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(r.i64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(r.i64(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(r.f32(), -0.5f);
    EXPECT_EQ(r.f64(), 1e300);
    EXPECT_EQ(r.string(), "h\xC3\xA9llo");
    EXPECT_EQ(r.character(), U'\U0001F600');
    EXPECT_EQ(r.bytes(), (Bytes{1, 2, 255}));
    EXPECT_FALSE(r.option_tag());
    EXPECT_EQ(r.variant(), 5u);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(Reader, AcceptsLongerThanNeededWithinWidth) {
    const Bytes data = {0x81, 0x80, 0x00, 0x80, 0x80, 0x80, 0x80, 0x00};
    Reader r(data);
    EXPECT_EQ(r.u16(), 1);
    EXPECT_EQ(r.u32(), 0u);
    EXPECT_TRUE(r.ok());
}

TEST(Reader, NarrowZigzagReadsKeepTheirWidth) {
    struct Case {
        Bytes bytes;
        bool is16;
        std::int64_t expected;  // ignored when the read must fail
        bool ok;
    };
    const Case cases[] = {
        {{0x01}, true, -1, true},
        {{0xFE, 0xFF, 0x03}, true, 32767, true},
        {{0xFF, 0xFF, 0x03}, true, -32768, true},
        {{0xFF, 0xFF, 0x04}, true, 0, false},
        {{0xFE, 0xFF, 0xFF, 0xFF, 0x0F}, false, 2147483647, true},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, false, -2147483648LL, true},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x1F}, false, 0, false},
        {{0x80}, false, 0, false},
    };
    for (const auto& c : cases) {
        Reader r(c.bytes);
        const std::int64_t got = c.is16 ? std::int64_t{r.i16()} : std::int64_t{r.i32()};
        EXPECT_EQ(r.ok(), c.ok) << c.expected;
        if (c.ok) {
            EXPECT_EQ(got, c.expected);
            EXPECT_EQ(written([&](Writer& w) { w.i64(c.expected); }), c.bytes);
        }
    }
}

TEST(Reader, CharTakesFirstCharacter) {
    const Bytes data = {0x02, 'a', 'b'};
    Reader r(data);
    EXPECT_EQ(r.character(), U'a');
    EXPECT_TRUE(r.ok());
}

TEST(Reader, MalformedInput) {
    enum Kind {
        k_u8,
        k_bool,
        k_u16,
        k_u32,
        k_u64,
        k_f64,
        k_string,
        k_char,
        k_bytes,
        k_option,
        k_variant
    };
    struct Case {
        const char* what;
        Kind kind;
        Bytes bytes;
        DecodeError error;
    };
    const Case cases[] = {
        {"empty u8", k_u8, {}, DecodeError::unexpected_end},
        {"bool 2", k_bool, {2}, DecodeError::bad_bool},
        {"u16 fourth byte", k_u16, {0x80, 0x80, 0x80, 0x00}, DecodeError::bad_varint},
        {"u16 third byte 4", k_u16, {0xFF, 0xFF, 0x04}, DecodeError::bad_varint},
        {"u32 fifth byte 0x10", k_u32, {0xFF, 0xFF, 0xFF, 0xFF, 0x10}, DecodeError::bad_varint},
        {"u32 truncated", k_u32, {0xFF, 0xFF}, DecodeError::unexpected_end},
        {"u64 tenth byte 2",
         k_u64,
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02},
         DecodeError::bad_varint},
        {"u64 eleven bytes",
         k_u64,
         {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00},
         DecodeError::bad_varint},
        {"f64 short", k_f64, {1, 2, 3}, DecodeError::unexpected_end},
        {"string past end", k_string, {5, 'a', 'b'}, DecodeError::unexpected_end},
        {"string bad utf8", k_string, {2, 0xC3, 0x28}, DecodeError::bad_utf8},
        {"string huge length",
         k_string,
         {0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 'a'},
         DecodeError::unexpected_end},
        {"char length 5", k_char, {5, 'a', 'b', 'c', 'd', 'e'}, DecodeError::bad_char},
        {"char empty", k_char, {0}, DecodeError::bad_char},
        {"char bad utf8", k_char, {1, 0xFF}, DecodeError::bad_char},
        {"char truncated", k_char, {3, 0xE2}, DecodeError::unexpected_end},
        {"bytes past end", k_bytes, {4, 1, 2}, DecodeError::unexpected_end},
        {"option 2", k_option, {2}, DecodeError::bad_option_tag},
        {"variant past u32",
         k_variant,
         {0x80, 0x80, 0x80, 0x80, 0x10},
         DecodeError::variant_too_large},
    };
    for (const auto& c : cases) {
        Reader r(c.bytes);
        switch (c.kind) {
            case k_u8:
                r.u8();
                break;
            case k_bool:
                r.boolean();
                break;
            case k_u16:
                r.u16();
                break;
            case k_u32:
                r.u32();
                break;
            case k_u64:
                r.u64();
                break;
            case k_f64:
                r.f64();
                break;
            case k_string:
                r.string();
                break;
            case k_char:
                r.character();
                break;
            case k_bytes:
                r.bytes();
                break;
            case k_option:
                r.option_tag();
                break;
            case k_variant:
                r.variant();
                break;
        }
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(*r.error(), c.error) << c.what;
    }
}

TEST(Reader, FirstFaultIsKept) {
    const Bytes data = {2, 0xFF};
    Reader r(data);
    r.boolean();
    r.u8();  // would succeed, but the reader has already failed
    r.u8();
    EXPECT_EQ(*r.error(), DecodeError::bad_bool);
    EXPECT_EQ(message(*r.error()), "Found a bool that wasn't 0 or 1");
}

TEST(ReadList, ForgedCountReservesNothing) {
    // A count of 1,000,000 followed by three bytes: nothing is reserved, and the read ends
    // with an unexpected end once the bytes run out.
    Bytes data = written([](Writer& w) { w.varint(1'000'000); });
    data.insert(data.end(), {1, 2, 3});
    Reader r(data);
    EXPECT_EQ(r.reserve_for<std::uint64_t>(1'000'000), 0u);
    const auto list = read_list<std::uint32_t>(r, [](Reader& rr) { return rr.u32(); });
    EXPECT_EQ(*r.error(), DecodeError::unexpected_end);
    EXPECT_LT(list.capacity(), 16u);  // grown by pushes only, never reserved
}

TEST(ReadList, ElementBudgetCoversAllLists) {
    Bytes data = written([](Writer& w) {
        w.varint(2), w.varint(7), w.varint(8);
        w.varint(2), w.varint(9), w.varint(10);
    });
    Reader r(data);
    r.set_element_budget(3);
    auto read_u32s = [](Reader& rr) {
        return read_list<std::uint32_t>(rr, [](Reader& x) { return x.u32(); });
    };
    EXPECT_EQ(read_u32s(r), (std::vector<std::uint32_t>{7, 8}));
    read_u32s(r);
    EXPECT_EQ(*r.error(), DecodeError::too_many_elements);
}

TEST(ReadList, ReserveIsCappedAtOneMebibyte) {
    const Bytes data(4 * 1024 * 1024, 0);
    Reader r(data);
    EXPECT_EQ(r.reserve_for<std::uint64_t>(3'000'000), max_reserve_bytes / 8);
    EXPECT_EQ(r.reserve_for<std::uint8_t>(100), 100u);
}

TEST(Messages, ExactTexts) {
    EXPECT_EQ(message(DecodeError::unexpected_end), "Hit the end of buffer, expected more data");
    EXPECT_EQ(message(DecodeError::bad_varint),
              "Found a varint that didn't terminate. Is the usize too big for this platform?");
    EXPECT_EQ(message(DecodeError::bad_char), "Found an invalid unicode char");
    EXPECT_EQ(message(DecodeError::bad_utf8), "Tried to parse invalid utf-8");
    EXPECT_EQ(message(DecodeError::bad_option_tag),
              "Found an Option discriminant that wasn't 0 or 1");
    EXPECT_EQ(to_error(DecodeError::bad_bool).message(), "Found a bool that wasn't 0 or 1");
}

}  // namespace
}  // namespace binser
