#pragma once
// A room of benchmarks: a game folder of its own (64 players at 30 Hz on a floor) or the obby
// starter with a player limit of the benchmark's, and joined players on real connection handles
// whose queues the benchmark drains.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "bench/bench_text.h"
#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-server/room/room.h"
#include "lib/luau/runtime/heap_lane.h"
#include "morva/morva-world/package/validate.h"

namespace bench {

using namespace dravo;

// A game folder of its own under the temporary folder: 64 players at 30 Hz on a floor.
inline std::filesystem::path bench_folder(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "tovlen.toml")
        << "name = \"bench\"\nengine_api = 1\ntick_hz = 30\nmax_players = 64\n";
    std::ofstream(dir / "scene.json") << R"({ "entities": [ { "id": "floor", "components": {
        "Part": { "size": [200, 1, 200] }, "Transform": { "position": [0, -1, 0] } } } ] })";
    return dir;
}

/// A game folder that a benchmark wrote itself.
struct GameFolder {
    std::filesystem::path path;
};

/// The obby starter copied from the source tree (`source_dir`) into the temporary folder as
/// `name`, its player limit raised to `max_players`.
inline GameFolder obby_folder(const std::filesystem::path& source_dir, const std::string& name,
                              int max_players) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / name;
    fs::remove_all(dir);
    fs::copy(source_dir / "apps/cli/commands/local/starters/obby", dir,
             fs::copy_options::recursive);
    std::stringstream manifest;
    manifest << std::ifstream(dir / "tovlen.toml").rdbuf();
    std::ofstream(dir / "tovlen.toml")
        << std::regex_replace(manifest.str(), std::regex("max_players = \\d+"),
                              "max_players = " + std::to_string(max_players));
    return {dir};
}

struct BenchRoom {
    explicit BenchRoom(int players, const std::string& folder_name = "tovlen-bench-room-tick")
        : BenchRoom(players, GameFolder{bench_folder(folder_name)}) {}

    /// A room of the game in `game` with `players` joined.
    BenchRoom(int players, const GameFolder& game) {
        const std::filesystem::path& folder = game.path;
        auto loaded =
            package::load_package_folder(folder, morva::world::package::package_load_options());
        if (!loaded) std::abort();
        // The room's states lie in the lane of the running thread, as a served room's do.
        thread_local const auto lane = luau::HeapLane::take(0);
        auto built = server::room_new(std::move(loaded->package), folder, 1, std::nullopt, false,
                                      true, lane ? &*lane : nullptr);
        if (!built) std::abort();
        room = std::move(*built);
        for (int i = 0; i < players; ++i) {
            auto registration = net::register_connection(sink, std::nullopt, false);
            auto event = events.try_take();
            auto& connected = std::get<net::NetEvent::Connected>(event->kind);
            auto joined = game::join_player(room.host, {bench::numbered("p", i), ""});
            if (!joined) std::abort();
            server::Session session;
            session.handle = std::move(connected.handle);
            server::SessionPlayer player;
            player.player_id = joined->first;
            player.entity = joined->second;
            session.player = player;
            room.sessions[registration.conn] = std::move(session);
            outs[registration.conn] = std::move(registration.out);
        }
    }

    // What the clients do between two ticks: take their messages and acknowledge.
    void clients() {
        for (auto& [conn, out] : outs) {
            while (out.try_take()) {
            }
            auto& ticks = room.sessions[conn].player->replica;
            if (ticks.last_sent) morva::world::acknowledge_tick(ticks, *ticks.last_sent);
        }
    }

    std::pair<net::EventSink, net::EventReceiver> channel = net::make_event_channel();
    net::EventSink& sink = channel.first;
    net::EventReceiver& events = channel.second;
    server::Room room;
    std::map<net::ConnId, net::QueueReceiver<net::Outbound>> outs;
};

}  // namespace bench
