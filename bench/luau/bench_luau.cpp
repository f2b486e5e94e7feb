// Classic interpreter benchmarks (bench/luau/programs/*.luau, each returning its `run`), and the
// host calls of the old micro programs. One benchmark iteration calls `run` once. Programs of
// Luau's own benchmark folder (*.lua or *.luau that hand their test function to
// `bench.runCode(test, name)` of a `require`d bench_support module) run too: the environment
// gives them a `require` whose module keeps that function, and an iteration calls it once.
//   Layer/<program>:  through luau::State as a script host runs it: sandboxed, a script
//                     environment, a deadline on the CPU clock and a 64 MiB memory limit.
//   LuaJIT/<program>: the same emitted code (without budget checks) on a plain LuaJIT state,
//                     JIT on, with the front end's helpers.
// The figure to watch is Layer / LuaJIT per program. TOVLEN_LUAU_BENCH_ITERATIONS=n fixes the
// iterations of every benchmark at n, for instruction counts (the difference between two counts);
// TOVLEN_LUAU_BENCH_PROGRAMS=folder runs the programs of another folder.
// TOVLEN_LUAU_BENCH_CHECK_NS=n gives the layer the deterministic clock (see LayerRun);
// TOVLEN_LUAU_BENCH_PAIRS=n times layer and plain runs in turns instead (see run_pairs).
// TOVLEN_LUAU_BENCH_OWN=n gives each program's own figure through the layer, as Luau's
// benchmark driver takes it, for a comparison with other interpreters (see run_own).
//   Reference/<program>: the same program on the reference Luau interpreter's command line
//                     (TOVLEN_LUAU_REFERENCE, else /work/ref/luau/build/luau), only where that
//                     binary is present, timed by the CPU time of its process (see
//                     reference_seconds).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "lib/luau/frontend/compile.h"
#include "lib/luau/runtime/heap_lane.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state.h"
#include "lib/sys/files.h"

extern "C" {
#include <luajit.h>
#include <lualib.h>
}

namespace {

namespace fs = std::filesystem;

struct Program {
    std::string name;
    std::string source;
};

// The bench_support module that Luau's benchmark programs require: bench.runCode keeps the test
// function, which the chunk's result (a function) gives back.
constexpr const char* k_bench_support = R"(
local handed = nil
local bench = { runCode = function(f, name) handed = f end }
require = function() return bench end
return function() return handed end
)";

[[noreturn]] void die(const std::string& why) {
    std::fprintf(stderr, "bench_luau: %s\n", why.c_str());
    std::exit(1);
}

std::vector<Program> load_programs() {
    std::vector<Program> programs;
    const char* folder = std::getenv("TOVLEN_LUAU_BENCH_PROGRAMS");
    if (folder == nullptr) folder = TOVLEN_LUAU_BENCH_PROGRAMS;
    for (const auto& entry : fs::directory_iterator(fs::path(folder))) {
        if (entry.path().extension() != ".luau" && entry.path().extension() != ".lua") continue;
        auto source = sys::read_file(entry.path());
        if (!source) die(source.error().to_string());
        programs.push_back({entry.path().stem().string(), std::move(*source)});
    }
    std::sort(programs.begin(), programs.end(),
              [](const Program& a, const Program& b) { return a.name < b.name; });
    return programs;
}

// --- through the layer -------------------------------------------------------------------------

class LayerRun {
  public:
    explicit LayerRun(const Program& program) {
        // Under valgrind the thread's clock runs slow, so the budget function would come back
        // far more often than it does natively: instruction counts take the deterministic
        // clock (TOVLEN_LUAU_BENCH_CHECK_NS nanoseconds per check), which hands out full counts.
        const char* check_ns = std::getenv("TOVLEN_LUAU_BENCH_CHECK_NS");
        // Lane 0, as a room's state, held by the running thread: its blocks lie in a window of
        // its own.
        thread_local auto lane = luau::HeapLane::take(0);
        auto state = luau::State::create({.memory_limit = 64u << 20,
                                          .check_time = std::chrono::nanoseconds(
                                              check_ns ? std::strtol(check_ns, nullptr, 10) : 0),
                                          .heap_lane = lane ? &*lane : nullptr});
        if (!state) die(state.error().to_string());
        state_ = std::move(*state);
        if (!state_->sandbox()) die("sandbox");
        auto env = state_->new_env();
        if (!env) die(env.error().message);
        auto shim = state_->load(k_bench_support, "bench_support", &*env);
        if (!shim) die(shim.error().message);
        auto kept = state_->call(*shim);
        if (!kept) die(kept.error().message);
        auto chunk = state_->load(program.source, program.name, &*env);
        if (!chunk) die(chunk.error().message);
        auto results = state_->call(*chunk);
        if (!results) die(results.error().message);
        // A program returns its run function, or hands it to bench.runCode.
        if (!results->empty() && std::holds_alternative<luau::Ref>((*results)[0])) {
            run_ = std::get<luau::Ref>((*results)[0]);
        } else {
            auto handed = state_->call(std::get<luau::Ref>((*kept)[0]));
            if (!handed || handed->empty() || !std::holds_alternative<luau::Ref>((*handed)[0]))
                die(program.name + ": no run function and no bench.runCode call");
            run_ = std::get<luau::Ref>((*handed)[0]);
        }
    }
    ~LayerRun() { state_->clear_deadline(); }

    void collect_garbage() { state_->collect_garbage(); }

    double run_once() {
        // What a script host does for every resume: a deadline on the state's CPU clock.
        state_->set_deadline(state_->cpu_time() + std::chrono::seconds(60));
        auto ran = state_->call(run_);
        if (!ran) die(ran.error().message);
        const double* number = ran->empty() ? nullptr : std::get_if<double>(&(*ran)[0]);
        return number ? *number : 0;
    }

  private:
    std::unique_ptr<luau::State> state_;
    luau::Ref run_;
};

void bench_layer(benchmark::State& bench, const Program* program) {
    LayerRun layer(*program);
    for (auto _ : bench) benchmark::DoNotOptimize(layer.run_once());
}

// --- plain LuaJIT --------------------------------------------------------------------------------

class PlainRun {
  public:
    /// True when plain LuaJIT can run `program` (Luau's own programs may use library parts
    /// that plain LuaJIT lacks).
    static bool runs(const Program& program) {
        auto lua_text =
            luau::compile_to_lua(program.source, program.name, {.budget_checks = false});
        if (!lua_text) return false;
        // Only the programs of this folder are written for the comparison.
        return !program.source.contains("bench.runCode") && !program.source.contains("vector.");
    }

    explicit PlainRun(const Program& program) {
        auto lua_text =
            luau::compile_to_lua(program.source, program.name, {.budget_checks = false});
        if (!lua_text) die(lua_text.error().to_string());
        lua_ = luaL_newstate();
        luaL_openlibs(lua_);
        // Luau's library names that the programs use and plain LuaJIT lacks.
        const char* shims =
            "bit32 = bit32 or { band = function(...) return bit.band(...) % 4294967296 end,"
            " bor = function(...) return bit.bor(...) % 4294967296 end,"
            " bxor = function(...) return bit.bxor(...) % 4294967296 end,"
            " bnot = function(x) return bit.bnot(x) % 4294967296 end,"
            " rrotate = function(x, n) return bit.ror(x, n) % 4294967296 end,"
            " rshift = function(x, n) return bit.rshift(x, n) % 4294967296 end }\n"
            "table.create = table.create or function(n, v) local t = {} if v ~= nil then"
            " for i = 1, n do t[i] = v end end return t end\n"
            "table.clone = table.clone or function(t) local c = {} for k, v in next, t do"
            " c[k] = v end return setmetatable(c, getmetatable(t)) end\n"
            "typeof = type\n"
            "require = function() return { runCode = function(f) handed_test = f end } end";
        if (luaL_dostring(lua_, shims) != 0) die(lua_tostring(lua_, -1));
        std::string_view prelude = luau::runtime_prelude();
        if (luaL_loadbuffer(lua_, prelude.data(), prelude.size(), "=prelude") != 0 ||
            lua_pcall(lua_, 0, 1, 0) != 0) {
            die(lua_tostring(lua_, -1));
        }
        int helpers = lua_gettop(lua_);
        std::string name = "=" + program.name;
        if (luaL_loadbuffer(lua_, lua_text->data(), lua_text->size(), name.c_str()) != 0) {
            die(lua_tostring(lua_, -1));
        }
        lua_pushvalue(lua_, helpers);
        lua_pushnil(lua_);  // no checks, so no budget function
        if (lua_pcall(lua_, 2, 1, 0) != 0 || lua_pcall(lua_, 0, 1, 0) != 0)
            die(lua_tostring(lua_, -1));
        // A program returns its run function, or hands it to bench.runCode.
        if (!lua_isfunction(lua_, -1)) {
            lua_pop(lua_, 1);
            lua_getglobal(lua_, "handed_test");
            if (!lua_isfunction(lua_, -1)) die(program.name + ": no run function");
        }
        run_ = luaL_ref(lua_, LUA_REGISTRYINDEX);
    }
    ~PlainRun() { lua_close(lua_); }
    PlainRun(const PlainRun&) = delete;
    PlainRun& operator=(const PlainRun&) = delete;

    double run_once() {
        lua_rawgeti(lua_, LUA_REGISTRYINDEX, run_);
        if (lua_pcall(lua_, 0, 1, 0) != 0) die(lua_tostring(lua_, -1));
        double result = lua_tonumber(lua_, -1);
        lua_pop(lua_, 1);
        return result;
    }

  private:
    lua_State* lua_ = nullptr;
    int run_ = 0;
};

void bench_luajit(benchmark::State& bench, const Program* program) {
    PlainRun plain(*program);
    for (auto _ : bench) benchmark::DoNotOptimize(plain.run_once());
}

// --- the reference interpreter -----------------------------------------------------------------

// The reference's command line, or empty where it is not present (as on CI).
std::string reference_binary() {
    const char* set = std::getenv("TOVLEN_LUAU_REFERENCE");
    std::string path = set ? set : "/work/ref/luau/build/luau";
    std::error_code error;
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0 ? path : "";
}

/// Only the programs of this folder (a run function returned) run on the reference.
bool reference_runs(const Program& program) {
    return !program.source.contains("bench.runCode");
}

// The CPU seconds that the reference takes to make the program's run function, call it once to
// warm up and then `calls` times (a driver chunk around the program), from the children's usage.
double reference_cpu(const std::string& binary, const Program& program, long calls) {
    fs::path driver = fs::temp_directory_path() /
                      ("bench-luau-reference-" + std::to_string(::getpid()) + "-" +
                       program.name + ".luau");
    std::ofstream(driver) << "local __run = (function()\n"
                          << program.source << "\nend)()\n"
                          << "local __calls = " << calls << "\n__run()\n"
                          << "for _ = 1, __calls do __run() end\n";
    std::string command = binary + " " + driver.string() + " 2>&1";
    rusage before{}, after{};
    ::getrusage(RUSAGE_CHILDREN, &before);
    FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) die("cannot run " + binary);
    std::string text;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, out) != nullptr) text += chunk;
    int status = ::pclose(out);
    ::getrusage(RUSAGE_CHILDREN, &after);
    fs::remove(driver);
    if (status != 0) die(program.name + " on the reference: " + text);
    auto seconds = [](const rusage& usage) {
        return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    };
    return seconds(after) - seconds(before);
}

// CPU seconds per call of the program's run function on the reference: the difference between
// a driver that makes `calls` calls and one that makes none, over `calls`.
double reference_seconds(const std::string& binary, const Program& program, long calls) {
    double none = reference_cpu(binary, program, 0);
    double all = reference_cpu(binary, program, calls);
    return std::max(0.0, all - none) / static_cast<double>(calls);
}

void bench_reference(benchmark::State& bench, const Program* program) {
    static const std::string binary = reference_binary();
    double seconds = reference_seconds(binary, *program, std::max<long>(1, bench.max_iterations));
    for (auto _ : bench) bench.SetIterationTime(seconds);
}

// --- interleaved ---------------------------------------------------------------------------------

// TOVLEN_LUAU_BENCH_PAIRS=n: for each program, n runs of the layer and n of plain LuaJIT, one
// after the other, on this thread's CPU clock. A machine whose speed drifts (other guests,
// memory compaction) moves both sides of a pair alike, so the ratio of the pair's medians holds
// where the times of separate benchmarks do not. The first pair warms both up and is not counted.
double thread_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

template <class Run>
double timed(Run& run) {
    double start = thread_ms();
    benchmark::DoNotOptimize(run.run_once());
    return thread_ms() - start;
}

void run_pairs(const std::vector<Program>& programs, int pairs) {
    std::printf("%-12s %10s %10s %6s\n", "program", "layer ms", "plain ms", "ratio");
    for (const Program& program : programs) {
        if (!PlainRun::runs(program)) continue;
        LayerRun layer(program);
        PlainRun plain(program);
        timed(layer);
        timed(plain);
        std::vector<double> layer_ms, plain_ms;
        for (int i = 0; i < pairs; ++i) {
            layer_ms.push_back(timed(layer));
            plain_ms.push_back(timed(plain));
        }
        double l = median(layer_ms), p = median(plain_ms);
        std::printf("%-12s %10.2f %10.2f %6.3f\n", program.name.c_str(), l, p, l / p);
    }
}

// The own figures of a program of Luau's benchmark folder on the reference interpreter, as
// its benchmark driver takes them: the program runs from a folder of its own next to a
// bench_support module written here (its `require("../bench_support")`), whose runCode makes
// one call to warm up and then `runs`, each after a full collection, and prints each figure:
// the time the call returns, or the CPU time of the call where it returns none.
std::vector<double> reference_own(const std::string& binary, const Program& program, int runs) {
    fs::path folder = fs::temp_directory_path() /
                      ("bench-luau-own-" + std::to_string(::getpid()) + "-" + program.name);
    fs::create_directories(folder / "program");
    std::ofstream(folder / "bench_support.luau")
        << "local bench = {}\n"
           "function bench.runCode(f)\n"
           "  for i = 0, " << runs << " do\n"
           "    collectgarbage()\n"
           "    local start = os.clock()\n"
           "    local own = f()\n"
           "    local whole = os.clock() - start\n"
           "    if i > 0 then print(\"figure \" .. ((own or whole) * 1000)) end\n"
           "  end\n"
           "end\n"
           "return bench\n";
    fs::path file = folder / "program" / (program.name + ".lua");
    std::ofstream(file) << program.source;
    FILE* out = ::popen((binary + " " + file.string() + " 2>&1").c_str(), "r");
    if (out == nullptr) die("cannot run " + binary);
    std::vector<double> figures;
    std::string text;
    char line[512];
    while (std::fgets(line, sizeof line, out) != nullptr) {
        text += line;
        if (std::strncmp(line, "figure ", 7) == 0) figures.push_back(std::strtod(line + 7, nullptr));
    }
    int status = ::pclose(out);
    fs::remove_all(folder);
    if (status != 0 || figures.empty()) die(program.name + " on the reference: " + text);
    return figures;
}

// TOVLEN_LUAU_BENCH_OWN=n: each program's own figure through the layer, as Luau's benchmark
// driver takes it: a full collection, then one call; the figure is the time the call returns
// (the part of the program that it measures itself), or the thread's CPU time of the whole
// call when it returns none. The first call warms up and is not counted; the median and the
// fastest of n calls are printed in milliseconds. Where the reference interpreter is present,
// the programs of Luau's own folder (those that call bench.runCode) run on it too, after the
// layer, program by program, and the line gives its median and the ratio reference / layer
// (above 1: the layer is faster); the last line is the geometric mean of the ratios.
void run_own(const std::vector<Program>& programs, int runs) {
    const std::string reference = reference_binary();
    std::printf("%-22s %10s %10s %12s %8s\n", "program", "median ms", "fastest", "reference ms",
                "ratio");
    double log_sum = 0;
    int compared = 0;
    for (const Program& program : programs) {
        LayerRun layer(program);
        layer.run_once();
        std::vector<double> figures;
        for (int i = 0; i < runs; ++i) {
            layer.collect_garbage();
            double start = thread_ms();
            double own = layer.run_once();
            double whole = thread_ms() - start;
            figures.push_back(own > 0 ? own * 1e3 : whole);
        }
        double mine = median(figures);
        std::printf("%-22s %10.2f %10.2f", program.name.c_str(), mine,
                    *std::min_element(figures.begin(), figures.end()));
        if (!reference.empty() && !reference_runs(program)) {
            double theirs = median(reference_own(reference, program, runs));
            std::printf(" %12.2f %8.2f", theirs, theirs / mine);
            log_sum += std::log(theirs / mine);
            ++compared;
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    if (compared > 0) std::printf("%-22s %45.2f\n", "geometric mean", std::exp(log_sum / compared));
}

const std::vector<Program> k_programs = load_programs();

int register_all() {
    const char* fixed = std::getenv("TOVLEN_LUAU_BENCH_ITERATIONS");
    long iterations = fixed ? std::strtol(fixed, nullptr, 10) : 0;
    for (const Program& program : k_programs) {
        using Run = void (*)(benchmark::State&, const Program*);
        for (auto [kind, run] : {std::pair<std::string, Run>{"Layer/", bench_layer},
                                 std::pair<std::string, Run>{"LuaJIT/", bench_luajit}}) {
            if (kind == "LuaJIT/" && !PlainRun::runs(program)) continue;
            auto* bench =
                benchmark::RegisterBenchmark((kind + program.name).c_str(), run, &program);
            bench->Unit(benchmark::kMillisecond);
            if (iterations > 0) bench->Iterations(iterations);
        }
        if (!reference_binary().empty() && reference_runs(program)) {
            auto* bench = benchmark::RegisterBenchmark(("Reference/" + program.name).c_str(),
                                                       bench_reference, &program);
            bench->Unit(benchmark::kMillisecond)->UseManualTime();
            if (iterations > 0) bench->Iterations(iterations);
        }
    }
    return 0;
}

const int k_registered = register_all();

}  // namespace

int main(int argc, char** argv) {
    if (const char* pairs = std::getenv("TOVLEN_LUAU_BENCH_PAIRS")) {
        run_pairs(k_programs, std::max(1, std::atoi(pairs)));
        return 0;
    }
    if (const char* own = std::getenv("TOVLEN_LUAU_BENCH_OWN")) {
        run_own(k_programs, std::max(1, std::atoi(own)));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
