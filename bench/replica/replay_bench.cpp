// Client prediction: one correction that puts the server's state back and replays 10 history
// records of a walking player on a real mirror world (the server's movement code through the
// physics world), as a snapshot that disagrees with the prediction makes the client do.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "dravo/dravo-game/game_host.h"
#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-package/bundle/bundle_reader.h"
#include "morva/morva-client/input/input_frame.h"
#include "morva/morva-world/players/joins.h"
#include "morva/morva-world/replica/session.h"
#include "morva/morva-world/tick/tick.h"

namespace {

using namespace morva;
using dravo::package::DataList;
using dravo::package::DataMap;
using dravo::package::DataValue;

// Builds the three-number list in which the scene components below give their position and size.
DataValue list3(double x, double y, double z) {
    return DataValue(DataList{DataValue(x), DataValue(y), DataValue(z)});
}

// The smallest scene that lets a player walk: a single wide floor part and no scripts added.
dravo::package::Package floor_package() {
    dravo::package::Package package;
    package.manifest.name = "bench";
    package.manifest.tick_hz = 30;
    package.manifest.max_players = 4;
    dravo::package::SceneEntity floor{"floor", std::nullopt, {}};
    floor.components.push_back({"Transform", DataValue(DataMap{{"position", list3(0, -1, 0)}})});
    floor.components.push_back({"Part", DataValue(DataMap{{"size", list3(200, 1, 200)}})});
    package.entities.push_back(std::move(floor));
    return package;
}

// Checks setup steps in every build type, where an `assert` would vanish under NDEBUG.
void must(bool ok) {
    if (!ok) std::abort();
}

// Holds a server and one client in the same process, with messages passed by direct calls. Members
// are initialised in the order they are declared, and `log` reads `host.world`, so `host` must
// stay above it.
struct Replay {
    dravo::game::GameHost host = [] {
        dravo::game::ScriptLimits limits;
        limits.deterministic = true;
        dravo::game::BuildSources sources;
        // Default construction of the `expected` gives a success holding an empty list, so the
        // build goes on with no stock images.
        sources.stock_images = [] {
            return std::expected<std::vector<dravo::package::StockImage>, std::string>{};
        };
        auto built = dravo::game::build_game_host(floor_package(), limits, 7, sources);
        must(built.has_value());
        return std::move(*built);
    }();
    world::ReplicaLog log = world::init_replica_log(world::write_snapshot(host.world),
                                                    world::replica_window(host.world));
    world::ReplicaSessionTicks ticks;
    client::ClientSession session = client::new_client_session("ann");
    // The client's clock, moved only by hand, so setup doesn't depend on real time.
    std::uint64_t now = 0;

    // Takes the client through joining in order: welcome, bundle, package, snapshots, then inputs.
    // Each stage builds on the session state left by the one before.
    Replay() {
        auto joined = world::join_player_entity(host.world, "ann");
        must(joined.has_value());
        client::message::Welcome w;
        w.tick_hz = host.world.tick_hz;
        w.entity = joined->second;
        // Digest and length describe the very bytes sent next, the whole bundle as a single chunk.
        w.bundle_digest = host.bundle_digest;
        w.bundle_len = static_cast<std::uint32_t>(host.bundle.size());
        client::on_server_message(session, w, now);
        auto out =
            client::on_server_message(session, client::message::BundleChunk{0, host.bundle}, now);
        // The client answers the last chunk with a request to decode, which the bench carries out
        // itself and hands back through `take_package`. Any other first output throws here.
        auto package =
            dravo::package::read_bundle(std::get<client::output::DecodeBundle>(out.at(0)).bytes);
        must(package.has_value());
        client::take_package(session, std::move(*package));
        for (int i = 0; i < 5; ++i) {
            world::step_world(host.world);
            // The step's changes must be in the log before the update is written from it, and the
            // update is noted as sent only once it exists.
            world::track_changes(log, host.world);
            client::message::Snapshot snapshot;
            snapshot.update = world::write_session_update(log, ticks.acknowledged, ticks.first);
            world::note_update_sent(ticks, snapshot.update);
            // About one tick at 30 Hz, as 1000 / 30 is 33.3; five rounds bring the clock to 165.
            now += 33;
            client::on_server_message(session, std::move(snapshot), now);
        }
        must(session.client && session.client->local_entity.has_value());
        // Ten frames walking in a circle, none acknowledged yet.
        for (std::uint32_t i = 0; i < 10; ++i) {
            world::ControlInput input;
            input.tick = 100 + i;
            input.stick = {0.0f, -1.0f};
            // Yaw goes from 0.0 to 0.9 over the ten frames, so the replayed steps differ in
            // direction.
            input.yaw = 0.1f * static_cast<float>(i);
            input.primary = 1;
            client::input_frame(session, input, now);
        }
        // The benchmark's figure stands for exactly ten records, so any other history length stops
        // the run.
        must(session.client->input_history.size() == 10);
    }
};

void BM_ReplayTenRecords(benchmark::State& state) {
    Replay r;
    client::ClientWorld& cw = *r.session.client;
    // The oldest record's number is taken once, before the loop, so every iteration corrects from
    // the same point.
    const std::uint32_t tick = cw.input_history.front().seq;
    for (auto _ : state) {
        // A push the client has not seen forces the correction: the server's state goes back
        // in and all ten records are stepped again.
        cw.known_pushes = {world::Push{1, {0, 1, 0}}};
        client::reconcile(cw, tick, 0, r.now, std::nullopt);
    }
    // This is the running total, not an average; set against the iteration count, it shows whether
    // the iterations really caused replays.
    state.counters["replays"] = cw.correction_stats.replays;
}
BENCHMARK(BM_ReplayTenRecords)->Unit(benchmark::kMicrosecond);

}  // namespace
