#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-net/codec/codec_server.h"
#include "dravo/dravo-server/room/messages.h"
#include "dravo/dravo-server/tests/tick_fixture.h"
#include "dravo/dravo-server/tick/tick.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/world.h"

namespace dravo::server {
namespace {

using testing::TickRoom;
namespace fx = net::effect;

// What the test expects one session's next snapshot to carry besides its update.
struct Expected {
    std::optional<std::uint32_t> player;    // none: a spectator
    std::vector<net::EffectEvent> effects;  // picked since its last snapshot
    // The session's acknowledgement state before the tick, which its update is built from.
    std::optional<std::uint32_t> acked;
    std::optional<std::uint32_t> first_sent;
};

// Players and a spectator who acknowledge differently (every update, never, every third
// tick, every other tick), one of them joined later, each with effects of its own beside the
// ones for everybody: every session's snapshot is, byte for byte, the snapshot of its own
// update, acknowledgement and effects encoded on its own; with a relevance radius too, where
// each player sees its own world.
TEST(WorldUpdates, EverySessionIsSentTheBytesOfItsOwnSnapshot) {
    // How often each session acknowledges the newest update it was sent (0: never).
    const std::map<std::string, std::uint32_t> acks_every = {
        {"Ann", 1}, {"Bo", 0}, {"Cy", 3}, {"Di", 1}, {"cam", 2}};
    for (const std::optional<float> radius : {std::optional<float>{}, std::optional<float>{1.5f}}) {
        SCOPED_TRACE(radius ? "with a relevance radius" : "without a relevance radius");
        TickRoom f;
        Room& room = f.room;
        room.host.package.manifest.relevance_radius = radius;
        std::map<net::ConnId, std::string> names;
        std::map<net::ConnId, Expected> expected;
        auto add_player = [&](const std::string& name) {
            const net::ConnId conn = f.join(name);
            names[conn] = name;
            expected[conn].player = room.sessions[conn].player->player_id;
        };
        for (const char* name : {"Ann", "Bo", "Cy"}) add_player(name);
        const net::ConnId cam = f.spectate("cam");
        names[cam] = "cam";
        expected[cam];
        std::map<net::ConnId, std::uint32_t> last_seen;
        std::map<std::string, std::size_t> compared;
        for (std::uint32_t t = 0; t < 40; ++t) {
            if (t == 5) add_player("Di");
            std::uint32_t i = 0;
            for (auto& [conn, e] : expected) {
                const std::uint32_t every = acks_every.at(names[conn]);
                std::optional<std::uint32_t> ack;
                if (every != 0 && t % every == 0 && last_seen.contains(conn)) ack = last_seen[conn];
                net::InputState state;
                if (e.player) {
                    ++i;
                    state.seq = 1000 * i + t;
                    state.move_x = i % 2 == 0 ? 1.0f : -1.0f;
                    state.move_z = i < 3 ? 1.0f : -1.0f;
                    const fx::Particles own{0, {float(i), float(t), 0}, std::nullopt, 1};
                    morva::world::log_effect(room.host.world, {room.sessions[conn].player->entity},
                                             own);
                    e.effects.push_back(own);
                }
                handle_client_message(
                    room, net::NetEvent{net::NetEvent::Message{
                              net::ClientMessage{net::ClientMessage::Input{state, ack}}, conn}});
            }
            const fx::Particles everybody{1, {0, float(t), 9}, std::nullopt, 1};
            morva::world::log_effect(room.host.world, {}, everybody);
            for (auto& [conn, e] : expected) {
                e.effects.push_back(everybody);
                const Session& session = room.sessions[conn];
                const auto& ticks =
                    session.player ? session.player->replica : session.spectator_replica;
                e.acked = ticks.acknowledged;
                e.first_sent = ticks.first;
            }
            room_tick(room);
            for (auto& [conn, e] : expected) {
                auto item = f.outs[conn].try_take();
                if (!item) continue;
                ASSERT_EQ(item->kind, net::Delivery::Unreliable);
                const auto update =
                    e.player
                        ? game::snapshot_for_player(room.host, *e.player, e.acked, e.first_sent)
                        : game::snapshot_unfiltered(room.host, e.acked, e.first_sent);
                const std::uint32_t input_ack =
                    e.player ? morva::world::last_input_seq(room.host.world, *e.player) : 0;
                const auto own = net::encode_server_message(net::ServerMessage{
                    net::ServerMessage::Snapshot{*update, input_ack, e.effects, nullptr}});
                ASSERT_TRUE(own);
                EXPECT_EQ(item->joined(), *own) << names[conn] << " on tick " << update->tick;
                EXPECT_FALSE(f.outs[conn].try_take()) << "one snapshot a tick";
                last_seen[conn] = update->tick;
                e.effects.clear();
                ++compared[names[conn]];
            }
        }
        // Each session was sent every tick however it acknowledged, but for the one that never
        // does: its first tick left the log, and the full update that followed holds it back;
        // and its inputs reached its snapshots.
        const auto window = static_cast<std::size_t>(room.host.replica.window);
        EXPECT_EQ(compared["Ann"], 40u);
        EXPECT_EQ(compared["Di"], 35u);
        EXPECT_EQ(compared["Bo"], window + 2);
        EXPECT_EQ(compared["Cy"], 40u);
        EXPECT_EQ(compared["cam"], 40u);
        std::uint32_t i = 0;
        for (const auto& [conn, e] : expected) {
            if (e.player) {
                EXPECT_EQ(morva::world::last_input_seq(room.host.world, *e.player), 1000 * ++i + 39)
                    << names[conn];
            }
        }
    }
}

}  // namespace
}  // namespace dravo::server
