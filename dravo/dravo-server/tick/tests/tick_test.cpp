/*
 * Runs rooms through room_tick and reads back what each connection was sent, what was printed and
 * what the room remembers. Script output is followed to the standard streams, the feed and the
 * studio editors; world state is followed into snapshots, whose pace depends on acknowledgements
 * that the tests give by hand. Reading a connection's messages through the fixture also empties
 * its queue, so each look covers only the time since the one before, and the order of ticks,
 * acknowledgements and looks matters throughout. The last test skips the tick and hands outputs
 * straight to route_outputs.
 */
#include "dravo/dravo-server/tick/tick.h"

#include <gtest/gtest.h>

#include "dravo/dravo-game/tick.h"
#include "dravo/dravo-server/tests/tick_fixture.h"
#include "dravo/dravo-server/tick/sends.h"
#include "morva/morva-world/entities/spawn.h"

namespace dravo::server {
namespace {

using testing::TickRoom;
namespace fx = net::effect;

TEST(RoomTick, LinesGoToTheirStreamsAndEveryTickIsTimed) {
    TickRoom f("scripted");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) room_tick(f.room);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "main: ready\n");
    // The same error twice: two lines, one live error. A tick's problems come before its log
    // lines.
    const std::string line = "script error in Runtime: server/main.luau:6: boom\n";
    EXPECT_EQ(err, line + line);
    // Unlike the two streams, the feed keeps errors and log lines together in the order they came.
    EXPECT_EQ(f.feed_text(), line + "main: ready\n" + line);
    ASSERT_EQ(f.room.live_script_errors.size(), 1u);
    EXPECT_EQ(f.room.live_script_errors[0].script, "server/main.luau");
    EXPECT_EQ(f.room.host.world.tick, 3u);
    EXPECT_EQ(f.room.tick_times.tick.size(), 3u);
    EXPECT_EQ(f.room.tick_times.step.size(), 3u);
    EXPECT_EQ(f.room.tick_times.script.size(), 3u);
    // The step runs within the tick, so a tick's whole time can't be shorter than its step.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_GE(f.room.tick_times.tick[i], f.room.tick_times.step[i]);
    }
}

// Five ticks run but only the middle three may be counted: one runs before the target is set and
// one after it is cleared.
TEST(RoomTick, StageTimesAddUpOnlyWhileSet) {
    TickRoom f("scripted");
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    room_tick(f.room);  // before: nothing to add to
    TickStageTimes times;
    set_tick_stage_times(&times);
    for (int i = 0; i < 3; ++i) room_tick(f.room);
    // The room code holds a pointer to a local variable, so it must be cleared before the test
    // returns, or later ticks would write to a dead object.
    set_tick_stage_times(nullptr);
    // A copy to compare with after the next tick, which must leave the totals as they were.
    const TickStageTimes seen = times;
    room_tick(f.room);
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(seen.ticks, 3u);
    EXPECT_EQ(times.ticks, 3u);
    EXPECT_EQ(times.spent, seen.spent);
    // The scripts run inside the game step, on the same thread clock.
    const auto step = times.spent[static_cast<std::size_t>(TickStage::Step)];
    EXPECT_GT(times.scripts.count(), 0);
    EXPECT_GE(step, times.scripts);
    for (const auto spent : times.spent) EXPECT_GE(spent.count(), 0);
}

TEST(RoomTick, LiveScriptErrorsReachTheStudioEditorsOncePerChange) {
    TickRoom f("scripted");
    const net::ConnId editor = f.connect();
    const net::ConnId other = f.connect();
    // Only the connection listed as an editor may get the errors; the other one is connected to
    // the same room and must hear nothing.
    f.room.studio = StudioSession{.editors = {editor}};
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) room_tick(f.room);
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    auto sent = f.sent(editor);
    ASSERT_EQ(sent.size(), 1u);  // the same error on the second tick changes nothing
    EXPECT_EQ(sent[0].first, net::Delivery::Reliable);
    EXPECT_EQ(std::get<net::server_msg::Studio>(sent[0].second.kind).answer,
              net::StudioAnswer{net::studio_answer::ScriptErrors{
                  {"script error in Runtime: server/main.luau:6: boom"}}});
    EXPECT_TRUE(f.sent(other).empty());
    // The flag is down again once the editors have been told, which is what keeps later ticks from
    // sending the same list.
    EXPECT_FALSE(f.room.live_errors_changed);
}

TEST(RoomTick, MetricsLineAtMostEveryTenSecondsOfTheRoomClock) {
    TickRoom f;
    auto now = f.room.started_at;
    // The clock reads the local variable by reference, so the test moves time by changing it. It
    // stands still while a tick runs, which is why the line reports 0 µs for tick and step.
    f.room.clocks.monotonic = [&now] { return now; };
    const net::ConnId ann = f.join("Ann");
    ::testing::internal::CaptureStderr();
    room_tick(f.room);
    now += std::chrono::milliseconds(9999);
    room_tick(f.room);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_GT(f.room.bytes_sent[ann], 0u);
    // 9999 ms plus 1 ms reaches ten seconds exactly, and that is already enough for the line.
    now += std::chrono::milliseconds(1);
    ::testing::internal::CaptureStderr();
    room_tick(f.room);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(err.starts_with("metrics: tick p50=0\u00b5s p99=0\u00b5s; step p50=0\u00b5s"))
        << err;
    EXPECT_NE(err.find(" (1 clients)\n"), std::string::npos) << err;
    // This tick also sent Ann a snapshot and timed itself, yet both counters are empty afterwards:
    // the line is taken at the end of the tick, once its own bytes and times are in.
    EXPECT_EQ(f.room.bytes_sent[ann], 0u);
    EXPECT_TRUE(f.room.tick_times.tick.empty());
}

// The one snapshot each of `conns` was sent since the last look (none: nothing this tick).
std::map<net::ConnId, std::optional<net::server_dto::Snapshot>> snapshots(
    TickRoom& f, std::initializer_list<net::ConnId> conns) {
    std::map<net::ConnId, std::optional<net::server_dto::Snapshot>> out;
    for (const net::ConnId conn : conns) {
        auto sent = f.sent(conn);
        EXPECT_LE(sent.size(), 1u) << conn;
        // Makes an empty entry even when nothing was sent, so callers can tell a connection
        // without a snapshot from one they did not ask about, and can use at() on the result.
        out[conn];
        if (sent.empty()) continue;
        EXPECT_EQ(sent[0].first, net::Delivery::Unreliable);
        // std::get throws on any other kind of message, so this helper suits only connections that
        // are sent nothing but snapshots.
        out[conn] = std::get<net::server_dto::Snapshot>(sent[0].second.kind);
    }
    return out;
}

// Ticks, nobody acknowledging, until `conns` are sent a full update (at most 1000 ticks); every
// tick before it sends each of them a delta. The ticks taken.
std::size_t tick_until_full(TickRoom& f, std::initializer_list<net::ConnId> conns) {
    for (std::size_t ticks = 1; ticks <= 1000; ++ticks) {
        room_tick(f.room);
        bool full = false;
        for (const auto& [conn, snapshot] : snapshots(f, conns)) {
            EXPECT_TRUE(snapshot) << "no snapshot for " << conn << " on tick " << ticks;
            // Stops here because the next line would read an empty optional; the failure has been
            // recorded already.
            if (!snapshot) return ticks;
            full = snapshot->update.full();
        }
        if (full) return ticks;
    }
    // The bound turns a room that never sends a full update into a wrong number for the caller
    // instead of an endless loop.
    return 1000;
}

// Every session is sent the newest state every tick, however its acknowledgements trail; only
// a full update that is not acknowledged holds it back, until the window has passed.
TEST(RoomTick, EverySessionIsServedEachTickUntilAFullUpdateWaitsForItsAcknowledgement) {
    TickRoom f;
    Room& room = f.room;
    const net::ConnId ann = f.join("Ann");
    const net::ConnId cam = f.spectate("cam");
    const net::ConnId idle = f.connect();  // not joined: gets nothing
    room_tick(room);
    for (const auto& [conn, snapshot] : snapshots(f, {ann, cam})) {
        ASSERT_TRUE(snapshot) << conn;
        EXPECT_EQ(snapshot->update.tick(), 1u);
        // Even a session's first update is a delta, as long as the log still reaches back to the
        // first tick.
        EXPECT_FALSE(snapshot->update.full());
        EXPECT_EQ(snapshot->input_ack, 0u);
    }
    EXPECT_TRUE(f.sent(idle).empty());
    EXPECT_EQ(room.sessions[ann].player->replica.first, 1u);
    EXPECT_EQ(room.sessions[ann].player->replica.last_sent, 1u);
    EXPECT_EQ(room.sessions[cam].spectator_replica.last_sent, 1u);

    // Nobody acknowledges: a delta every tick while the first tick is in the log, then a full
    // update once it has left.
    const std::uint32_t window = static_cast<std::uint32_t>(room.host.replica.window);
    ASSERT_GT(window, 2u);
    // One tick ran before this call, so the full update goes out on the room's tick window + 2.
    // The helper has also emptied both queues, which the silence measured next relies on.
    EXPECT_EQ(tick_until_full(f, {ann, cam}), window + 1);
    // Then nothing until the window since the full update has passed.
    std::size_t silent_ticks = 0;
    // Each check empties Ann's queue, so the snapshot that ends the loop is used up here. The
    // count includes the tick that sent it: window - 1 silent ticks and then the one that sends.
    while (f.sent(ann).empty() && silent_ticks < 1000) {
        room_tick(room);
        ++silent_ticks;
    }
    EXPECT_EQ(silent_ticks, window);
    // The spectator's queue was not read during the loop, so a single message stands for the whole
    // stretch.
    EXPECT_EQ(f.sent(cam).size(), 1u);  // the spectator kept the same pace
    // An acknowledgement of the full update lets the next tick send again, a delta.
    auto& ticks = room.sessions[ann].player->replica;
    // Ann is waiting on a second full update by now, and last_sent names its tick. Acknowledging
    // an older tick would not answer that update.
    morva::world::acknowledge_tick(ticks, *ticks.last_sent);
    room_tick(room);
    const auto next = snapshots(f, {ann});
    ASSERT_TRUE(next.at(ann));
    EXPECT_FALSE(next.at(ann)->update.full());
}

// Sprites with long animation texts: the world's first update is well over 1 MiB.
void spawn_past_the_snapshot_limit(morva::world::World& world) {
    const auto sprite = *morva::world::component_by_name(world.registry, "Sprite");
    morva::schema::ValueList values;
    // Starts from the defaults so that each field has a value in the registry's order; the list is
    // then put in by position, which ties index 2 to the order of Sprite's fields.
    for (const auto& field : world.registry.kinds[sprite].fields) {
        values.push_back(field.default_value);
    }
    // 32 texts of 390 bytes make 12,480 bytes a sprite, and 100 sprites 1,248,000, over the limit
    // of 1,048,576 even before anything else in the update is counted.
    values[2] = morva::schema::Value::list(
        std::vector<morva::schema::Value>(32, morva::schema::Value::string(std::string(390, 'a'))));
    for (int i = 0; i < 100; ++i) {
        // Cleared before each spawn so that the count of spawns in one tick does not stand in the
        // way of making all hundred between two ticks.
        world.spawns_this_tick = 0;
        ASSERT_TRUE(morva::world::spawn_entity(world, {{sprite, values}}));
    }
}

TEST(RoomTick, AFullUpdateOverTheSnapshotLimitEndsTheSession) {
    TickRoom f;
    const net::ConnId ann = f.join("Ann");
    spawn_past_the_snapshot_limit(f.room.host.world);
    ::testing::internal::CaptureStderr();
    room_tick(f.room);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("error: frame too large for Ann: Snapshot "), std::string::npos) << err;
    EXPECT_NE(err.find(" > 1048576"), std::string::npos) << err;
    // The session ends with that line instead of the update being tried again every window.
    EXPECT_FALSE(f.room.sessions.contains(ann));
    auto sent = f.sent(ann);
    // The kick is the only message: the oversized update itself was never queued. The fixture can
    // still read the connection's messages although the room has dropped its session.
    ASSERT_EQ(sent.size(), 1u);
    const auto& kick = std::get<net::server_msg::Kick>(sent[0].second.kind);
    EXPECT_TRUE(kick.reason.starts_with("frame too large for Ann: Snapshot ")) << kick.reason;
    room_tick(f.room);
    EXPECT_TRUE(f.sent(ann).empty());
}

// An update too large to send that several sessions share ends each of them, each told in
// its own name.
TEST(RoomTick, ASharedUpdateOverTheSnapshotLimitEndsEverySessionItWasFor) {
    TickRoom f;
    const net::ConnId ann = f.join("Ann");
    const net::ConnId bo = f.join("Bo");
    const net::ConnId cam = f.spectate("cam");
    spawn_past_the_snapshot_limit(f.room.host.world);
    ::testing::internal::CaptureStderr();
    room_tick(f.room);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // A spectator has no player name, so its line and its kick call it by its connection number.
    for (const auto& [conn, name] : std::vector<std::pair<net::ConnId, std::string>>{
             {ann, "Ann"}, {bo, "Bo"}, {cam, "connection " + std::to_string(cam)}}) {
        const std::string text = "frame too large for " + name + ": Snapshot ";
        EXPECT_NE(err.find("error: " + text), std::string::npos) << err;
        EXPECT_FALSE(f.room.sessions.contains(conn)) << name;
        auto sent = f.sent(conn);
        ASSERT_EQ(sent.size(), 1u) << name;
        EXPECT_TRUE(std::get<net::server_msg::Kick>(sent[0].second.kind).reason.starts_with(text))
            << name;
    }
}

TEST(RoomTick, EffectsCappedPerClientAndWarnedOncePerRoom) {
    TickRoom f;
    Room& room = f.room;
    const net::ConnId ann = f.join("Ann");
    const net::ConnId bo = f.join("Bo");
    auto log_bursts = [&](int count) {
        for (int i = 0; i < count; ++i) {
            morva::world::log_effect(room.host.world, {},
                                     fx::Particles{0, {float(i), 0, 0}, std::nullopt, 1});
        }
    };
    // 40 bursts against a cap of 32 leave 8 over, the number in the warning. The second tick's 50
    // leave 18 over, and no line may mention them.
    log_bursts(40);
    ::testing::internal::CaptureStderr();
    room_tick(room);
    morva::world::acknowledge_tick(room.sessions[ann].player->replica, 1);
    morva::world::acknowledge_tick(room.sessions[bo].player->replica, 1);
    log_bursts(50);
    room_tick(room);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string text =
        "a client missed 8 effect events this tick: at most 32 go to one client per tick";
    // Compares the whole error output, so a second warning, whether for the other client or for
    // the second tick, would fail here.
    EXPECT_EQ(err, text + "\nwarning: " + text + "\n");
    for (const net::ConnId conn : {ann, bo}) {
        auto sent = f.sent(conn);
        ASSERT_EQ(sent.size(), 2u);
        for (const auto& [path, message] : sent) {
            EXPECT_EQ(std::get<net::server_dto::Snapshot>(message.kind).effects.size(), 32u);
        }
    }
    EXPECT_TRUE(room.effects_warned);
}

// A client held back by a full update it has not acknowledged gets no snapshot on some ticks;
// what those ticks picked for it rides its next snapshot, up to the cap of held events (the
// oldest go first).
TEST(RoomTick, EffectsOfTicksWithoutASnapshotRideTheNextOne) {
    // The loop below runs silent_ticks + 1 ticks, the last of which sends. The first case thus
    // carries 2 + 1 = 3 events. The second logs 6 × 32 = 192, numbered 0 to 191 by their x; only
    // 128 may be carried, so the oldest 64 go and the first left is 64.
    struct Case {
        const char* name;
        int per_tick;
        int silent_ticks;
        std::size_t carried;
        float first_x;
    };
    const Case cases[] = {
        {"one burst a tick", 1, 2, 3, 0},
        {"full ticks over the held cap", 32, 5, 128, 64},
    };
    for (const Case& c : cases) {
        TickRoom f;
        Room& room = f.room;
        const net::ConnId ann = f.join("Ann");
        const net::ConnId cam = f.spectate("cam");
        // Leaves both sessions waiting on a full update they have not acknowledged, with empty
        // queues, so the ticks that follow are silent until the test answers for them.
        tick_until_full(f, {ann, cam});
        float x = 0;
        ::testing::internal::CaptureStderr();
        // silent_ticks has to stay below the replica window. Otherwise the full update would be
        // sent again during the wait, and the check for exactly one message would fail.
        for (int t = 0; t <= c.silent_ticks; ++t) {
            // The acknowledgement comes just before the last tick, which frees that tick to send
            // what the silent ones held together with its own events.
            if (t == c.silent_ticks) {
                for (auto* ticks :
                     {&room.sessions[ann].player->replica, &room.sessions[cam].spectator_replica}) {
                    morva::world::acknowledge_tick(*ticks, *ticks->last_sent);
                }
            }
            for (int i = 0; i < c.per_tick; ++i) {
                // x goes on rising across ticks, so the first and last positions in the snapshot
                // show which events were kept and that they stayed in order.
                morva::world::log_effect(room.host.world, {},
                                         fx::Particles{0, {x++, 0, 0}, std::nullopt, 1});
            }
            room_tick(room);
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        for (const net::ConnId conn : {ann, cam}) {
            auto sent = f.sent(conn);
            ASSERT_EQ(sent.size(), 1u) << c.name;
            const auto& effects = std::get<net::server_dto::Snapshot>(sent[0].second.kind).effects;
            ASSERT_EQ(effects.size(), c.carried) << c.name;
            EXPECT_EQ(std::get<fx::Particles>(effects.front()).position.x, c.first_x) << c.name;
            EXPECT_EQ(std::get<fx::Particles>(effects.back()).position.x, x - 1) << c.name;
        }
        // The warning about held events belongs only to the case that overflows; carrying a few
        // over is normal and prints nothing.
        EXPECT_EQ(err.find("waiting for its next snapshot") != std::string::npos, c.carried == 128)
            << c.name << err;
    }
}

TEST(RoomTick, OutputsReachTheSessionsTheyAreFor) {
    TickRoom f;
    Room& room = f.room;
    const net::ConnId ann = f.join("Ann");
    const net::ConnId bo = f.join("Bo");
    const net::ConnId cam = f.spectate("cam");
    using morva::schema::Value;
    auto remote = [](std::string name, morva::schema::ValueList args) {
        return script::RemoteMessage{std::move(name), std::move(args)};
    };
    // The outbox mixes messages for the server, for one player's entity and for everyone. Neither
    // the message to the server nor the one to entity 9999, which no session here has, may show up
    // in a queue.
    game::TickOutput out;
    out.outbox = {
        script::RemoteToServer{remote("ToServer", {})},
        script::RemoteToPlayer{remote("Hi", {Value::integer(1)}), room.sessions[bo].player->entity},
        script::RemoteToPlayer{remote("Lost", {}), 9999},
        script::RemoteToAll{remote("Score", {Value::integer(5)})},
        script::RemoteToAll{remote("ChatLine", {Value::string("Ann"), Value::string("hey")})},
        script::RemoteToAll{remote("ChatLine", {Value::string("Ann")})},  // not a chat line
    };
    // Interface messages are addressed by player id, whereas remotes for one player are addressed
    // by entity. Nobody has id 4242, so that entry reaches no one.
    out.ui = {{room.sessions[ann].player->player_id, net::ui::kind::Share{0, "a name", 3}},
              {4242, net::ui::kind::Share{0, "nobody", 1}}};
    route_outputs(room, out);
    auto names = [&](net::ConnId conn) {
        std::string text;
        for (const auto& [path, message] : f.sent(conn)) {
            EXPECT_EQ(path, net::Delivery::Reliable);
            if (const auto* r = std::get_if<net::server_msg::Remote>(&message.kind)) {
                text += r->name + " ";
            } else if (std::holds_alternative<net::server_msg::Ui>(message.kind)) {
                text += "ui ";
            }
        }
        return text;
    };
    // The text follows the order of sending: remotes in outbox order, then the interface message.
    EXPECT_EQ(names(ann), "Score ChatLine ChatLine ui ");
    EXPECT_EQ(names(bo), "Hi Score ChatLine ChatLine ");
    // The ChatLine that does arrive is the one with a single value, which goes to all connections
    // like any other remote. The complete line is the one kept from the spectator.
    EXPECT_EQ(names(cam), "Score ChatLine ");  // a chat line reaches players only
    // Only the complete line enters the history, and once, however many players it went to.
    EXPECT_EQ(room.chat_history, (std::deque<std::string>{"Ann: hey"}));
}

}  // namespace
}  // namespace dravo::server
