// Module resolution for `require`.

#include "dravo/dravo-script/load/require.h"

#include <fmt/format.h>

#include <string_view>

#include "dravo/dravo-script/blocks/blocks.h"
#include "dravo/dravo-script/blocks/fronts.h"
#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/values/native_work.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/registry/registry.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

// The block and shared prefixes are cut off before the lookup, while "@std/" stays part of the
// key: "shared/score" is looked up as "score", "@std/chat" as itself.
constexpr std::string_view k_blocks_prefix = "@blocks/";
constexpr std::string_view k_std_prefix = "@std/";
constexpr std::string_view k_shared_prefix = "shared/";

// Runs or returns the module under `key`; leaves one value on the stack or raises. A
// `shared_by_all` module (the engine's own) is frozen when it is a table, since every script
// of the side gets the same one.
int require_module(lua_State* lua, ScriptState& state, const std::string& name,
                   std::string_view key, bool shared_by_all = false) {
    auto found = state.modules.find(key);
    if (found == state.modules.end()) {
        raise_error(lua, "require(\"{}\"): no such module", name);
    }
    // The slot reads ModuleLoading while the chunk runs. If a requires b and b requires a, the
    // inner lookup of a finds that marker and raises instead of recursing without end.
    ModuleSlot held = std::exchange(found->second, ModuleLoading{});
    if (std::holds_alternative<ModuleLoading>(held)) {
        raise_error(lua, "require(\"{}\"): cyclic require", name);
    }
    if (auto* loaded = std::get_if<ModuleLoaded>(&held)) {
        luau::push_value(lua, loaded->value);
        // The exchange above took the value out of the slot, so it has to go back, or the next
        // require would report a cycle.
        found->second = std::move(held);
        return 1;
    }
    luau::Ref chunk = std::get<ModulePending>(held).chunk;
    // After the call the slot is written by key and not through `found`, so the result does not
    // depend on the iterator outlasting the module's own code.
    std::string slot_key(key);
    luau::push_ref(lua, chunk);
    int status = lua_pcall(lua, 0, 1, 0);
    if (status != 0) {
        // Going back to pending lets a later require run the chunk again; left as loading, the
        // failed module would be reported as cyclic.
        state.modules.insert_or_assign(slot_key, ModulePending{std::move(chunk)});
        return lua_error(lua);  // the chunk's error, unchanged
    }
    if (shared_by_all && lua_type(lua, -1) == LUA_TTABLE) luau::freeze_table(lua, -1);
    state.modules.insert_or_assign(slot_key, ModuleLoaded{luau::to_value(lua, -1)});
    return 1;
}

int require_block(lua_State* lua, const std::shared_ptr<ScriptState>& state,
                  std::string_view block) {
    // A block already built is served from here without a lent world; only its first require needs
    // one.
    if (auto found = state->block_modules.find(block); found != state->block_modules.end()) {
        luau::push_value(lua, found->second);
        return 1;
    }
    morva::world::World* world = lent_world(lua);
    if (world == nullptr) raise_error(lua, "{}", k_world_not_lent);
    std::string name(block);
    std::optional<BlockApi> api = block_api_by_name(*world, name);
    if (!api) raise_error(lua, "require(\"@blocks/{}\"): the world has no block {}", name, name);
    // Building the block's raw table is the host's work, as compiling its front is.
    const auto build_start = state->lua->cpu_time();
    push_raw_block_table(lua, state, *world, name, *api);
    state->lua->exclude_host_work(build_start);
    luau::Value module = luau::to_value(lua, -1);
    // With a front, the raw table leaves the stack and is handed to the front's source, whose
    // result becomes the module. Without one, the raw table already on the stack is the result.
    if (std::optional<BlockFront> front = block_front(name)) {
        lua_pop(lua, 1);
        auto loaded = load_front(*state->lua, name, front->source, module);
        if (!loaded) raise_text(lua, loaded.error().message);
        module = std::move(*loaded);
        luau::push_value(lua, module);
    }
    // Stored only once everything has succeeded, so a block whose front fails to load is built
    // afresh at the next require.
    state->block_modules.insert_or_assign(std::move(name), std::move(module));
    return 1;
}

int script_require(lua_State* lua, const std::shared_ptr<ScriptState>& shared) {
    ScriptState& state = *shared;
    // Numbers pass as well as strings; luaL_checktype raises the type error for anything else.
    if (lua_type(lua, 1) != LUA_TSTRING && lua_type(lua, 1) != LUA_TNUMBER) {
        luaL_checktype(lua, 1, LUA_TSTRING);
    }
    std::string name = *charged_copy(lua, 1);
    // `view` and the keys cut from it point into `name`, which must stay alive and unchanged until
    // the module has run.
    std::string_view view = name;
    lua_settop(lua, 1);
    if (view.starts_with(k_blocks_prefix)) {
        return require_block(lua, shared, view.substr(k_blocks_prefix.size()));
    }
    if (view.starts_with(k_std_prefix)) return require_module(lua, state, name, view, true);
    if (view.starts_with(k_shared_prefix)) {
        return require_module(lua, state, name, view.substr(k_shared_prefix.size()));
    }
    raise_error(lua,
                "require(\"{}\"): only \"shared/<name>\", \"@std/<name>\" and "
                "\"@blocks/<name>\" modules can be required",
                name);
}

}  // namespace

// Whatever the slot held is replaced, so a module that had already run becomes pending again.
void add_module(ScriptState& state, std::string key, luau::Ref chunk) {
    state.modules.insert_or_assign(std::move(key), ModulePending{std::move(chunk)});
}

void register_require(lua_State* lua, std::shared_ptr<ScriptState> state) {
    // The closure holds its own share of the state, which keeps it alive as long as the function
    // exists.
    luau::push_function(lua, [state](lua_State* l) { return script_require(l, state); });
    lua_setglobal(lua, "require");
}

}  // namespace dravo::script
