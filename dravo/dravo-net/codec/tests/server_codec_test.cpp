/*
 * Pins the bytes, size limits and refusals of server messages, then sends messages through
 * encode_server_message and decode_server_message and compares what comes back. The hand-written
 * hex catches a layout change that encoder and decoder make together, which a round trip would
 * miss. Snapshots are written by three routes that must give the same bytes: from the message's
 * own update, from an update shared by pointer, and from an update encoded once and finished for
 * each receiver. The limit tests measure a small message first and work out from it how much text
 * fills the rest.
 */
#include <gtest/gtest.h>

#include "dravo/dravo-net/codec/codec_server.h"
#include "dravo/dravo-net/codec/wire_io.h"
#include "dravo/dravo-net/tests/test_bytes.h"

namespace dravo::net {
namespace {

using morva::schema::FieldType;
using morva::schema::Value;
using package::DataValue;
using testing::Bytes;
using testing::cat;
using testing::hex;
using testing::hex_of;
using testing::text_bytes;

// Encodes a message that is expected to fit. A refusal fails the test without stopping it, and the
// empty result then fails the caller's comparison too.
Bytes encoded(ServerMessage message) {
    auto bytes = encode_server_message(message);
    // The error text is built only when the check fails, so error() is not called on a result that
    // holds bytes.
    EXPECT_TRUE(bytes) << encode_error_text(bytes.error());
    return bytes ? *bytes : Bytes{};
}

// In the voice case the gain 0.5 becomes 80 (128) and the pan -1 becomes 81, which is -127 as a
// signed byte; 01 is the length of the audio. In the welcome, the digest is 32 raw bytes with no
// length before it, and AC 02 is 300 as a varint: 44 + 2 * 128.
TEST(ServerCodec, SmallKindsBytes) {
    struct Case {
        const char* what;
        ServerMessage message;
        Bytes bytes;
    };
    // This text is 28 bytes long, which is the 1C in the expected bytes.
    const std::string reason = "replaced by a new connection";
    const Case cases[] = {
        {"voice on", {ServerMessage::VoiceOn{true}}, hex("08 01")},
        {"kick", {ServerMessage::Kick{reason}}, cat(hex("05 1C"), text_bytes(reason))},
        {"saved", {ServerMessage::Studio{studio_answer::Saved{}}}, hex("06 09")},
        {"rebuilding", {ServerMessage::Studio{studio_answer::Rebuilding{}}}, hex("06 0B")},
        {"voice gain and pan",
         {ServerMessage::Voice{1, 2, 0.5f, -1.0f, {0xAA}}},
         hex("07 01 02 80 81 01 AA")},
        {"remote", {ServerMessage::Remote{"a", {Value::integer(5)}}}, hex("03 01 61 01 01 0A")},
        {"welcome",
         {ServerMessage::Welcome{7, 9, 30, Digest{0xAB}, 300, {}}},
         cat(cat(hex("00 07 09 1E"), Bytes{0xAB}), cat(Bytes(31, 0), hex("AC 02 00")))},
    };
    for (const auto& c : cases) EXPECT_EQ(hex_of(encoded(c.message)), hex_of(c.bytes)) << c.what;
}

// Both message kinds add five bytes to n here. A chunk has its tag, a one-byte offset and a
// three-byte length; a remote has its tag, a three-byte name length and a one-byte value count. So
// a chunk of 263163 bytes makes 263168, and a name of 65531 makes 65536.
TEST(ServerCodec, SizeLimitsCountTheWholeMessage) {
    struct Case {
        const char* what;
        ServerMessage message;
        std::size_t len;
        bool fits;
    };
    const auto chunk = [](std::size_t n) {
        return ServerMessage{ServerMessage::BundleChunk{0, Bytes(n, 1)}};
    };
    const auto remote = [](std::size_t n) {
        return ServerMessage{ServerMessage::Remote{std::string(n, 'r'), {}}};
    };
    const Case cases[] = {
        {"full slice", chunk(262144), 262149, true},
        {"chunk at the limit", chunk(263163), 263168, true},
        {"chunk past the limit", chunk(263164), 263169, false},
        {"remote at the limit", remote(65531), 65536, true},
        {"remote past the limit", remote(65532), 65537, false},
    };
    for (const auto& c : cases) {
        const auto got = encode_server_message(c.message);
        if (c.fits) {
            ASSERT_TRUE(got) << c.what;
            EXPECT_EQ(got->size(), c.len) << c.what;
        } else {
            ASSERT_FALSE(got) << c.what;
            const auto& big = std::get<FrameTooLarge>(got.error());
            EXPECT_EQ(big.len, c.len) << c.what;
            // The first letter of the case's name tells the two kinds apart. The full slice starts
            // with another letter, but it fits and does not get here.
            EXPECT_EQ(big.tag, c.what[0] == 'c' ? "BundleChunk" : "Remote");
        }
    }
    // A snapshot one byte over its mebibyte.
    ServerMessage::Snapshot snap;
    snap.update.spawned.push_back({1, {{0, {Value::string("")}}}});
    const std::size_t base = encoded({snap}).size();
    // The string's length prefix grows from 1 to 3 bytes.
    const std::size_t n = 1048577 - base - 2;
    snap.update.spawned[0].components[0].values[0] = Value::string(std::string(n, 's'));
    const auto over = encode_server_message({snap});
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error(), EncodeError(FrameTooLarge{"Snapshot", 1048577, 1048576}));
    EXPECT_EQ(encode_error_text(over.error()),
              "FrameTooLarge { tag: \"Snapshot\", len: 1048577, limit: 1048576 }");
    EXPECT_EQ(encode_error_text(TooDeep{}), "TooDeep { limit: 32 }");
}

TEST(ServerCodec, FieldTypesOnTheWire) {
    // The default stays the integer 0 whatever the type is, since field_to_wire checks how deep a
    // default nests and not whether it matches the type.
    const auto field = [](FieldType type) {
        return field_to_wire(morva::schema::field("f", std::move(type), Value::integer(0)));
    };
    const auto lists = field(FieldType::list(FieldType::list(FieldType::integer(-1, 5), 4), 10));
    ASSERT_TRUE(lists);
    EXPECT_EQ(lists->list_limits, (std::vector<std::uint64_t>{10, 4}));
    EXPECT_EQ(lists->base, FieldTypeDto(field_type_dto::Int{-1, 5}));

    // Every base type maps to its wire tag (another order than the schema's kinds).
    struct Case {
        FieldType type;
        std::size_t tag;
    };
    // The tag is the position in the FieldTypeDto variant, so reordering that variant would change
    // what goes on the wire.
    const Case cases[] = {
        {FieldType::boolean(), 0},          {FieldType::integer(), 1}, {FieldType::number(), 2},
        {FieldType::vector3(), 3},          {FieldType::color(), 4},   {FieldType::string(8), 5},
        {FieldType::enumeration({"a"}), 6}, {FieldType::entity(), 7},  {FieldType::rotation(), 8},
    };
    for (const auto& c : cases) EXPECT_EQ(field(c.type)->base.index(), c.tag) << c.tag;

    // Thirty-two lists around a boolean are the deepest type that passes; one more list is
    // refused. A record gives the same TooDeep error at any depth, as it has no wire form.
    FieldType deep = FieldType::boolean();
    for (int i = 0; i < 32; ++i) deep = FieldType::list(deep, 1);
    EXPECT_TRUE(field(deep));
    EXPECT_EQ(field(FieldType::list(deep, 1)).error(), EncodeError(TooDeep{32}));
    EXPECT_EQ(field(FieldType::record({})).error(), EncodeError(TooDeep{32}));
    EXPECT_EQ(field(FieldType::list(FieldType::record({}), 3)).error(), EncodeError(TooDeep{32}));

    // A kind with a record field refuses the whole welcome.
    morva::blocks::BlockComponent kind{
        "K", {morva::schema::field("r", FieldType::record({}), Value::list({}))}};
    EXPECT_FALSE(encode_server_message({ServerMessage::Welcome{1, 1, 30, {}, 0, {kind}}}));
    // A reload carries the same kind descriptions as a welcome, so the record field must refuse it
    // as well.
    EXPECT_FALSE(encode_server_message({ServerMessage::Reload{{}, 0, {kind}}}));
}

TEST(ServerCodec, PatchDocuments) {
    struct Case {
        const char* what;
        DataValue doc;
        std::vector<DocNode> nodes;
    };
    // Above 2^53 neighbouring doubles lie 2 apart, so 2^53 + 2 is the next one. It is still a
    // whole number, and only the limit turns it into a Float.
    const double two53 = 9007199254740992.0;
    const Case cases[] = {
        {"3.0", 3.0, {doc_node::Int{3}}},
        {"3.5", 3.5, {doc_node::Float{3.5}}},
        {"2^53", two53, {doc_node::Int{9007199254740992}}},
        {"2^53 + 2", two53 + 2, {doc_node::Float{two53 + 2}}},
        {"-2^53", -two53, {doc_node::Int{-9007199254740992}}},
        {"map",
         DataValue(package::DataMap{{"a", DataValue(package::DataList{true, DataValue()})}}),
         {doc_node::Map{1}, doc_node::String{"a"}, doc_node::List{2}, doc_node::Bool{1},
          doc_node::Null{}}},
    };
    for (const auto& c : cases) EXPECT_EQ(doc_to_wire(c.doc).value(), c.nodes) << c.what;

    // One empty list and 31 more around it make 32 containers, the most that a document may nest;
    // too_deep adds the 33rd.
    DataValue deep = DataValue(package::DataList{});
    for (int i = 1; i < 32; ++i) deep = DataValue(package::DataList{deep});
    EXPECT_TRUE(doc_to_wire(deep));
    const DataValue too_deep(package::DataList{deep});
    EXPECT_EQ(doc_to_wire(too_deep).error(), EncodeError(TooDeep{32}));
    // The document's error must come out of the message encoder unchanged, not as a size refusal.
    EXPECT_EQ(encode_server_message({ServerMessage::Patch{"maps", "m", too_deep}}).error(),
              EncodeError(TooDeep{32}));
}

TEST(ServerCodec, VoiceBytes) {
    struct Case {
        float in;
        int gain;
        int pan;
    };
    for (const Case c : {Case{0.5f, 128, 64}, Case{-1.0f, 0, -127}, Case{2.0f, 255, 127},
                         Case{std::nanf(""), 0, 0}}) {
        EXPECT_EQ(voice_gain_byte(c.in), c.gain) << c.in;
        EXPECT_EQ(voice_pan_byte(c.in), c.pan) << c.in;
    }
}

// The order after the tag 02 is tick, full flag, spawned, changed, destroyed, input ack and
// effects. In the second case 01 01 01 00 01 00 01 reads as one entity, id 1, one component, kind
// 0, one value, the boolean tag and true.
TEST(Snapshots, Bytes) {
    struct Case {
        const char* what;
        ServerMessage::Snapshot snapshot;
        const char* bytes;
    };
    ServerMessage::Snapshot full;
    full.update = {0, true, {{1, {{0, {Value::boolean(true)}}}}}, {}, {}};
    ServerMessage::Snapshot changes;
    // A removed component and one that is present with no values must stay distinct: the first is
    // written as 05 00, the second as 06 01 00, with a marker and then a count of zero.
    changes.update.changed = {{2, {{5, std::nullopt}, {6, morva::schema::ValueList{}}}}};
    changes.update.destroyed = {9, 300};
    // Floats are four little-endian bytes, so 0.5 is 0000003F. The music level's selector 0 goes
    // out as channel 1, the byte after the tag 04.
    const Case cases[] = {
        {"nothing changed", {{7, false, {}, {}, {}}, 3, {}}, "02 07 00 00 00 00 03 00"},
        {"one entity", full, "02 00 01 01 01 01 00 01 00 01 00 00 00 00"},
        {"removal and empty values", changes,
         "02 00 00 00 01 02 02 05 00 06 01 00 02 09 AC 02 00 00"},
        {"shake",
         {{}, 0, {effect::Shake{0.5f, 1.0f}}},
         "02 00 00 00 00 00 00 01 02 0000003F 0000803F"},
        {"music off", {{}, 0, {effect::Music{}}}, "02 00 00 00 00 00 00 01 03 00"},
        {"music level",
         {{}, 0, {effect::Level{0, 0.3f}}},
         "02 00 00 00 00 00 00 01 04 01 9A99993E"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hex_of(encoded({c.snapshot})), hex_of(hex(c.bytes))) << c.what;
    }
}

TEST(Snapshots, EffectKindsTakeTheWireOrder) {
    struct Case {
        EffectEvent event;
        std::size_t wire_tag;
    };
    // In the event variant a line comes third, ahead of shake, music and level, while on the wire
    // it comes last. Copying the event's index to the wire would therefore mislabel those four
    // kinds.
    const Case cases[] = {
        {effect::Particles{}, 0}, {effect::Sound{}, 1}, {effect::Line{}, 5},
        {effect::Shake{}, 2},     {effect::Music{}, 3}, {effect::Level{}, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(effect_to_wire(c.event).index(), c.wire_tag);
    EXPECT_EQ(effect_to_wire(effect::Level{0, 0.25f}), EffectDto(effect::LevelDto{1, 0.25f}));
    EXPECT_EQ(effect_to_wire(effect::Level{1, 0.25f}), EffectDto(effect::LevelDto{0, 0.25f}));
    // A value list nested too deep refuses the whole snapshot.
    ServerMessage::Snapshot snap;
    // The loop wraps the boolean in 33 lists, one more than may nest.
    Value deep = Value::boolean(true);
    for (int i = 0; i < 33; ++i) deep = Value::list({deep});
    snap.update.changed = {{1, {{0, morva::schema::ValueList{deep}}}}};
    EXPECT_EQ(encode_server_message({snap}).error(), EncodeError(TooDeep{32}));

    // An update shared between sessions is written as if it were the snapshot's own; it stands
    // in for whatever the own one holds.
    ServerMessage::Snapshot own;
    own.update.tick = 9;
    own.update.changed = {{4, {{2, morva::schema::ValueList{Value::integer(7)}}}}};
    own.input_ack = 3;
    ServerMessage::Snapshot shared;
    // This tick differs from the shared update's 9, and the own update has no changes, so the
    // bytes match only if the shared update is the one written. The input ack still comes from the
    // message itself.
    shared.update.tick = 1;
    shared.input_ack = 3;
    shared.shared = std::make_shared<const WorldUpdateDto>(own.update);
    EXPECT_EQ(hex_of(*encode_server_message({shared})), hex_of(*encode_server_message({own})));
}

// The update's bytes written once and finished for each receiver are the bytes of each
// receiver's snapshot written whole; the whole is held to the snapshot limit.
TEST(Snapshots, AnUpdateWrittenOnceFinishesTheSnapshotOfEachReceiver) {
    const WorldUpdateDto update{
        12,
        false,
        {{3, {{2, {Value::vec3(1, 2, 3), Value::rotation(0, 0.6f, 0, 0.8f)}}}}},
        {{5,
          {{1, std::nullopt}, {4, morva::schema::ValueList{Value::list({Value::integer(-2)})}}}}},
        {6, 300}};
    struct Receiver {
        std::uint32_t input_ack;
        std::vector<EffectEvent> effects;
    };
    // The acks take one byte, one byte and three bytes as varints, and the effects go from none to
    // three, so the receivers' parts differ in length.
    const Receiver receivers[] = {
        {0, {}},
        {3, {effect::Shake{0.5f, 1.0f}}},
        {70000,
         {effect::Sound{effect::Named{"ding"}, morva::schema::Vec3{1, 0, 0}, 0.5f},
          effect::Level{1, 0.3f},
          effect::Line{{}, {1, 1, 1}, morva::schema::Rgb{1, 0, 0}, 1, 0.1f}}},
    };
    // The whole snapshot: the update's bytes, then the receiver's part (written over a
    // receiver buffer that still holds the part before).
    std::vector<std::uint8_t> receiver{0xEE, 0xEE};
    // Joins an update's bytes and a receiver's part into one message. The lambda has the name of
    // the function it calls, so the call inside needs the net:: qualifier to reach the function.
    const auto finish_snapshot = [&](const std::vector<std::uint8_t>& written,
                                     std::uint32_t input_ack, std::span<const EffectEvent> effects)
        -> std::expected<std::vector<std::uint8_t>, EncodeError> {
        // finish_snapshot puts only the receiver's part into the buffer, but it needs the update's
        // bytes as well to hold the whole length to the limit.
        if (auto done = net::finish_snapshot(written, input_ack, effects, receiver); !done) {
            return std::unexpected(done.error());
        }
        std::vector<std::uint8_t> whole = written;
        whole.insert(whole.end(), receiver.begin(), receiver.end());
        return whole;
    };
    const auto written = encode_snapshot_update(update);
    ASSERT_TRUE(written);
    // The same written bytes serve every receiver, so finishing one snapshot must leave them as
    // they were.
    for (const Receiver& r : receivers) {
        const auto finished = finish_snapshot(*written, r.input_ack, r.effects);
        ASSERT_TRUE(finished) << r.input_ack;
        EXPECT_EQ(
            hex_of(*finished),
            hex_of(encoded({ServerMessage::Snapshot{update, r.input_ack, r.effects, nullptr}})))
            << r.input_ack;
    }
    // The written update already starts with the message tag 02; the finish adds just the ack 03
    // and the effect count 00.
    const auto empty = encode_snapshot_update({7, false, {}, {}, {}});
    EXPECT_EQ(hex_of(*finish_snapshot(*empty, 3, {})), hex_of(hex("02 07 00 00 00 00 03 00")));

    // Depth is checked when the update is written, so a nest that is too deep fails before any
    // receiver is served.
    Value deep = Value::boolean(true);
    for (int i = 0; i < 33; ++i) deep = Value::list({deep});
    EXPECT_EQ(
        encode_snapshot_update({1, false, {}, {{1, {{0, morva::schema::ValueList{deep}}}}}, {}})
            .error(),
        EncodeError(TooDeep{32}));

    // An update that fills the snapshot to its limit with an input ack of one byte and no
    // effects: a receiver whose part is one byte longer is refused with the whole length.
    WorldUpdateDto big{0, true, {{1, {{0, {Value::string("")}}}}}, {}, {}};
    // The 2 stands for the shortest receiver part: one byte of ack and one for an effect count of
    // zero.
    const std::size_t base = encode_snapshot_update(big)->size() + 2;
    big.spawned[0].components[0].values[0] =
        Value::string(std::string(1048576 - base - 2, 's'));  // its length prefix takes 3 bytes
    const auto at_limit = encode_snapshot_update(big);
    ASSERT_TRUE(at_limit);
    EXPECT_EQ(finish_snapshot(*at_limit, 1, {})->size(), 1048576u);
    // 128 is the first ack that needs a second varint byte, which takes the whole from 1048576 to
    // 1048577.
    EXPECT_EQ(finish_snapshot(*at_limit, 128, {}).error(),
              EncodeError(FrameTooLarge{"Snapshot", 1048577, 1048576}));
}

// A small node to build panels from. Its 1.0f appears in the expected bytes as 00 00 80 3F.
ui::UiNode space_node() { return ui::UiNode{"", ui::element::Space{}, {}, {}, 1.0f, {}, {}}; }

// UI messages start with 09 and then the tag of their kind. Theme colours are raw bytes, so FF
// takes one byte where a varint would take two. In the last case the 00 before the node is an
// empty path, which names the root itself.
TEST(UiMessages, Bytes) {
    struct Case {
        const char* what;
        UiMessageDto message;
        Bytes bytes;
    };
    ui::UiNode button{"", ui::element::Button{"", "", 0, false, {}}, {}, {}, 0, {}, {}};
    // A copy that differs in its key alone: the single 00 for no key becomes 01 01 6A, a marker
    // followed by a one-byte string holding j.
    ui::UiNode keyed = button;
    std::get<ui::element::Button>(keyed.element).key = U'j';
    const Case cases[] = {
        {"close", ui::kind::Close{3}, hex("09 02 03")},
        {"theme none", ui::kind::Theme{}, hex("09 05 00")},
        {"theme", ui::kind::Theme{std::array<std::uint8_t, 3>{0xFF, 0x7A, 0}},
         hex("09 05 01 FF 7A 00")},
        {"banner", ui::kind::Banner{"7 bytes"}, cat(hex("09 04 07"), text_bytes("7 bytes"))},
        {"share", ui::kind::Share{0, "nine char", 161},
         cat(cat(hex("09 08 00 09"), text_bytes("nine char")), hex("A1 01"))},
        {"menu -1", ui::kind::Close{0xFFFFFFFFu}, hex("09 02 FF FF FF FF 0F")},
        {"space", ui::kind::Panel{ui::panel_op::Show{"", 0, "", false, space_node()}},
         hex("09 06 00 00 00 00 00 00 04 00 00 00 00 80 3F 00 00")},
        {"button without key", ui::kind::Panel{ui::panel_op::Show{"", 0, "", false, button}},
         hex("09 06 00 00 00 00 00 00 09 00 00 00 00 00 00 00 00000000 00 00")},
        {"button with key", ui::kind::Panel{ui::panel_op::Show{"", 0, "", false, keyed}},
         hex("09 06 00 00 00 00 00 00 09 00 00 00 00 01 01 6A 00 00 00000000 00 00")},
        {"change the root",
         ui::kind::Panel{ui::panel_op::Change{"p", {ui::panel_change::Node{{}, space_node()}}}},
         hex("09 06 01 01 70 01 00 00 00 04 00 00 00 00 80 3F 00 00")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hex_of(encoded({ServerMessage::Ui{c.message}})), hex_of(c.bytes)) << c.what;
    }
}

// Encoded and decoded messages are different types, so each case pairs a message with what a
// client should read. Some parts change on the way: the gain 1.0 comes back as the byte 255, a
// patch document as a flat list of nodes, and a kind as its wire description.
TEST(ServerCodec, EveryKindRoundTrips) {
    morva::blocks::BlockComponent kind{
        "Coins", {morva::schema::field("n", FieldType::integer(0, 9), Value::integer(3))}, true};
    ServerMessage::Snapshot snap;
    snap.update = {4, false, {{3, {{2, {Value::vec3(1, 2, 3)}}}}}, {{5, {{1, std::nullopt}}}}, {6}};
    snap.input_ack = 11;
    snap.effects = {effect::Sound{effect::Named{"ding"}, morva::schema::Vec3{1, 0, 0}, 0.5f},
                    effect::Particles{3, {}, morva::schema::Rgb{1, 0, 0}, 2},
                    effect::Line{{}, {1, 1, 1}, {}, 1, 0.1f}};
    ui::menu_body::Shop shop{"gold",
                             true,
                             {ui::ShopItem{"s", "Sword", "i", -5, "d", 2, true, "", 3}},
                             {ui::OddsEntry{"a", "b", 1, 0.5f}}};
    // The key is a letter outside ASCII, which takes more than one byte in UTF-8, and the node has
    // a child, so nested nodes are read back too.
    ui::UiNode slot{
        "s",           ui::element::Slot{"i", "l", 2, 1, "d", {"x"}, true, false, U'é', true},
        1.0f,          {},
        0.5f,          std::array<float, 2>{0.1f, 0.9f},
        {space_node()}};
    const std::vector<std::pair<ServerMessage, ServerMessageDto>> cases = {
        {{ServerMessage::Welcome{1, 2, 30, Digest{9}, 100, {kind}}},
         {server_dto::Welcome{
             1,
             2,
             30,
             Digest{9},
             100,
             {KindDef{"Coins",
                      {FieldDefDto{"n", {}, field_type_dto::Int{0, 9}, {Value::integer(3)}}},
                      true}}}}},
        {{ServerMessage::BundleChunk{262144, {1, 2}}},
         {ServerMessage::BundleChunk{262144, {1, 2}}}},
        {{snap},
         {server_dto::Snapshot{DecodedWorldUpdate(snap.update),
                               11,
                               {effect_to_wire(snap.effects[0]), effect_to_wire(snap.effects[1]),
                                effect_to_wire(snap.effects[2])}}}},
        {{ServerMessage::Reload{Digest{}, 5, {}}}, {server_dto::Reload{Digest{}, 5, {}}}},
        {{ServerMessage::Studio{studio_answer::PublishImpact{true, 3, {"a"}}}},
         {ServerMessage::Studio{studio_answer::PublishImpact{true, 3, {"a"}}}}},
        {{ServerMessage::Studio{
             studio_answer::Checkpoints{{CheckpointRowDto{"i", "run", "l", -2}}}}},
         {ServerMessage::Studio{
             studio_answer::Checkpoints{{CheckpointRowDto{"i", "run", "l", -2}}}}}},
        {{ServerMessage::Voice{3, 4, 1.0f, 0.0f, {5}}}, {server_dto::Voice{3, 4, 255, 0, {5}}}},
        {{ServerMessage::Ui{ui::kind::Open{ui::MenuDto{7, "Shop", shop}}}},
         {ServerMessage::Ui{ui::kind::Open{ui::MenuDto{7, "Shop", shop}}}}},
        {{ServerMessage::Ui{ui::kind::Panel{ui::panel_op::Show{"p", 6, "t", true, slot}}}},
         {ServerMessage::Ui{ui::kind::Panel{ui::panel_op::Show{"p", 6, "t", true, slot}}}}},
        {{ServerMessage::Ui{
             ui::kind::Navigation{ui::NavView{{ui::Mark{1, true, "i", {1, 1, 0}, "l"}},
                                              ui::WaypointDto{{1, 2, 3}, 4, "w", "i"},
                                              {{0, 0, 0}}}}}},
         {ServerMessage::Ui{
             ui::kind::Navigation{ui::NavView{{ui::Mark{1, true, "i", {1, 1, 0}, "l"}},
                                              ui::WaypointDto{{1, 2, 3}, 4, "w", "i"},
                                              {{0, 0, 0}}}}}}},
        {{ServerMessage::Ui{ui::kind::KitView{"rpg", {Value::list({Value::integer(1)})}}}},
         {ServerMessage::Ui{ui::kind::KitView{"rpg", {Value::list({Value::integer(1)})}}}}},
        {{ServerMessage::Patch{"maps", "m", DataValue(package::DataList{1.5, "x"})}},
         {server_dto::Patch{
             "maps", "m", {doc_node::List{2}, doc_node::Float{1.5}, doc_node::String{"x"}}}}},
    };
    for (const auto& [message, expected] : cases) {
        const Bytes bytes = encoded(message);
        const auto back = decode_server_message(bytes);
        ASSERT_TRUE(back) << back.error() << " " << hex_of(bytes);
        EXPECT_EQ(*back, expected) << hex_of(bytes);
        // One extra byte after a good message must make the decoder refuse it, whichever kind it
        // is.
        EXPECT_FALSE(decode_server_message(cat(bytes, Bytes{0})));
    }
}

}  // namespace
}  // namespace dravo::net
