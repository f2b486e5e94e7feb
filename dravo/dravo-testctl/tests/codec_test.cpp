// The test-control codec: every tag both ways, exact bytes of sample messages, and the inputs
// the decoders refuse.

#include "dravo/dravo-testctl/codec.h"

#include <gtest/gtest.h>

#include <string>

namespace dravo::testctl {
namespace {

// Takes ints so that byte values and character literals can share one list.
Bytes hex(std::initializer_list<int> bytes) {
    Bytes out;
    for (int b : bytes) out.push_back(static_cast<std::uint8_t>(b));
    return out;
}

// One command for each alternative in tag order, 0 to 10. Nothing checks that the list is
// complete, so a new alternative must be added here by hand.
std::vector<ClientCommand> every_command() {
    return {cmd::LookAt{TargetEntity{7}},
            cmd::WalkTo{TargetPoint{1, -2, 3.5f}, 0.5f, true},
            cmd::Press{PressButton::Jump},
            cmd::Stop{},
            cmd::Say{"hi é"},
            cmd::Edit{R"({"op":"x"})"},
            cmd::Undo{},
            cmd::Select{"door"},
            cmd::Agent{R"("cancel")"},
            cmd::Key{"KeyE"},
            cmd::Advanced{true}};
}

std::vector<RequestState> every_state() {
    // The byte 0x89 is not UTF-8 on its own, so the png field only survives if it travels as raw
    // bytes, not as checked text.
    return {state::Started{}, state::Done{}, state::Failed{"no"},
            state::Screenshot{"tick", {0x89, 'P', 'N', 'G'}}, state::Log{"line"}};
}

TEST(TestctlCodec, EveryRequestAndOrderRoundTrips) {
    for (const ClientCommand& command : every_command()) {
        // An id above 32 bits: at seven bits a byte, bit 40 makes the varint six bytes long.
        const HubRequest request = req::Command{"alice", 1ull << 40, command};
        EXPECT_EQ(decode_hub_request(encode_hub_request(request)), request);
        const ClientOrder order = order::Command{99, command};
        EXPECT_EQ(decode_client_order(encode_client_order(order)), order);
    }
    for (const HubRequest& request :
         {HubRequest{req::Hello{}}, HubRequest{req::Screenshot{"b", 5, "after"}}}) {
        EXPECT_EQ(decode_hub_request(encode_hub_request(request)), request);
    }
    const ClientOrder shot = order::Screenshot{3, "tick"};
    EXPECT_EQ(decode_client_order(encode_client_order(shot)), shot);
}

TEST(TestctlCodec, EveryUpdateAndHubMessageRoundTrips) {
    for (const RequestState& state : every_state()) {
        const ClientUpdate update = update::Report{12, state};
        EXPECT_EQ(decode_client_update(encode_client_update(update)), update);
        const HubMessage message = hub::Report{"bob", 12, state};
        EXPECT_EQ(decode_hub_message(encode_hub_message(message)), message);
    }
    // One optional is set and the other empty, so both option bytes are written.
    EntityView entity{4, "door", std::nullopt, 1, 2, 3, {}};
    // The fields cover tags 0 to 5, with the entity field both empty and set, and a list that
    // holds an empty list.
    entity.components.push_back(ComponentView{
        "Door",
        {{"open", FieldValue{true}},
         {"speed", FieldValue{2.5}},
         {"label", FieldValue{std::string("x")}},
         {"at", FieldValue{Vec3Value{1, 2, 3}}},
         {"owner", FieldValue{std::optional<std::uint32_t>{}}},
         {"by", FieldValue{std::optional<std::uint32_t>{9}}},
         {"list", FieldValue{FieldValueList{FieldValue{1.0}, FieldValue{FieldValueList{}}}}}}});
    for (const HubMessage& message :
         {HubMessage{hub::View{30, {entity, EntityView{}}}}, HubMessage{hub::ServerEvent{0, "up"}},
          HubMessage{hub::Clients{{"a", "b"}}}, HubMessage{hub::Clients{}}}) {
        EXPECT_EQ(decode_hub_message(encode_hub_message(message)), message);
    }
    const HubGreeting client{ClientUpdate{update::Hello{"a"}}};
    EXPECT_EQ(decode_hub_greeting(encode_hub_greeting(client)), client);
}

TEST(TestctlCodec, SampleMessagesHaveTheirExactBytes) {
    struct Case {
        const char* what;
        Bytes got;
        Bytes want;
    };
    // Fixed bytes catch a layout change made to encoder and decoder alike, which a round trip
    // cannot see. Id 300 is 2 * 128 + 44, so its varint is AC (44 plus the continuation bit), then
    // 02.
    const Case cases[] = {
        {"tool greeting", encode_first_request(req::Hello{}), hex({0x01, 0x00})},
        {"client greeting", encode_hub_greeting(HubGreeting{ClientUpdate{update::Hello{"a"}}}),
         hex({0x00, 0x00, 0x01, 0x61})},
        {"empty clients", encode_hub_message(hub::Clients{}), hex({0x03, 0x00})},
        {"walk to a point",
         [] {
             // WalkTo and its point target both have tag 1, hence the leading 01 01. Four
             // little-endian floats follow (1 is 00 00 80 3F), then the jump byte.
             const HubRequest r =
                 req::Command{"", 0, cmd::WalkTo{TargetPoint{1, 2, 3}, 0.5f, true}};
             Bytes b = encode_hub_request(r);
             return Bytes(b.begin() + 3, b.end());  // tag, empty name, id 0
         }(),
         hex({0x01, 0x01, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x40,
              0x00, 0x00, 0x00, 0x3F, 0x01})},
        {"report with a long id", encode_client_update(update::Report{300, state::Done{}}),
         hex({0x01, 0xAC, 0x02, 0x01})},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(TestctlCodec, MalformedBytesAreRefused) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Each a client order or a hub message.
    const Case orders[] = {
        {"empty", {}},
        {"unknown order tag", hex({0x02, 0x00, 0x00})},
        {"press button tag 3", hex({0x00, 0x01, 0x02, 0x03})},
        {"bool byte 2", hex({0x00, 0x01, 0x0A, 0x02})},
        {"command tag 11", hex({0x00, 0x01, 0x0B})},
        {"target tag 2", hex({0x00, 0x01, 0x00, 0x02, 0x00})},
        {"ends early", hex({0x01, 0x01, 0x05, 'a'})},
        {"leftover byte", hex({0x00, 0x01, 0x03, 0x00})},
        {"overlong u64 varint",
         hex({0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x03})},
        {"text not UTF-8", hex({0x00, 0x01, 0x04, 0x01, 0xFF})},
    };
    // The overlong id has nine bytes of seven bits, 63 in all, so its tenth byte may add only one
    // bit, and 7F sets seven. The leftover case is a complete Stop command followed by one byte.
    for (const Case& c : orders) EXPECT_FALSE(decode_client_order(c.bytes)) << c.what;
    const Case messages[] = {
        {"request state tag 5", hex({0x02, 0x00, 0x01, 0x05})},
        {"option byte 2", hex({0x00, 0x00, 0x01, 0x01, 0x02})},
        {"u32 fifth byte 16", hex({0x01, 0x80, 0x80, 0x80, 0x80, 0x10, 0x00})},
        {"unknown field tag",
         hex({0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0,    0,   0,    0,    0,   0,   0,
              0,    0,    0,    0,    0,    0x01, 0x01, 'C', 0x01, 0x01, 'f', 0x06})},
    };
    // Four varint bytes carry 28 bits, so the fifth byte of a u32 may be at most 15; 16 would set
    // bit 32. In the last case the twelve zeros are the entity's position, and 06 is one past the
    // List tag.
    for (const Case& c : messages) EXPECT_FALSE(decode_hub_message(c.bytes)) << c.what;
    EXPECT_FALSE(decode_hub_greeting(hex({0x02, 0x00}))) << "unknown greeting tag";
}

// A client list whose one name fills the message to `size` bytes.
Bytes clients_of_size(std::size_t size) {
    // tag, count 1, a 4-byte length varint, the name.
    const std::size_t name = size - 6;
    Bytes b = encode_hub_message(hub::Clients{{std::string(name, 'n')}});
    // The six bytes of overhead hold only while the name's length needs a four-byte varint, from
    // 2097152 to 268435455 bytes; another size fails here.
    EXPECT_EQ(b.size(), size);
    return b;
}

TEST(TestctlCodec, TheSizeLimitIsInclusive) {
    EXPECT_TRUE(decode_hub_message(clients_of_size(max_message_bytes)));
    // The message is well formed and the encoder wrote it in full, so only the decoder's size
    // check can refuse it.
    EXPECT_FALSE(decode_hub_message(clients_of_size(max_message_bytes + 1)));
}

TEST(TestctlCodec, FieldListsNestedPastTheLimitAreRefused) {
    const auto nested = [](int depth) {
        FieldValue v{1.0};
        // Each pass wraps the value in one more single-element list: depth 0 is the bare number,
        // depth 2 is [[1.0]]. The number itself does not count towards the limit.
        for (int i = 0; i < depth; ++i) v = FieldValue{FieldValueList{v}};
        EntityView e;
        e.components.push_back(ComponentView{"C", {{"f", v}}});
        return encode_hub_message(hub::View{0, {e}});
    };
    EXPECT_TRUE(decode_hub_message(nested(max_field_depth)));
    EXPECT_FALSE(decode_hub_message(nested(max_field_depth + 1)));
    // A forged message of only list headers never recurses past the limit.
    Bytes forged = hex({0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0,    0,    0,   0,    0,    0,
                        0,    0,    0,    0,    0,    0,    0x01, 0x01, 'C', 0x01, 0x01, 'f'});
    // Each pair is the List tag and a count of one, so every header promises another list inside.
    // The total of 2000024 bytes is below max_message_bytes, so the size limit does not stop it; a
    // decoder without a depth check would recurse a million levels before it met the missing end.
    for (int i = 0; i < 1000000; ++i) {
        forged.push_back(0x05);
        forged.push_back(0x01);
    }
    EXPECT_FALSE(decode_hub_message(forged));
}

}  // namespace
}  // namespace dravo::testctl
