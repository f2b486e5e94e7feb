// The studio session on a running game of 4,096 entities: an editor's `Op` request that moves
// one entity (read, apply to the document, mirror into the world, record, commit), and the
// forced save that writes the folder after one such change.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "dravo/dravo-game/game_host.h"
#include "dravo/dravo-package/loader/loader.h"
#include "dravo/dravo-studio/saver/saver.h"
#include "dravo/dravo-studio/session/requests/requests.h"
#include "morva/morva-world/package/validate.h"

namespace {

using namespace dravo;

// Times edits and saves in a studio session over a package generated in the temporary directory,
// loaded and built into a game host. Both benchmarks share one host and one session, so the edits
// of one are still there for the other. A failed load or build, an unapplied request in the first
// benchmark, or an unsaved state in the second aborts the process rather than yielding a time.
constexpr int entity_count = 4096;

std::filesystem::path bench_folder() {
    // The path is fixed, so whatever an earlier run left there is removed before the new files are
    // written.
    const auto dir = std::filesystem::temp_directory_path() / "tovlen-bench-studio";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "tovlen.toml")
        << "name = \"bench\"\nengine_api = 1\ntick_hz = 30\nmax_players = 8\n";
    std::ofstream scene(dir / "scene.json");
    scene << "{\"entities\": [\n";
    for (int i = 0; i < entity_count; ++i) {
        // Parts stand on a grid 64 wide with a spacing of 2: part 65 gets x = 2 and z = 2, part
        // 4095 gets 126 and 126.
        scene << (i ? ",\n" : "") << "{\"id\": \"part-" << i
              << "\", \"components\": {\"Part\": {\"size\": [1, 1, 1], \"color\": \"#ff8800\"}, "
                 "\"Transform\": {\"position\": ["
              << (i % 64) * 2 << ", 0, " << (i / 64) * 2 << "]}}}";
    }
    scene << "\n]}\n";
    return dir;
}

struct BenchStudio {
    BenchStudio() {
        const auto folder = bench_folder();
        auto loaded =
            package::load_package_folder(folder, morva::world::package::package_load_options());
        if (!loaded) std::abort();
        auto built = game::build_game_host(loaded->package, game::ScriptLimits{}, 1);
        if (!built) std::abort();
        // The host must be in place before the session opens, which takes its world.
        host.emplace(std::move(*built));
        session = studio::open_studio_session("token", folder, loaded->package, host->world);
        // The same 1 that `move` passes with its requests.
        session.editors.push_back(1);
    }
    // Moves one entity to `x`.
    studio::StudioUpdate move(int entity, int x) {
        // Entity 5 and x 7 give id "part-5" and value [7,0,1]; the id must match one written by
        // `bench_folder`.
        std::string op = R"({"op":"set_field","id":"part-)" + std::to_string(entity) +
                         R"(","component":"Transform","field":"position","value":[)" +
                         std::to_string(x) + ",0,1]}";
        return studio::handle_studio_request(session, 1, net::studio_request::Op{1, std::move(op)},
                                             host->world, now);
    }

    std::optional<game::GameHost> host;
    studio::StudioSession session;
    studio::Instant now = studio::Instant(std::chrono::seconds(1));
};

BenchStudio& bench_studio() {
    static BenchStudio studio;
    return studio;
}

void BM_OpRequest(benchmark::State& state) {
    BenchStudio& studio = bench_studio();
    int i = 0;
    for (auto _ : state) {
        auto update = studio.move(i % entity_count, i % 100);
        if (!std::holds_alternative<net::studio_answer::Applied>(update.answer)) std::abort();
        ++i;
    }
}
BENCHMARK(BM_OpRequest)->Unit(benchmark::kMicrosecond);

void BM_SaveAfterOneChange(benchmark::State& state) {
    BenchStudio& studio = bench_studio();
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The edit is made off the clock, so that only the save is timed. Its x runs from 100 to
        // 199, apart from the 0 to 99 of `BM_OpRequest`.
        studio.move(i % entity_count, 100 + i % 100);
        ++i;
        state.ResumeTiming();
        auto update = studio::save_now(studio.session, studio.now);
        benchmark::DoNotOptimize(update);
        if (studio.session.state != studio::SaveState::saved()) std::abort();
    }
}
BENCHMARK(BM_SaveAfterOneChange)->Unit(benchmark::kMillisecond);

}  // namespace
