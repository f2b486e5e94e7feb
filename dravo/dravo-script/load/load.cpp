// Selection, compiling, the reset of a new load, the top-level runs and the closing of the
// component declarations.

#include "dravo/dravo-script/load/load.h"

#include <algorithm>

#include "dravo/dravo-script/host/run.h"
#include "dravo/dravo-script/host/sandbox.h"
#include "dravo/dravo-script/load/std_modules.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state_memory.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

using package::Side;

constexpr std::string_view k_std_prefix = "@std/";

bool on_side(const package::Script& script, bool client_side) {
    return script.side == Side::Shared || (script.side == Side::Client) == client_side;
}

// The scripts a load of this side takes, in load order.
std::vector<package::Script> select_scripts(std::span<const package::Script> scripts,
                                            bool client_side,
                                            std::span<const std::string> block_names) {
    std::vector<package::Script> selected;
    for (const package::Script& script : scripts) {
        if (on_side(script, client_side)) selected.push_back(script);
    }
    std::stable_sort(selected.begin(), selected.end(),
                     [](const auto& a, const auto& b) { return a.path < b.path; });
    for (const package::Script& module : std_library_modules()) selected.push_back(module);
    for (const StdUiModule& module : std_ui_modules(client_side)) {
        if (std::find(block_names.begin(), block_names.end(), module.block) != block_names.end()) {
            selected.push_back(module.script);
        }
    }
    return selected;
}

// The environment of one script with its own `log`.
luau::RunResult<luau::Ref> script_env(ScriptHost& host, const std::string& name) {
    auto env = new_script_env(*host.lua, host.globals);
    if (!env) return env;
    auto set = luau::protected_call(*host.lua, [&](lua_State* l) {
        luau::push_ref(l, *env);
        push_log_function(l, name + ": ", host.state);
        lua_setfield(l, -2, "log");
        lua_pop(l, 1);
    });
    if (!set) return std::unexpected(set.error());
    return env;
}

// One chunk compiled in an environment of its own under `name`; the error as a load reports it.
std::expected<luau::Ref, ScriptError> compile_chunk(ScriptHost& host, const std::string& name,
                                                    const std::string& source) {
    auto env = script_env(host, name);
    auto chunk = env ? host.lua->load(source, name, &*env)
                     : luau::RunResult<luau::Ref>(std::unexpected(env.error()));
    if (!chunk) {
        auto [kind, text] = describe_failure(chunk.error(), false);
        return std::unexpected(ScriptError{name, std::move(text), kind});
    }
    return std::move(*chunk);
}

// Whether the block's engine UI module may be required: every function of it has behaviour.
bool has_ui_module(const morva::blocks::BlockDescriptor& block) {
    return std::all_of(block.functions.begin(), block.functions.end(),
                       [](const auto& function) { return function.native || function.view; });
}

// The chat block's delivery module and the events through which it takes and sends lines.
constexpr std::string_view k_chat_module = "@std/chat";

// Whether a game that uses the chat block leaves its delivery on this side to the engine: once
// its scripts' top-level code has run, none has required the delivery module and none has taken
// the lines itself (a handler of the block's Message or System events, or its own ChatSay or
// ChatLine remote events).
bool chat_left_to_engine(const ScriptState& state, const morva::world::World& world) {
    const morva::world::KnownEvents& known = world.known_events;
    if (known.chat_message.block >= world.blocks.size() ||
        !has_ui_module(world.blocks[known.chat_message.block].descriptor))
        return false;
    const auto module = state.modules.find(k_chat_module);
    if (module == state.modules.end() || !std::holds_alternative<ModulePending>(module->second)) {
        return false;
    }
    if (state.remote.events.contains("ChatSay") || state.remote.events.contains("ChatLine")) {
        return false;
    }
    return std::ranges::none_of(state.block_handlers, [&](const BlockHandler& handler) {
        const morva::world::EventHandle heard =
            morva::world::find_block_event(world.blocks, handler.source, handler.event);
        return heard != morva::world::EventHandle{} &&
               (heard == known.chat_message || heard == known.chat_system);
    });
}

// Runs the delivery module as a script of its own name, so that it runs once and a later
// require of it by the game's scripts finds it run.
void start_engine_chat(ScriptHost& host) {
    const std::string name(k_chat_module);
    auto chunk = compile_chunk(host, name, "require(\"@std/chat\")\n");
    if (!chunk) {
        host.errors.push_back(std::move(chunk.error()));
        return;
    }
    ScriptState& state = *host.state;
    host.scripts.push_back(LoadedScript{.name = name, .cpu_tick = state.tick});
    schedule_at(state.tasks, state.tick, host.scripts.size() - 1,
                CallAction{std::move(*chunk), {}});
    run_due_tasks(host);
}

// A new load starts the world's own per-load state afresh; the world counts its loads.
void world_load_reset(morva::world::World& world) { ++world.script_loads; }

}  // namespace

std::string script_name(const package::Script& script) {
    if (script.side == Side::Shared && !script.path.starts_with(k_std_prefix)) {
        return "shared/" + script.path;
    }
    return script.path;
}

std::expected<std::vector<CompiledScript>, std::vector<ScriptError>> compile_scripts(
    ScriptHost& host, std::span<const package::Script> scripts,
    std::span<const std::string> block_names) {
    std::vector<CompiledScript> compiled;
    std::vector<ScriptError> errors;
    for (package::Script& script : select_scripts(scripts, host.client_side, block_names)) {
        std::string name = script_name(script);
        auto chunk = compile_chunk(host, name, script.source);
        if (!chunk) {
            errors.push_back(std::move(chunk.error()));
            continue;
        }
        compiled.push_back({std::move(script), std::move(name), std::move(*chunk)});
    }
    if (!errors.empty()) return std::unexpected(std::move(errors));
    return compiled;
}

std::optional<std::vector<ScriptError>> begin_load(ScriptHost& host,
                                                   std::vector<CompiledScript> compiled,
                                                   morva::world::World& world, bool keep_previous) {
    ScriptState& state = *host.state;
    state.tasks.entries.clear();
    state.block_handlers.clear();
    state.waiting_answers.clear();
    state.systems.clear();
    state.block_modules.clear();
    state.remote.events.clear();
    state.remote.handlers.clear();
    state.hud_handlers.clear();
    // Menus that scripts opened close with their scripts.
    for (const auto& [menu, entry] : std::exchange(state.menu_handles, {})) {
        if (!state.menu_book) break;
        if (auto closed = morva::gameui::close_menu(*state.menu_book, entry.player, menu)) {
            state.ui_notices.emplace_back(entry.player, std::move(*closed));
        }
    }
    if (state.panel_book) {
        for (auto& removed : morva::gameui::take_all_panels(*state.panel_book)) {
            state.ui_notices.push_back(std::move(removed));
        }
    }
    state.panel_handlers.clear();
    // The lists read for the old scripts' menus are theirs alone.
    state.ingredient_reads.by_table.clear();
    world_load_reset(world);

    ScriptComponents& components = state.script_components;
    components.defined_before = std::exchange(components.defined_now, {});
    if (keep_previous) {
        components.previous_names = components.defined_before;
    } else {
        components.previous_names.reset();
    }
    components.changed_components.clear();

    host.scripts.clear();
    state.tick = world.tick;
    state.tick_hz = world.tick_hz;

    std::vector<std::pair<std::string, luau::Ref>> modules;
    for (CompiledScript& script : compiled) {
        if (script.script.side == Side::Shared) {
            modules.emplace_back(script.script.path, std::move(script.chunk));
            continue;
        }
        host.scripts.push_back(LoadedScript{.name = script.name, .cpu_tick = state.tick});
        schedule_at(state.tasks, state.tick, host.scripts.size() - 1,
                    CallAction{std::move(script.chunk), {}});
    }
    std::stable_sort(modules.begin(), modules.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    state.modules.clear();
    for (auto& [key, chunk] : modules) {
        state.modules.insert_or_assign(std::move(key), ModulePending{std::move(chunk)});
    }
    // What only the old scripts held is garbage now, and it goes before the new scripts run: the
    // collector paces itself by what the heap takes in, so the old lists would otherwise stay
    // until the new scripts' own allocations had driven a whole cycle, and a load that fits
    // the limit could meet it, or the collector's work inside its budget, on their account.
    // The machine code compiled for the old scripts goes first, as it holds their functions,
    // and the pages they emptied go back to the system: the new load starts with what a new
    // state starts with.
    luau::start_anew(*host.lua);
    state.heap_floor_bytes = host.lua->memory_used();

    std::size_t before = host.errors.size();
    state.loading = true;
    with_world_scope(host, world, [&world](ScriptHost& h) {
        run_due_tasks(h);
        if (chat_left_to_engine(*h.state, world)) start_engine_chat(h);
    });
    state.loading = false;
    if (host.errors.size() == before) return std::nullopt;
    std::vector<ScriptError> raised(std::make_move_iterator(host.errors.begin() + before),
                                    std::make_move_iterator(host.errors.end()));
    host.errors.resize(before);
    return raised;
}

std::pair<std::vector<std::string>, std::vector<std::string>> finish_definitions(
    ScriptComponents& components, bool clean) {
    components.previous_names.reset();
    auto before = std::exchange(components.defined_before, {});
    std::vector<std::string> removed;
    if (clean) {
        for (const std::string& name : before) {
            if (!components.defined_now.contains(name)) removed.push_back(name);
        }
    } else {
        components.defined_now.merge(before);
    }
    return {std::exchange(components.changed_components, {}), std::move(removed)};
}

std::vector<std::string> ui_module_blocks(const morva::world::World& world) {
    std::vector<std::string> names;
    for (const morva::blocks::BlockConfig& block : world.blocks) {
        if (has_ui_module(block.descriptor)) names.push_back(block.descriptor.name);
    }
    return names;
}

std::optional<std::vector<ScriptError>> load_scripts(ScriptHost& host,
                                                     std::span<const package::Script> scripts,
                                                     morva::world::World& world) {
    std::vector<std::string> blocks = ui_module_blocks(world);
    auto compiled = compile_scripts(host, scripts, blocks);
    if (!compiled) return std::move(compiled.error());
    auto errors = begin_load(host, std::move(*compiled), world, false);
    (void)finish_definitions(host.state->script_components, !errors.has_value());
    return errors;
}

}  // namespace dravo::script
