// A server and a client in one process: the game host builds the server world from a package,
// the client session receives its real bundle in chunks and builds its mirror, and every tick
// the server's change log and session writer make the snapshot the client applies. After each
// snapshot the mirror holds the server's replicated state, with acknowledgements that arrive
// late or get lost.

#include <gtest/gtest.h>

#include <random>

#include "dravo/dravo-game/game_host.h"
#include "dravo/dravo-game/tests/game_fixture.h"
#include "dravo/dravo-package/bundle/bundle_reader.h"
#include "morva/morva-client/session.h"
#include "morva/morva-world/entities/destroy.h"
#include "morva/morva-world/entities/entities.h"
#include "morva/morva-world/replica/session.h"
#include "morva/morva-world/entities/spawn.h"

namespace morva::client {
namespace {

using namespace dravo::game::testing;

struct TestHost {
    dravo::game::GameHost host = build_ok(small_package());
    world::ReplicaLog log = world::init_replica_log(world::write_snapshot(host.world),
                                                    world::replica_window(host.world));
    world::ReplicaSessionTicks ticks;
    ClientSession client = new_client_session("ann");
    std::uint64_t now = 0;

    void connect() {
        message::Welcome w;
        w.tick_hz = host.world.tick_hz;
        w.bundle_digest = host.bundle_digest;
        w.bundle_len = static_cast<std::uint32_t>(host.bundle.size());
        on_server_message(client, w, now);
        std::vector<ClientOutput> out;
        for (std::size_t at = 0; at < host.bundle.size(); at += 1000) {
            const std::size_t end = std::min(host.bundle.size(), at + 1000);
            out = on_server_message(
                client,
                message::BundleChunk{static_cast<std::uint32_t>(at),
                                     {host.bundle.begin() + static_cast<std::ptrdiff_t>(at),
                                      host.bundle.begin() + static_cast<std::ptrdiff_t>(end)}},
                now);
        }
        ASSERT_EQ(out.size(), 1u);
        auto& decode = std::get<output::DecodeBundle>(out[0]);
        auto package = dravo::package::read_bundle(decode.bytes);
        ASSERT_TRUE(package);
        take_package(client, std::move(*package));
        ASSERT_TRUE(std::holds_alternative<state::Playing>(client.state));
    }

    /// One server tick and its snapshot to the client (unless held back); the tick the client
    /// acknowledges.
    std::optional<std::uint32_t> tick() {
        ++host.world.tick;
        now += 33;
        world::track_changes(log, host.world);
        if (world::tick_in_window(log, ticks.acknowledged, ticks.last_full)) return std::nullopt;
        message::Snapshot snapshot;
        snapshot.update = world::write_session_update(log, ticks.acknowledged, ticks.first);
        world::note_update_sent(ticks, snapshot.update);
        const std::uint32_t sent = snapshot.update.tick;
        on_server_message(client, std::move(snapshot), now);
        EXPECT_EQ(client.notice, "");
        return sent;
    }

    void expect_same() {
        const auto server = world::write_snapshot(host.world);
        const auto mirror = world::write_snapshot(client.client->world);
        ASSERT_EQ(server.entities.size(), mirror.entities.size()) << host.world.tick;
        for (const auto& [id, record] : server.entities) {
            auto it = mirror.entities.find(id);
            ASSERT_NE(it, mirror.entities.end()) << id;
            EXPECT_TRUE(schema::component_values_equal(record, it->second))
                << "entity " << id << " at tick " << host.world.tick;
        }
    }
};

TEST(ClientTestHost, MirrorFollowsTheServer) {
    TestHost t;
    t.connect();
    const auto transform = *world::component_by_name(t.host.world.registry, "Transform");
    std::mt19937 rng(3);
    std::vector<std::uint32_t> delayed;  // acknowledgements on their way, 100 ms = 3 ticks
    std::vector<world::ScriptId> spawned;
    for (int i = 0; i < 120; ++i) {
        switch (rng() % 4) {
            case 0: {
                auto id = world::spawn_entity(t.host.world, {});
                ASSERT_TRUE(id);
                spawned.push_back(*id);
                break;
            }
            case 1:
                if (!spawned.empty()) {
                    const auto id = spawned[rng() % spawned.size()];
                    world::set_component(t.host.world, id, transform,
                                         *world::check_component_values(
                                             t.host.world, transform,
                                             {schema::Value::vec3(float(rng() % 10), 0, 0)}));
                }
                break;
            case 2:
                if (!spawned.empty()) {
                    const auto at = rng() % spawned.size();
                    ASSERT_TRUE(world::destroy_entity(t.host.world, spawned[at]));
                    spawned.erase(spawned.begin() + static_cast<std::ptrdiff_t>(at));
                }
                break;
            default:
                break;
        }
        if (auto sent = t.tick()) {
            if (rng() % 7 != 0) delayed.push_back(*sent);  // some acknowledgements are lost
            t.expect_same();
        }
        if (delayed.size() > 3) {
            world::acknowledge_tick(t.ticks, delayed.front());
            delayed.erase(delayed.begin());
        }
        if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_TRUE(t.client.client->last_tick);
    // The run moved things: several entities, some with a Transform that left the origin.
    const auto server = world::write_snapshot(t.host.world);
    EXPECT_GT(server.entities.size(), 3u);
    int moved = 0;
    for (const auto& [id, record] : server.entities) {
        auto it = record.find(transform);
        if (id > 1 && it != record.end() && it->second[0].as_vec3()->x != 0) ++moved;
    }
    EXPECT_GT(moved, 0);
}

TEST(ClientTestHost, AFullUpdateAfterTheWindowPassed) {
    TestHost t;
    t.connect();
    // The client acknowledges nothing: after the window the server sends a full update, then
    // holds the session back until it acknowledges or the window passes again.
    int sends = 0;
    for (int i = 0; i < 100; ++i) {
        if (i % 10 == 0) {
            ASSERT_TRUE(world::spawn_entity(t.host.world, {}));
        }
        if (t.tick()) {
            ++sends;
            t.expect_same();
        }
    }
    EXPECT_TRUE(t.ticks.last_full);
    EXPECT_LT(sends, 100);
}

}  // namespace
}  // namespace morva::client
