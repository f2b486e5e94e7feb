// Installing kit functions and the native half that each front calls.

#include "dravo/dravo-script/blocks/kit_functions.h"

#include <algorithm>
#include <vector>

#include "dravo/dravo-script/values/api_errors.h"
#include "dravo/dravo-script/values/conversions.h"
#include "dravo/dravo-script/host/host.h"
#include "lib/luau/runtime/lua_api.h"
#include "lib/luau/runtime/state.h"
#include "morva/morva-world/kits/kits.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

namespace mb = morva::blocks;

/// What an installed native function is bound to.
struct KitBinding {
    std::string full_name;
    std::string kit;
    mb::KitScriptFunction function;
};

// Runs for each script call of an installed function. A refused side, argument, world or kit call
// raises a Luau error; otherwise exactly one value is left, nil included.
int call_kit_native(lua_State* lua, const ScriptState& state, const KitBinding& binding) {
    // Side 1 is the client's; the side is checked before any argument is looked at.
    check_side(lua, state, binding.function.flag == 1, binding.full_name);
    // Counted before anything is pushed, so it covers only the script's arguments; an explicit
    // trailing nil counts too.
    const int count = lua_gettop(lua);
    morva::schema::ValueList args;
    args.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        auto value = lua_to_plain_value(lua, i);
        if (!value) raise_text(lua, api_error(binding.full_name, value.error()));
        args.push_back(std::move(*value));
    }
    // Looked up on each call, since the binding keeps no world of its own.
    morva::world::World* world = lent_world(lua);
    if (world == nullptr) raise_text(lua, api_error(binding.full_name, k_world_not_lent));
    // Comes after the argument checks, so a bad argument raises even when the game does not run
    // the kit.
    if (!morva::world::has_kit(*world, binding.kit) || !binding.function.native) {
        lua_pushnil(lua);
        return 1;
    }
    mb::BlockCallResult result = binding.function.native(*world, std::move(args));
    if (!result) raise_text(lua, api_error(binding.full_name, result.error()));
    if (!*result) {
        lua_pushnil(lua);
        return 1;
    }
    value_to_lua(lua, **result, nullptr);
    return 1;
}

// Works in three steps: fetch the previous field, run the front, store what it made. The field is
// written only in the last step, so an earlier failure does not replace it here.
base::Result<void> install(luau::State& lua, const std::shared_ptr<ScriptState>& state,
                           const NamedKitFunction& entry) {
    const mb::KitScriptFunction& function = entry.second;
    // Shared with the native's closure, which outlives this call, and holds copies, so the
    // caller's list need not stay alive.
    auto binding = std::make_shared<KitBinding>(
        KitBinding{function.table + "." + function.function, entry.first, function});
    luau::Value native, previous;
    auto fetched = luau::protected_call(lua, [&](lua_State* l) {
        luau::push_function(l, [state, binding](lua_State* inner) {
            return call_kit_native(inner, *state, *binding);
        });
        native = luau::ref_at(l, -1);
        lua_pop(l, 1);
        lua_getglobal(l, function.table.c_str());
        if (!lua_istable(l, -1)) {
            raise_error(l, "{}: expected a table, got {}", function.table,
                        lua_typename(l, lua_type(l, -1)));
        }
        // Nil when the table has no such field. If two entries name the same field, the later one
        // gets the earlier one's function here and can wrap it.
        lua_getfield(l, -1, function.function.c_str());
        previous = luau::to_value(l, -1);
        lua_pop(l, 2);
    });
    if (!fetched) return base::fail(base::Error(fetched.error().message));
    auto chunk = lua.load(function.front, "@kit/" + entry.first + "/" + binding->full_name);
    if (!chunk) return base::fail(base::Error(chunk.error().message));
    // The front reads these by position: the native first, then the previous field.
    const luau::Value args[] = {native, previous};
    auto results = lua.call(*chunk, args);
    if (!results) return base::fail(base::Error(results.error().message));
    // Further results are ignored; no result becomes nil, which the type check below refuses.
    const luau::Value made = results->empty() ? luau::Value(luau::Nil{}) : results->front();
    auto stored = luau::protected_call(lua, [&](lua_State* l) {
        luau::push_value(l, made);
        if (lua_type(l, -1) != LUA_TFUNCTION) {
            raise_error(l, "{}: the kit's front must return a function, got {}", binding->full_name,
                        lua_typename(l, lua_type(l, -1)));
        }
        lua_getglobal(l, function.table.c_str());
        // lua_setfield pops its value, so a copy is stored: the stack goes from function, table,
        // copy to function, table, and the last pop clears both.
        lua_pushvalue(l, -2);
        lua_setfield(l, -2, function.function.c_str());
        lua_pop(l, 2);
    });
    if (!stored) return base::fail(base::Error(stored.error().message));
    return {};
}

}  // namespace

base::Result<void> register_kit_functions(luau::State& lua, std::shared_ptr<ScriptState> state,
                                          std::span<const NamedKitFunction> functions) {
    for (const NamedKitFunction& entry : functions) {
        // Skipped before the table lookup, so an entry without a front cannot fail on a missing
        // table.
        if (entry.second.front.empty()) continue;
        // Entries installed before the failing one stay in place.
        if (auto done = install(lua, state, entry); !done) return done;
    }
    return {};
}

}  // namespace dravo::script
