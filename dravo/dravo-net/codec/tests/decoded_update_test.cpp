#include <gtest/gtest.h>

#include "dravo/dravo-net/codec/codec_server.h"
#include "dravo/dravo-net/tests/test_bytes.h"
#include "dravo/dravo-net/codec/wire_io.h"

namespace dravo::net {
namespace {

using morva::schema::Value;
using morva::schema::ValueList;
using testing::Bytes;
using testing::hex;
using testing::hex_of;

/// An update with every shape a snapshot carries: long and short strings, nested lists, a
/// removal, an empty value list and removed entities.
WorldUpdateDto sample() {
    WorldUpdateDto u;
    u.tick = 300;
    u.spawned = {
        {1,
         {{0, {Value::vec3(1, 2, 3), Value::rotation(0, 0, 0, 1), Value::string("crate")}},
          {7,
           {Value::list({Value::integer(-5), Value::list({Value::string(std::string(40, 'x'))})}),
            Value::entity(std::nullopt), Value::enumeration(2)}}}},
        {2, {}},
    };
    u.changed = {{9, {{3, std::nullopt}, {4, ValueList{}}, {5, ValueList{Value::number(0.5)}}}}};
    u.destroyed = {4, 70000};
    return u;
}

Bytes bytes_of(const WorldUpdateDto& u) { return wire::to_bytes(u); }

/// What the record reader makes of `bytes` as a `WorldUpdateDto`, and what the update reader
/// makes of it: both the same fault, or both the same update with the same bytes left.
void expect_readers_agree(const Bytes& bytes, const std::string& what) {
    wire::In generic(bytes);
    WorldUpdateDto dto;
    generic.get(dto);
    wire::In direct(bytes);
    DecodedWorldUpdate decoded;
    direct.get(decoded);
    ASSERT_EQ(direct.ok(), generic.ok()) << what << ": " << direct.fault() << generic.fault();
    EXPECT_EQ(direct.fault(), generic.fault()) << what;
    if (!generic.ok()) return;
    EXPECT_EQ(direct.remaining(), generic.remaining()) << what;
    EXPECT_EQ(decoded, DecodedWorldUpdate(dto)) << what;
}

TEST(DecodedUpdate, ViewsShowTheUpdate) {
    const Bytes bytes = bytes_of(sample());
    wire::In in(bytes);
    DecodedWorldUpdate u;
    in.get(u);
    ASSERT_TRUE(in.ok()) << in.fault();
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(u.tick(), 300u);
    EXPECT_FALSE(u.full());

    ASSERT_EQ(u.spawned().size(), 2u);
    const EntityStateView first = u.spawned()[0];
    EXPECT_EQ(first.id, 1u);
    ASSERT_EQ(first.components.size(), 2u);
    const ComponentView transform = first.components[0];
    EXPECT_EQ(transform.kind, 0);
    EXPECT_EQ(ValueList(transform.values.begin(), transform.values.end()),
              sample().spawned[0].components[0].values);
    const ComponentView nested = first.components[1];
    EXPECT_EQ(nested.kind, 7);
    EXPECT_EQ(ValueList(nested.values.begin(), nested.values.end()),
              sample().spawned[0].components[1].values);
    EXPECT_EQ(u.spawned()[1].id, 2u);
    EXPECT_TRUE(u.spawned()[1].components.empty());

    ASSERT_EQ(u.changed().size(), 1u);
    std::vector<std::pair<std::uint16_t, std::optional<std::size_t>>> changes;
    for (const ComponentChangeView& c : u.changed()[0].changes) {
        changes.emplace_back(c.kind, c.values ? std::optional(c.values->size()) : std::nullopt);
    }
    EXPECT_EQ(changes, (decltype(changes){{3, std::nullopt}, {4, 0}, {5, 1}}));
    EXPECT_EQ(*u.changed()[0].changes[2].values->front().as_float(), 0.5);
    EXPECT_EQ(std::vector<std::uint32_t>(u.destroyed().begin(), u.destroyed().end()),
              (std::vector<std::uint32_t>{4, 70000}));
}

// The update reader gives what reading the records one by one gives, for every cut of a good
// update and for each kind of bad byte.
TEST(DecodedUpdate, ReadsAndRefusesAsTheRecordReader) {
    const Bytes good = bytes_of(sample());
    for (std::size_t n = 0; n <= good.size(); ++n) {
        expect_readers_agree(Bytes(good.begin(), good.begin() + n), "cut at " + std::to_string(n));
    }
    const std::string deep = [] {
        std::string text = "22";
        for (int i = 0; i < 33; ++i) text += " 08 01";
        return text + " 00 01";
    }();
    struct Case {
        const char* what;
        std::string bytes;
        const char* fault;
    };
    const Case cases[] = {
        {"full update", "05 01 01 07 01 01 01 00 01 00 00", ""},
        {"bad full flag", "05 02 00 00 00", "Found a bool that wasn't 0 or 1"},
        {"entities past the bytes", "05 00 09", "Hit the end of buffer, expected more data"},
        {"components past the bytes", "05 00 01 07 05 00",
         "Hit the end of buffer, expected more data"},
        {"bad removal tag", "05 00 00 01 07 01 03 02 00",
         "Found an Option discriminant that wasn't 0 or 1"},
        {"unknown value kind", "05 00 01 07 01 03 01 0A 00 00", "unknown variant 10"},
        {"list past the end", "05 00 01 07 01 03 02 08 05 00 01 00 00",
         "a list of 5 items runs past the end"},
        {"too deep", "05 00 01 07 01 03 " + deep + " 00 00", "values nest more than 32 lists deep"},
        {"removed past the bytes", "05 00 00 00 04 01",
         "Hit the end of buffer, expected more data"},
        {"overlong id", "05 00 00 00 01 FF FF FF FF 1F",
         "Found a varint that didn't terminate. Is the usize too big for this platform?"},
    };
    for (const auto& c : cases) {
        const Bytes raw = hex(c.bytes);
        expect_readers_agree(raw, c.what);
        wire::In in(raw);
        DecodedWorldUpdate u;
        in.get(u);
        EXPECT_EQ(in.fault(), c.fault) << c.what;
    }
}

// A client decoding every frame into one message sees each frame alone: nothing of a bigger
// update or of a refused frame stays.
TEST(DecodedUpdate, ReuseKeepsNothingOfTheFrameBefore) {
    const auto frame = [](const WorldUpdateDto& u) {
        ServerMessage::Snapshot s;
        s.update = u;
        s.input_ack = 5;
        return *encode_server_message({s});
    };
    WorldUpdateDto small;
    small.tick = 301;
    small.full = true;
    small.spawned = {{3, {{1, {Value::boolean(true)}}}}};
    Bytes refused = frame(sample());
    refused.resize(refused.size() - 4);

    ServerMessageDto message;
    ASSERT_TRUE(decode_server_message(frame(sample()), message));
    EXPECT_FALSE(decode_server_message(refused, message));
    ASSERT_TRUE(decode_server_message(frame(small), message));
    const auto* snapshot = std::get_if<server_dto::Snapshot>(&message.kind);
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->update, DecodedWorldUpdate(small));
    EXPECT_EQ(*decode_server_message(frame(small)), message);
    // Another kind in between replaces the snapshot; the next snapshot reads whole again.
    ASSERT_TRUE(decode_server_message(*encode_server_message({ServerMessage::Kick{"k"}}), message));
    ASSERT_TRUE(decode_server_message(frame(sample()), message));
    EXPECT_EQ(std::get<server_dto::Snapshot>(message.kind).update, DecodedWorldUpdate(sample()));
}

}  // namespace
}  // namespace dravo::net
