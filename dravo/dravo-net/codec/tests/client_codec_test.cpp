/*
 * Checks the client message codec against hand-written bytes, malformed input, the size limit and
 * a round trip. The hex cases fix the layout itself, which a round trip alone could not do,
 * because an encoder and a decoder that changed together would still agree. Counts, lengths and
 * most integers are varints of seven bits a byte, and signed ones are zigzag coded, so 0A reads as
 * 5.
 */
#include <gtest/gtest.h>

#include <string>

#include "dravo/dravo-net/codec/codec_client.h"
#include "dravo/dravo-net/tests/test_bytes.h"

namespace dravo::net {
namespace {

using morva::schema::Value;
using testing::Bytes;
using testing::cat;
using testing::hex;
using testing::hex_of;

// An input with every field zero and no action, before its action and ack bytes.
const char* const plain_input = "01 01 00000000 00000000 00000000 00000000 00 00 00 00 00 00 00";

// In the tap case 00 01 02 is the position (0, -1, 1) in zigzag form, and 01 07 is a present
// optional 7. FF FF 03 gives 127 + 127 * 128 + 3 * 16384 = 65535, the largest 16-bit value.
TEST(ClientCodec, DecodesLayouts) {
    struct Case {
        const char* what;
        Bytes bytes;
        ClientMessage expected;
    };
    InputState tapped;
    tapped.seq = 1;
    tapped.action = input_action::Tap{2, 0, IntVec3{0, -1, 1}, 7, std::nullopt};
    const Case cases[] = {
        {"join", hex("00 38 02 61 62 00 00"), {ClientMessage::Join{56, "ab", {}, {}}}},
        {"join u16 in three bytes", hex("00 FF FF 03 00 00 00"), {ClientMessage::Join{65535}}},
        {"input", cat(hex(plain_input), hex("00 00")), {ClientMessage::Input{InputState{1}, {}}}},
        {"tap button past 1 reads as 2",
         cat(hex(plain_input), hex("01 05 07 00 00 01 02 01 07 00 00")),
         {ClientMessage::Input{tapped, {}}}},
        {"remote", hex("02 01 61 01 01 0A"), {ClientMessage::Remote{"a", {Value::integer(5)}}}},
        {"studio reset", hex("03 04"), {ClientMessage::Studio{studio_request::Reset{}}}},
        {"voice of 100 bytes",
         cat(hex("04 09 64"), Bytes(100, 7)),
         {ClientMessage::Voice{9, Bytes(100, 7)}}},
        {"menu -1",
         hex("06 01 FF FF FF FF 0F"),
         {ClientMessage::UiReply{ui_reply::MenuClose{0xFFFFFFFFu}}}},
    };
    for (const auto& c : cases) {
        const auto got = decode_client_message(c.bytes);
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(*got, c.expected) << c.what;
    }
}

// Inputs that must come back as Malformed. The integer cases sit one step past the range: a third
// byte of 4 adds 4 * 16384 = 65536 to a 16-bit value, and a fifth byte of 16 adds 2^32 to a 32-bit
// one. The length cases announce more than follows, such as a string of 127 bytes with one byte
// left.
TEST(ClientCodec, Refusals) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"tag 7", hex("07")},
        {"u16 third byte 4", hex("00 FF FF 04 00 00 00")},
        {"bool 2 in input",
         cat(hex("01 01 00000000 00000000 00000000 00000000 02"), hex("00 00 00 00 00 00 00 00"))},
        {"input action tag 6", cat(hex(plain_input), hex("01 06 00"))},
        {"option marker 2", cat(hex(plain_input), hex("02"))},
        {"studio tag 16", hex("03 10")},
        {"ui reply tag 4", hex("06 04")},
        {"panel event tag 4", hex("06 02 00 04")},
        {"wire value tag 10", hex("02 00 01 0A")},
        {"list past the end", hex("02 01 61 01 08 03")},
        {"bad utf-8 name", hex("00 38 01 FF 00 00")},
        {"trailing byte", hex("00 38 02 61 62 00 00 00")},
        {"string past the end", hex("00 38 7F 61")},
        {"forged count", hex("05 FF FF FF FF 0F")},
        {"u32 fifth byte 16", hex("04 FF FF FF FF 10 00")},
    };
    for (const auto& c : cases) {
        const auto got = decode_client_message(c.bytes);
        ASSERT_FALSE(got) << c.what;
        EXPECT_TRUE(std::holds_alternative<Malformed>(got.error())) << c.what;
    }
    // This join is valid up to its last byte, so the text must count just the one byte left over.
    EXPECT_EQ(
        std::get<Malformed>(decode_client_message(hex("00 38 02 61 62 00 00 00")).error()).what,
        "1 trailing bytes");
}

TEST(ClientCodec, SizeLimitCountsTheWholeMessage) {
    // Tag, seq, a three-byte length and 65,531 frame bytes: exactly 65,536.
    const Bytes at_limit = cat(hex("04 00 FB FF 03"), Bytes(65531, 1));
    ASSERT_EQ(at_limit.size(), 65536u);
    EXPECT_TRUE(decode_client_message(at_limit));
    // The added byte is also a trailing one, so this shows that the size refusal wins over the
    // Malformed one.
    const Bytes over = cat(at_limit, Bytes{0});
    EXPECT_EQ(decode_client_message(over).error(), DecodeError(TooLarge{65537}));
}

// Names past the 32nd are dropped, and a name over 16 bytes turns into an empty one but keeps its
// place, so the names after it do not shift. Neither makes the message fail.
TEST(ClientCodec, KeyNamesAreCut) {
    ClientMessage::Keys keys;
    for (int i = 0; i < 40; ++i) keys.names.push_back("k" + std::to_string(i));
    keys.names[1] = std::string(17, 'a');
    keys.names[2] = std::string(16, 'b');
    const auto got = decode_client_message(*encode_client_message({keys}));
    ASSERT_TRUE(got);
    const auto& names = std::get<ClientMessage::Keys>(got->kind).names;
    ASSERT_EQ(names.size(), 32u);
    EXPECT_EQ(names[0], "k0");
    EXPECT_EQ(names[1], "");
    EXPECT_EQ(names[2], std::string(16, 'b'));
    EXPECT_EQ(names[31], "k31");
}

TEST(ClientCodec, EveryKindRoundTrips) {
    // Neighbouring fields differ, so a swapped pair or a dropped field shows in the comparison.
    // 0x80000001 has its top bit set and needs all five bytes of a 32-bit varint.
    InputState state{7,
                     0.5f,
                     -1,
                     3.25f,
                     -0.5f,
                     true,
                     false,
                     true,
                     false,
                     0x80000001u,
                     99,
                     true,
                     input_action::Point{IntVec3{-5, 6, -2000000}, 3, true, -1000, 0, 1000}};
    const ClientMessage messages[] = {
        {ClientMessage::Join{56, "Ann", std::array<std::uint8_t, 32>{1, 2, 3}, Bytes{9, 8}}},
        {ClientMessage::Input{state, 41}},
        {ClientMessage::Remote{"Go",
                               {Value::list({Value::string("x"), Value::entity(4)}),
                                Value::vec3(1, 2, 3), Value::color(0, 0.5f, 1)}}},
        {ClientMessage::Studio{studio_request::RenameImage{"images/a.png", "b"}}},
        {ClientMessage::Studio{studio_request::TestBattle{"slime"}}},
        {ClientMessage::Voice{3, Bytes(164, 2)}},
        {ClientMessage::Keys{{"jump", "e"}}},
        {ClientMessage::UiReply{ui_reply::MenuPick{4, "sword", "buy", 2}}},
        {ClientMessage::UiReply{
            ui_reply::Panel{"inv", panel_event::DropWorld{"s1", {1, 2, 3}, {}}}}},
        {ClientMessage::UiReply{ui_reply::KitReply{"rpg", {Value::enumeration(2)}}}},
    };
    // The bytes go into the failure text because they show which field went wrong.
    for (const auto& message : messages) {
        const auto bytes = encode_client_message(message);
        ASSERT_TRUE(bytes);
        const auto back = decode_client_message(*bytes);
        ASSERT_TRUE(back) << hex_of(*bytes);
        EXPECT_EQ(*back, message) << hex_of(*bytes);
    }
}

}  // namespace
}  // namespace dravo::net
