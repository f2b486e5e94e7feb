// Creating a host, its CPU clock, the side check, script environments and the world scope.

#include "dravo/dravo-script/host/host.h"

#include <cmath>

#include "dravo/dravo-script/ui/action_down.h"
#include "dravo/dravo-script/ui/actions_api.h"
#include "dravo/dravo-script/ui/camera_api.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "dravo/dravo-script/ui/hud_api.h"
#include "dravo/dravo-script/ui/interact_api.h"
#include "dravo/dravo-script/blocks/kit_functions.h"
#include "dravo/dravo-script/ui/panel_api.h"
#include "dravo/dravo-script/api/players_api.h"
#include "dravo/dravo-script/api/remote_events.h"
#include "dravo/dravo-script/load/require.h"
#include "dravo/dravo-script/host/run.h"
#include "dravo/dravo-script/host/sandbox.h"
#include "dravo/dravo-script/host/systems.h"
#include "dravo/dravo-script/host/tasks.h"
#include "dravo/dravo-script/ui/ui_api.h"
#include "dravo/dravo-script/values/value_tables.h"
#include "dravo/dravo-script/api/world_api.h"
#include "dravo/dravo-script/api/world_queries.h"
#include "lib/base/function_ref.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/kits/kit_dispatch.h"
#include "morva/morva-world/blocks/engine_work.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

// Builds a host in a fixed order: clamped settings and shared state, the VM, the global API, the
// kit functions and entity metatable, then the sealing and last the memory limit. Natives get the
// shared state when they are registered and reach the world through the VM's host pointer, which
// with_world_scope sets for the length of one callback. The error helpers put the script's
// position in front of a message and record it in the registry before it is raised.
constexpr std::uint64_t k_min_memory = 1'048'576;
// NaN is replaced first because it would pass through both min and max unchanged. Clamping before
// the conversion also keeps infinities in range: 0 becomes 0.1 ms, which is 100,000 ns, and
// infinity becomes 1000 ms.
std::chrono::nanoseconds clamp_budget(float milliseconds) {
    double ms = std::isnan(milliseconds) ? 5.0 : static_cast<double>(milliseconds);
    ms = std::min(std::max(ms, 0.1), 1000.0);
    return std::chrono::nanoseconds(static_cast<std::int64_t>(std::llround(ms * 1e6)));
}

}  // namespace

base::Result<ScriptHost> create_script_host(ScriptHostConfig config, bool client_side) {
    // The call below takes a span over this list, so the list has to stay alive until that call
    // returns.
    const auto kits = morva::blocks::kit_functions(morva::blocks::live_kits());
    return create_script_host_with_kits(config, client_side, kits);
}

base::Result<ScriptHost> create_script_host_with_kits(ScriptHostConfig config, bool client_side,
                                                      std::span<const NamedKitFunction> functions) {
    ScriptHost host;
    host.cpu_budget = clamp_budget(config.cpu_budget_ms);
    // Only computed here; it takes effect at the end, so the setup itself is not held to the
    // script limit.
    std::uint64_t memory = std::max(config.memory_limit, k_min_memory);
    host.client_side = client_side;
    host.state = std::make_shared<ScriptState>();
    host.state->deterministic = config.deterministic;
    host.state->client_side = client_side;

    luau::StateOptions options;
    options.heap_lane = config.heap_lane;
    if (config.deterministic) options.check_time = k_deterministic_check_time;
    auto lua = luau::State::create(options);
    if (!lua) return base::fail(std::move(lua.error()).context("create the script VM"));
    host.lua = std::move(*lua);
    // A plain pointer beside the owning one. Moving the host moves only the unique_ptr, so the VM
    // keeps its address and this stays valid.
    host.state->lua = host.lua.get();

    // Registration allocates and can raise Luau errors; the protected call turns them into a
    // result instead of leaving them with no handler.
    auto registered = luau::protected_call(*host.lua, [&](lua_State* l) {
        install_sandbox_libraries(l, host.state);
        register_task_library(l, host.state);
        register_require(l, host.state);
        register_vector_color(l);
        register_rotation(l);
        register_world(l, host.state);
        register_world_system(l, host.state);
        register_players(l, host.state);
        register_physics(l);
        register_remote(l, host.state);
        register_hud_input(l, host.state);
        register_camera(l, host.state);
        register_world_queries(l);
        store_client_flag(l, client_side);
        register_actions(l, host.state);
        register_interact_device(l, host.state);
        register_ui(l, host.state);
        register_panel(l, host.state);
    });
    if (!registered) {
        return base::fail(base::Error(registered.error().message).context("create the script VM"));
    }
    if (auto kits = register_kit_functions(*host.lua, host.state, functions); !kits) {
        return base::fail(std::move(kits.error()).context("create the script VM"));
    }
    if (auto handles = luau::protected_call(*host.lua, register_entity_metatable); !handles) {
        return base::fail(base::Error(handles.error().message).context("create the script VM"));
    }
    // Sealing makes the globals read-only, so whatever registers a global has to run before this.
    if (auto sealed = host.lua->sandbox(); !sealed) {
        return base::fail(base::Error(sealed.error().message).context("create the script VM"));
    }
    host.globals = host.lua->globals();
    // Last, so that running out of memory under a small limit cannot make the setup above fail.
    host.lua->set_memory_limit(memory);
    return host;
}

std::chrono::nanoseconds script_cpu_time(const ScriptHost& host) { return host.lua->cpu_time(); }

std::optional<std::string> require_side(bool host_is_client, bool needs_client,
                                        std::string_view api_name) {
    if (host_is_client == needs_client) return std::nullopt;
    return std::string(api_name) + " is only available on the " +
           (needs_client ? "client" : "server");
}

void check_side(lua_State* lua, const ScriptState& state, bool needs_client,
                std::string_view api_name) {
    // raise_text does not return, so the code after a check_side call runs only on the side it
    // needs.
    if (auto refused = require_side(state.client_side, needs_client, api_name)) {
        raise_text(lua, *refused);
    }
}

luau::RunResult<luau::Ref> new_script_env(luau::State& lua, const luau::Ref& globals) {
    (void)globals;  // the state's safe environments read through its sealed globals
    return lua.new_env();
}

void with_world_scope(ScriptHost& host, morva::world::World& world,
                      base::FunctionRef<void(ScriptHost&)> callback) {
    // The world's functions read the lent world on every call, so it sits in the state's host
    // pointer, not in the registry; an inner scope gives the outer one's world back.
    lua_State* lua = luau::raw_state(*host.lua);
    // The script state keeps the same pointer for the natives that hold it.
    struct Lend {
        lua_State* lua;
        ScriptState* state;
        // The pointer lent before this scope, null for an outermost one; putting it back is what
        // makes nested scopes work.
        void* before;
        // A destructor, so the earlier world is restored when the callback throws as well as when
        // it returns.
        ~Lend() {
            luau::set_host_pointer(lua, before);
            if (state) state->lent_world = static_cast<morva::world::World*>(before);
        }
    } lend{lua, host.state.get(), luau::host_pointer(lua)};
    // `lend` has already read the old pointer. Setting the new one before that would make the
    // scope restore its own world.
    luau::set_host_pointer(lua, &world);
    if (lend.state) lend.state->lent_world = &world;
    // What the engine builds for a script's call is the engine's work: the state leaves it out
    // of the calling script's budget.
    const morva::world::LentEngineClock clock(
        world, host.lua.get(),
        [](void* state) { return static_cast<luau::State*>(state)->cpu_time(); },
        [](void* state, std::chrono::nanoseconds since) {
            static_cast<luau::State*>(state)->exclude_host_work(since);
        });
    // On the way out the clock is destroyed first and `lend` second, so the clock ends while the
    // world is still lent.
    callback(host);
}

void push_error_text(lua_State* lua, std::string_view text) {
    // The host's own modules pass the error on to the script code that called them.
    constexpr std::string_view own_modules[] = {"@blocks/", "@std/", "@kit/"};
    // Frames of these modules are passed over, so the position names a line the script's author
    // can find.
    std::string message = luau::caller_position(lua, own_modules);
    message += text;
    lua_pushlstring(lua, message.data(), message.size());
    // lua_setfield pops the value it stores. The copy goes to the registry and the first one stays
    // on the stack for lua_error or the caller.
    lua_pushvalue(lua, -1);
    lua_setfield(lua, LUA_REGISTRYINDEX, k_native_error_registry_name);
}

void raise_text(lua_State* lua, std::string_view text) {
    push_error_text(lua, text);
    lua_error(lua);
    // lua_error leaves by unwinding and never gets here; the abort keeps the `[[noreturn]]`
    // promise for the compiler.
    std::abort();
}

morva::world::World* lent_world(lua_State* lua) {
    return static_cast<morva::world::World*>(luau::host_pointer(lua));
}

}  // namespace dravo::script
