// The agent step's cost per tick: a poll of a running agent that says nothing, and of one that
// streams 1,000 lines a second, each with the translation of its events into chat events; and
// `api_reference_text` for the list and for a topic. Each benchmark checks what it got.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "bench/bench_check.h"
#include "dravo/dravo-agent/reference.h"
#include "dravo/dravo-agent/run/agent_run.h"
#include "morva/morva-agent/run_events.h"

namespace {

namespace fs = std::filesystem;

#ifdef FAKE_AGENT
// A run of the stand-in program playing `script`.
struct BenchRun {
    fs::path dir = fs::temp_directory_path() / ("tovlen-agent-bench-" + std::to_string(::getpid()));
    dravo::agent::AgentRun run;
    bool started = false;

    explicit BenchRun(const std::string& script) {
        fs::create_directories(dir);
        std::ofstream(dir / "edit.md") << "Edit.";
        std::ofstream(dir / "script") << script;
        auto config = dravo::agent::default_agent_config();
        config.prompts_dir = dir;
        config.command = {FAKE_AGENT, (dir / "script").string()};
        auto begun = dravo::agent::start_agent_run(
            config, dravo::agent::builtin_route(dravo::agent::RouteKind::Edit), "task",
            std::nullopt, "http://127.0.0.1:9/mcp", {});
        if (begun) {
            run = std::move(*begun);
            started = true;
        }
    }
    ~BenchRun() {
        dravo::agent::discard_agent_run(run);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// One tick's agent step without the room: the poll and the events it gives editors.
std::size_t agent_step(dravo::agent::AgentRun& run) {
    std::size_t shown = 0;
    for (const auto& event : dravo::agent::poll_agent_run(run)) {
        shown += morva::agent::events_for_run_event(event).size();
    }
    return shown;
}

void BM_PollIdle(benchmark::State& state) {
    BenchRun bench("sleep 600000\n");
    if (!bench::check(state, bench.started, "the agent did not start")) return;
    for (auto _ : state) benchmark::DoNotOptimize(agent_step(bench.run));
    bench::check(state, !bench.run.finished, "the idle run ended");
}
BENCHMARK(BM_PollIdle);

void BM_PollStreaming1000PerSecond(benchmark::State& state) {
    BenchRun bench(
        "stream 600000 1000 "
        R"({"type":"assistant","message":{"content":[{"type":"text","text":"working on it"}]}})"
        "\n");
    if (!bench::check(state, bench.started, "the agent did not start")) return;
    std::size_t shown = 0;
    for (auto _ : state) {
        shown += agent_step(bench.run);
        // One tick of a 60 Hz room between two polls.
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
        state.ResumeTiming();
    }
    bench::check(state, shown > 0, "no line came through");
    state.counters["events"] = static_cast<double>(shown);
}
BENCHMARK(BM_PollStreaming1000PerSecond)->Iterations(300);
#endif

void BM_ReferenceList(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state) size = dravo::agent::api_reference_text(std::nullopt).size();
    bench::check(state, size > 0, "empty list");
}
BENCHMARK(BM_ReferenceList);

void BM_ReferenceTopic(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state) size = dravo::agent::api_reference_text("ui").size();
    bench::check(state, size > 0, "empty topic");
}
BENCHMARK(BM_ReferenceTopic);

}  // namespace
