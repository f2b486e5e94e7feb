/*
 * Sends client messages to a room and checks what each kind may change, depending on whether the
 * sender has not joined, plays or watches. Inputs carry movement and an acknowledgement together,
 * voice frames pass a token bucket on their way to other players, and remotes are queued for the
 * scripts unless the room handles them itself. Tests set the world tick, the replica's range or
 * the elapsed time by hand first, because the rules are measured against those values. A closed
 * connection must finally clear its session, its byte count and its world record.
 */
#include "dravo/dravo-server/room/messages.h"

#include <gtest/gtest.h>

#include "dravo/dravo-server/room/ops.h"
#include "dravo/dravo-server/tests/room_fixture.h"
#include "dravo/dravo-server/tick/tick.h"
#include "morva/morva-world/actions/press_layout.h"
#include "morva/morva-world/entities/spawn.h"
#include "morva/morva-world/input/input_wire.h"
#include "morva/morva-world/players/players.h"

namespace dravo::server {
namespace {

using net::ClientMessage;
using testing::kicks;

class Messages : public testing::RoomTest {
  protected:
    void input(net::ConnId conn, net::InputState state, std::optional<std::uint32_t> ack) {
        send(conn, ClientMessage{ClientMessage::Input{state, ack}});
    }
    // A frame of this length filled with zeros passes as well formed; the voice test changes one
    // byte to get a malformed one.
    std::vector<std::uint8_t> frame() { return std::vector<std::uint8_t>(164, 0); }
    // Empties the mailbox while counting, so a second call sees only what arrived since, and
    // messages of other kinds are lost.
    std::size_t voices(net::ConnId conn) {
        std::size_t n = 0;
        for (const auto& m : client(conn).take()) {
            n += std::holds_alternative<net::server_dto::Voice>(m.kind);
        }
        return n;
    }
};

TEST_F(Messages, PlayerMessagesBeforeJoiningCloseAsProtocolError) {
    const ClientMessage needs_player[] = {
        ClientMessage{ClientMessage::Input{}},
        ClientMessage{ClientMessage::Remote{"Hi", {}}},
        ClientMessage{ClientMessage::Keys{{"jump"}}},
        ClientMessage{ClientMessage::UiReply{net::ui_reply::MenuClose{1}}},
    };
    // A new connection for every message, since each of them gets its connection closed.
    for (const ClientMessage& message : needs_player) {
        const net::ConnId conn = connect();
        send(conn, message);
        EXPECT_FALSE(room_.sessions.contains(conn));
        EXPECT_TRUE(client(conn).take().empty());  // no Kick message
        EXPECT_EQ(client(conn).close_reason(), "protocol error");
    }
    // A voice frame before joining is only ignored.
    const net::ConnId conn = connect();
    send(conn, ClientMessage{ClientMessage::Voice{1, frame()}});
    EXPECT_TRUE(room_.sessions.contains(conn));
}

TEST_F(Messages, AcknowledgementsStayInsideTheTicksSent) {
    const net::ConnId conn = connect();
    join_as(conn, "Ann");
    // Ticks 12 to 14 count as sent to this player, which is the range an acknowledgement must fall
    // in.
    room_.host.world.tick = 14;
    player(conn).replica.first = 12;
    player(conn).replica.last_sent = 14;
    // The rows run in order on one player and build on each other. 10 lies before the first tick
    // sent and 15 after the last, so nothing is recorded; 13 is taken; 12 is in range but older,
    // so 13 stays; a missing acknowledgement changes nothing; 14 moves it forward.
    struct Case {
        std::optional<std::uint32_t> ack;
        std::optional<std::uint32_t> acked;
    } cases[] = {{10, std::nullopt}, {15, std::nullopt}, {13, 13},
                 {12, 13},           {std::nullopt, 13}, {14, 14}};
    for (const Case& c : cases) {
        input(conn, {}, c.ack);
        EXPECT_EQ(player(conn).replica.acknowledged, c.acked) << (c.ack ? *c.ack : 0);
    }
}

TEST_F(Messages, ActivityOnChangedInputOrAction) {
    const net::ConnId conn = connect();
    join_as(conn, "Ann");
    room_.host.world.tick = 5;
    // Equal to the default state, so nothing has changed and the player does not yet count as
    // active.
    input(conn, {}, std::nullopt);
    EXPECT_EQ(player(conn).last_active, std::nullopt);
    net::InputState moving;
    moving.move_x = 1;
    input(conn, moving, std::nullopt);
    EXPECT_EQ(player(conn).last_active, 5u);
    room_.host.world.tick = 6;
    // The same input repeated a tick later keeps the mark at 5: holding a key down is not new
    // activity.
    input(conn, moving, std::nullopt);
    EXPECT_EQ(player(conn).last_active, 5u);
    moving.action = net::input_action::Amount{3};
    input(conn, moving, std::nullopt);
    EXPECT_EQ(player(conn).last_active, 6u);
    EXPECT_EQ(player(conn).last_input, moving);
}

TEST(RoomInput, ClientInputAsWorldInput) {
    net::InputState state;
    state.seq = 9;
    state.move_x = 0.5f;
    state.move_z = -1;
    state.yaw = 1;
    state.pitch = -0.25f;
    state.jump = true;
    state.primary = true;
    state.keys_down = 0b101;
    // The button is the first value, the point is the triple and 77 is the entity, as the checks
    // after read_tap show. The values are set by position, so reordering the type's fields would
    // silently change their meaning.
    state.action = net::input_action::Tap{1, 0, {10, 20, 30}, 77, std::nullopt};
    const auto input = morva::world::control_input_from_wire(state);
    // The client's sequence number takes the place of the tick in the world's input.
    EXPECT_EQ(input.tick, 9u);
    EXPECT_EQ(input.stick, (morva::world::Stick{0.5f, -1}));
    EXPECT_EQ(input.yaw, 1);
    EXPECT_EQ(input.pitch, -0.25f);
    EXPECT_EQ(input.jump, 1);
    EXPECT_EQ(input.primary, 1);
    EXPECT_EQ(input.interact, 0);
    EXPECT_EQ(input.held_actions, 0b101u);
    // The action is packed into the press and unpacked again here. The result is empty if the
    // press is not a tap, hence the assertion before it is read.
    const auto tap = morva::world::read_tap(input.press);
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->entity, 77u);
    EXPECT_EQ(tap->button, 1);
    EXPECT_EQ(tap->point, (std::array<std::int32_t, 3>{10, 20, 30}));
    EXPECT_EQ(morva::world::control_input_from_wire({}).press.kind, morva::world::no_press);
}

TEST_F(Messages, InputsWalkThePlayerOnLaterTicks) {
    const net::ConnId conn = connect();
    join_as(conn, "Ann");
    const std::uint32_t entity = player(conn).entity;
    // One tick without input runs before the start is read, so that what the join does to the
    // position is not mistaken for walking.
    room_tick(room_);
    const auto start = morva::world::position_of(room_.host.world, entity);
    ASSERT_TRUE(start);
    net::InputState forward;
    forward.move_z = -1;
    // One input per tick with a rising number, so the last number the world reports must be 30. At
    // 30 ticks a second this is one second of walking.
    for (std::uint32_t seq = 1; seq <= 30; ++seq) {
        forward.seq = seq;
        input(conn, forward, std::nullopt);
        room_tick(room_);
    }
    const auto now = morva::world::position_of(room_.host.world, entity);
    ASSERT_TRUE(now);
    // Moving by -1 on z with no turn must lower z; half a unit is a loose bound that does not
    // depend on the exact walking speed.
    EXPECT_LT(now->z, start->z - 0.5f);
    EXPECT_EQ(morva::world::last_input_seq(room_.host.world, player(conn).player_id), 30u);
}

TEST_F(Messages, SpectatorsOnlyAcknowledge) {
    build_spectator_names(room_, {"Eye"});
    const net::ConnId conn = connect();
    join_as(conn, "Eye");
    room_.host.world.tick = 8;
    // A watcher has no player, so its acknowledgements are kept on the session. With ticks 3 to 8
    // sent, 4 is accepted and 9 is ignored.
    room_.sessions.at(conn).spectator_replica.first = 3;
    room_.sessions.at(conn).spectator_replica.last_sent = 8;
    input(conn, {}, 4);
    EXPECT_EQ(room_.sessions.at(conn).spectator_replica.acknowledged, 4u);
    input(conn, {}, 9);
    EXPECT_EQ(room_.sessions.at(conn).spectator_replica.acknowledged, 4u);
    // Dropped without closing the connection, unlike the same message from a client that has not
    // joined.
    send(conn, ClientMessage{ClientMessage::Remote{"Hi", {}}});
    EXPECT_TRUE(room_.sessions.contains(conn));
    EXPECT_TRUE(room_.host.inbound.empty());
}

TEST_F(Messages, VoiceBucketRelaysTenAtOnceThenFiftyASecond) {
    const net::ConnId speaker = connect();
    join_as(speaker, "Ann");
    const net::ConnId listener = connect();
    join_as(listener, "Bob");
    client(listener).take();
    // No time passes between these frames, so the ten tokens of a full bucket let ten through and
    // the eleventh is dropped.
    for (int i = 0; i < 11; ++i) send(speaker, ClientMessage{ClientMessage::Voice{7, frame()}});
    EXPECT_EQ(voices(listener), 10u);
    // 20 ms at 50 tokens a second refills exactly one token: frame 8 is relayed and frame 9 is
    // not.
    elapsed_ = std::chrono::milliseconds(20);
    send(speaker, ClientMessage{ClientMessage::Voice{8, frame()}});
    send(speaker, ClientMessage{ClientMessage::Voice{9, frame()}});
    const auto last = client(listener).take();
    ASSERT_EQ(last.size(), 1u);
    const auto& voice = std::get<net::server_dto::Voice>(last[0].kind);
    EXPECT_EQ(voice.speaker, player(speaker).player_id);
    EXPECT_EQ(voice.seq, 8u);
    EXPECT_EQ(voice.frame, frame());
    // The speaker does not hear its own frames.
    EXPECT_EQ(voices(speaker), 0u);
    // Malformed frames, guests and a game without voice are dropped before the budget.
    elapsed_ = std::chrono::milliseconds(10'000);
    auto bad = frame();
    bad[3] = 1;
    send(speaker, ClientMessage{ClientMessage::Voice{1, bad}});
    player(speaker).voice_barred = true;
    send(speaker, ClientMessage{ClientMessage::Voice{1, frame()}});
    // Lifted again so that the next frame can fail only because the game has voice switched off.
    player(speaker).voice_barred = false;
    room_.host.package.manifest.voice = false;
    send(speaker, ClientMessage{ClientMessage::Voice{1, frame()}});
    EXPECT_EQ(voices(listener), 0u);
    // Ten seconds would have refilled the bucket. It still reads zero because the dropped frames
    // never reached the refill.
    EXPECT_EQ(player(speaker).voice_tokens, 0.0);
}

TEST_F(Messages, StudioRequestsWithoutAStudio) {
    // Pairs a script's path with its message; the answer carries the message alone.
    room_.live_script_errors = {{"server/a.luau", "script error in server/a.luau:3: boom"}};
    // This connection never joins: studio requests are answered without a player.
    const net::ConnId conn = connect();
    using namespace net::studio_request;
    send(conn, ClientMessage{ClientMessage::Studio{ScriptErrors{}}});
    send(conn, ClientMessage{ClientMessage::Studio{Hello{"t"}}});
    send(conn, ClientMessage{ClientMessage::Studio{TestBattle{"slimes"}}});
    const auto answers = client(conn).take();
    ASSERT_EQ(answers.size(), 3u);
    // Throws if the message is of another kind, which fails the test.
    const auto answer = [&](std::size_t i) {
        return std::get<net::server_msg::Studio>(answers[i].kind).answer;
    };
    EXPECT_EQ(answer(0), net::StudioAnswer{net::studio_answer::ScriptErrors{
                             {"script error in server/a.luau:3: boom"}}});
    EXPECT_EQ(answer(1),
              net::StudioAnswer{net::studio_answer::Denied{"this server has no studio"}});
    EXPECT_EQ(answer(2), answer(1));
    // A hosted server shows its script errors and the agent chat to studio editors only.
    make_hosted();
    // The same connection got the errors while the server was local; now it is refused. The agent
    // request is answered in the agent's own form, as a JSON entry with the reason.
    send(conn, ClientMessage{ClientMessage::Studio{ScriptErrors{}}});
    send(conn, ClientMessage{ClientMessage::Studio{Agent{"{}"}}});
    const auto hosted = client(conn).take();
    ASSERT_EQ(hosted.size(), 2u);
    EXPECT_EQ(std::get<net::server_msg::Studio>(hosted[0].kind).answer,
              net::StudioAnswer{net::studio_answer::Denied{"not the editor"}});
    EXPECT_EQ(std::get<net::server_msg::Studio>(hosted[1].kind).answer,
              net::StudioAnswer{net::studio_answer::Agent{
                  R"({"entry":{"failed":{"reason":"this server has no AI agent"}}})"}});
}

TEST_F(Messages, RemotesKeysAndTheDevStore) {
    const net::ConnId conn = connect();
    join_as(conn, "Ann");
    using morva::schema::Value;
    send(conn, ClientMessage{ClientMessage::Remote{"Wave", {Value::integer(2)}}});
    ASSERT_EQ(room_.host.inbound.size(), 1u);
    // A name that is not valid keeps its place as an empty string, so the ids after it would not
    // shift.
    send(conn, ClientMessage{ClientMessage::Keys{{"jump", "Bad Name"}}});
    EXPECT_EQ(morva::world::player_record(room_.host.world, player(conn).player_id)->action_ids,
              (std::vector<std::string>{"jump", ""}));
    std::vector<std::string> asked;
    // Stands in for the game's purchase hook: it notes every product asked for and accepts only
    // "gem". The hook refers to the local list, so both must last until the sends are done.
    room_.host.hooks.commerce.confirm_purchase = [&](morva::world::World&, morva::world::ScriptId,
                                                     std::string_view product) {
        asked.emplace_back(product);
        return product == "gem";
    };
    ::testing::internal::CaptureStderr();
    for (const char* product : {"gem", "hat"}) {
        send(conn, ClientMessage{ClientMessage::Remote{"CommerceBuy", {Value::string(product)}}});
    }
    // A product that is not a string never reaches the hook and prints nothing.
    send(conn, ClientMessage{ClientMessage::Remote{"CommerceBuy", {Value::integer(1)}}});
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(),
        "dev store: granted gem to player entity " + std::to_string(player(conn).entity) + "\n");
    EXPECT_EQ(asked, (std::vector<std::string>{"gem", "hat"}));
    // The one entry is still the Wave from the start; a purchase is handled by the room itself.
    EXPECT_EQ(room_.host.inbound.size(), 1u);  // never forwarded
}

TEST_F(Messages, ClosedEndsTheSession) {
    const net::ConnId conn = connect();
    join_as(conn, "Ann");
    // Makes the later check meaningful: the entry must exist before it can be seen to go.
    ASSERT_TRUE(room_.bytes_sent.contains(conn));
    // Read before the close, because the player can no longer be looked up through the connection
    // afterwards.
    const std::uint32_t id = player(conn).player_id;
    ::testing::internal::CaptureStderr();
    net::report_closed(sink_, conn, "peer closed");
    pump();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("player " + std::to_string(id) + " left (connection " +
                       std::to_string(conn) + ")"),
              std::string::npos)
        << err;
    EXPECT_FALSE(room_.sessions.contains(conn));
    EXPECT_FALSE(room_.bytes_sent.contains(conn));
    EXPECT_EQ(morva::world::player_record(room_.host.world, id), nullptr);
}

}  // namespace
}  // namespace dravo::server
