#pragma once
// A server and a predicting client in one process: a game host with a joined player, and a
// client session whose Welcome names that player. Each tick the client makes its input frame,
// the input travels over the wire's shape to the server after a chosen delay (or is lost),
// the server steps its world and its session writer makes the snapshot, which reaches the
// client after the same delay. One input frame per server tick, as a real host runs it.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <random>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-game/tests/game_fixture.h"
#include "dravo/dravo-package/bundle/bundle_reader.h"
#include "morva/morva-client/input/input_frame.h"
#include "morva/morva-world/input/input_wire.h"
#include "morva/morva-world/players/players.h"
#include "morva/morva-world/replica/session.h"
#include "morva/morva-world/entities/spawn.h"

namespace morva::client::testing {

using namespace dravo::game::testing;

/// The network conditions a two-world scenario runs under.
struct Conditions {
    const char* what;
    std::uint32_t delay;   ///< one-way delay in ticks (3 ticks = 100 ms at 30 Hz)
    std::uint32_t jitter;  ///< random extra delay, 0..jitter ticks
    bool lose_one;         ///< one input of the scenario never reaches the server
    bool replays_nothing;  ///< the prediction is exact: nothing may be replayed
};

/// No delay, 100 ms, 100 ms with jitter, and a lost input.
inline constexpr Conditions scenario_conditions[] = {
    {"no delay", 0, 0, false, true},
    {"100 ms", 3, 0, false, false},
    {"100 ms and jitter", 3, 2, false, false},
    {"a lost input", 0, 0, true, false},
};

struct TwoWorlds {
    dravo::game::GameHost host;
    world::PlayerKey player = 0;
    world::ScriptId entity = 0;
    world::ReplicaLog log;
    world::ReplicaSessionTicks ticks;
    ClientSession client = new_client_session("ann");
    std::uint64_t now = 0;
    std::uint32_t seq = 0;
    /// One-way delay (ticks) and its random extra (0..jitter ticks).
    std::uint32_t delay = 0;
    std::uint32_t jitter = 0;
    std::mt19937 rng{5};
    /// Inputs numbered here never reach the server.
    std::vector<std::uint32_t> lost;

    struct InFlight {
        std::uint32_t due = 0;
        std::variant<dravo::net::InputState, message::Snapshot, std::uint32_t> what;
    };
    std::vector<InFlight> to_server;
    std::vector<InFlight> to_client;
    std::uint32_t steps = 0;

    explicit TwoWorlds(dravo::package::Package package = small_package())
        : host(build_ok(std::move(package))) {
        // The client's mirror starts as the built world: the log's base is that world.
        log = world::init_replica_log(world::write_snapshot(host.world),
                                      world::replica_window(host.world));
        player = join_player_for_test(host, "ann");
        entity = dravo::game::player_entity(host, player);
    }

    void connect() {
        message::Welcome w;
        w.tick_hz = host.world.tick_hz;
        w.entity = entity;
        w.bundle_digest = host.bundle_digest;
        w.bundle_len = static_cast<std::uint32_t>(host.bundle.size());
        // The script-defined kinds, as the room's Welcome carries them.
        w.kinds = dravo::game::component_schemas(host);
        on_server_message(client, w, now);
        auto out = on_server_message(client, message::BundleChunk{0, host.bundle}, now);
        ASSERT_EQ(out.size(), 1u);
        auto package = dravo::package::read_bundle(std::get<output::DecodeBundle>(out[0]).bytes);
        ASSERT_TRUE(package);
        take_package(client, std::move(*package));
        ASSERT_TRUE(std::holds_alternative<state::Playing>(client.state));
    }

    ClientWorld& cw() { return *client.client; }

    /// When a message sent now arrives: after the delay and its jitter, never before one sent
    /// earlier on the same way (the connection keeps the order).
    std::uint32_t arrival(std::vector<InFlight>& way) {
        std::uint32_t due =
            steps + delay + (jitter ? static_cast<std::uint32_t>(rng() % (jitter + 1)) : 0);
        if (!way.empty()) due = std::max(due, way.back().due);
        return due;
    }

    /// One tick: the client's frame with `input`, then the server's step and its snapshot.
    void tick(world::ControlInput input) {
        frame(std::move(input));
        server_step();
    }

    /// The client's half of a tick.
    void frame(world::ControlInput input) {
        now += 1000 / host.world.tick_hz;
        input.tick = ++seq;
        for (auto& out : input_frame(client, input, now)) {
            if (auto* send = std::get_if<output::SendInput>(&out)) {
                if (std::find(lost.begin(), lost.end(), send->input.tick) == lost.end()) {
                    to_server.push_back({arrival(to_server), world::wire_input_of(send->input)});
                }
                if (send->ack) to_server.push_back({arrival(to_server), *send->ack});
            }
        }
    }

    /// The server's half of a tick: inputs due arrive, the world steps, the snapshot leaves and
    /// the snapshots due arrive at the client.
    void server_step() {
        deliver(to_server, [&](auto& what) {
            if (auto* input = std::get_if<dravo::net::InputState>(&what)) {
                dravo::game::set_player_input(host, player, world::control_input_from_wire(*input));
            } else if (auto* acked = std::get_if<std::uint32_t>(&what)) {
                world::acknowledge_tick(ticks, *acked);
            }
        });
        host_tick_for_test(host);
        world::track_changes(log, host.world);
        if (!world::tick_in_window(log, ticks.acknowledged, ticks.last_full)) {
            message::Snapshot snapshot;
            snapshot.update = world::write_session_update(log, ticks.acknowledged, ticks.first);
            snapshot.input_ack = world::last_input_seq(host.world, player);
            world::note_update_sent(ticks, snapshot.update);
            to_client.push_back({arrival(to_client), std::move(snapshot)});
        }
        deliver(to_client, [&](auto& what) {
            on_server_message(client, std::move(std::get<message::Snapshot>(what)), now);
            EXPECT_EQ(client.notice, "");
        });
        ++steps;
    }

    template <class F>
    void deliver(std::vector<InFlight>& queue, F&& take) {
        while (!queue.empty() && queue.front().due <= steps) {
            InFlight item = std::move(queue.front());
            queue.erase(queue.begin());
            take(item.what);
        }
    }

    schema::Vec3 server_position() { return *world::position_of(host.world, entity); }
    schema::Vec3 client_position() { return *world::position_of(cw().world, entity); }
};

}  // namespace morva::client::testing
