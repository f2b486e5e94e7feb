#pragma once
// A deterministic host over a real world at 30 ticks a second, with scripts loaded from
// memory: each gets its environment and `log`, its top-level code runs as the first task.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/load/require.h"
#include "dravo/dravo-script/host/run.h"
#include "dravo/dravo-script/host/sandbox.h"
#include "dravo/dravo-script/host/systems.h"
#include "lib/luau/runtime/heap_lane.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/world.h"

namespace dravo::script::testing {

/// The heap lane of the test thread's hosts, as the room's thread holds lane 0: taken the first
/// time a test of the thread asks and held for the thread's life (null where another thread of
/// the test holds it).
inline const luau::HeapLane* fixture_heap_lane() {
    thread_local base::Result<luau::HeapLane> lane = luau::HeapLane::take(0);
    return lane ? &*lane : nullptr;
}

inline ScriptHostConfig deterministic_config() {
    ScriptHostConfig config;
    config.deterministic = true;
    config.heap_lane = fixture_heap_lane();
    return config;
}

struct HostFixture {
    ScriptHost host;
    morva::world::World world;

    explicit HostFixture(ScriptHostConfig config = deterministic_config(), bool client = false) {
        auto made = create_script_host(config, client);
        if (!made) ADD_FAILURE() << made.error().to_string();
        host = std::move(*made);
        world.tick_hz = 30;
        world.random_state = 42;
        sync();
    }

    void sync() {
        host.state->tick = world.tick;
        host.state->tick_hz = world.tick_hz;
    }

    /// A new environment with `log` prefixed by `name`.
    luau::Ref env_with_log(const std::string& name) {
        auto env = host.lua->new_env();
        if (!env) ADD_FAILURE() << env.error().message;
        auto set = luau::protected_call(*host.lua, [&](lua_State* l) {
            luau::push_ref(l, *env);
            push_log_function(l, name + ": ", host.state);
            lua_setfield(l, -2, "log");
            lua_pop(l, 1);
        });
        if (!set) ADD_FAILURE() << set.error().message;
        return *env;
    }

    /// Enters a module chunk under `key`, compiled as the chunk `chunk_name`.
    void add_module_source(const std::string& key, const std::string& chunk_name,
                           const std::string& source) {
        luau::Ref env = env_with_log(chunk_name);
        auto chunk = host.lua->load(source, chunk_name, &env);
        if (!chunk) ADD_FAILURE() << chunk.error().message;
        add_module(*host.state, key, *chunk);
    }

    /// Loads the scripts and runs their top-level code; gives the errors of the load.
    std::vector<ScriptError> load(const std::vector<std::pair<std::string, std::string>>& scripts) {
        sync();
        for (const auto& [name, source] : scripts) {
            luau::Ref env = env_with_log(name);
            auto chunk = host.lua->load(source, name, &env);
            host.scripts.push_back(LoadedScript{name});
            if (!chunk) {
                host.errors.push_back({name, chunk.error().message, ScriptErrorKind::Compile});
                continue;
            }
            schedule_at(host.state->tasks, host.state->tick, host.scripts.size() - 1,
                        CallAction{*chunk, {}});
        }
        host.state->loading = true;
        with_world_scope(host, world, [](ScriptHost& h) { run_due_tasks(h); });
        host.state->loading = false;
        return take_errors();
    }

    /// Runs `count` ticks: the tick advances, then tasks and systems run in the world scope.
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            ++world.tick;
            sync();
            with_world_scope(host, world, [](ScriptHost& h) { run_tasks_and_systems(h); });
        }
    }

    /// A function made by `source` (a chunk returning it), in an environment with `log`.
    luau::Ref function(const std::string& name, const std::string& source) {
        luau::Ref env = env_with_log(name);
        auto chunk = host.lua->load(source, name, &env);
        if (!chunk) ADD_FAILURE() << chunk.error().message;
        auto made = host.lua->call(*chunk);
        if (!made || made->empty() || !std::holds_alternative<luau::Ref>(made->front())) {
            ADD_FAILURE() << "the chunk gave no function";
            return {};
        }
        return std::get<luau::Ref>(made->front());
    }

    std::vector<ScriptError> take_errors() { return std::exchange(host.errors, {}); }
    std::vector<std::string> take_log() { return std::exchange(host.state->log_lines, {}); }
};

}  // namespace dravo::script::testing
