// Raw block tables: block function calls with their callbacks, and event handler registration.

#include "dravo/dravo-script/blocks/blocks.h"

#include <fmt/format.h>

#include <cmath>

#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/values/conversions.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-world/blocks/argument_fit.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

using morva::schema::FieldDef;
using morva::schema::TypeKind;
using morva::schema::Value;
using morva::schema::ValueList;

// Whether the declared result can be a request number (a whole number).
bool answers_with_number(const morva::world::FunctionSignature& function) {
    return function.returns && (function.returns->kind() == TypeKind::Int ||
                                function.returns->kind() == TypeKind::Number);
}

std::optional<std::int64_t> whole_number(const Value& value) {
    if (const std::int64_t* i = value.as_int()) return *i;
    if (const double* d = value.as_float()) {
        if (std::isfinite(*d) && std::floor(*d) == *d && std::fabs(*d) < 9.007199254740992e15) {
            return static_cast<std::int64_t>(*d);
        }
    }
    return std::nullopt;
}

// The arguments of a function that checks its own: each fitted to its parameter's type when
// it is of that kind, else handed on as it is (nil and what has no plain value as an empty
// entity) for the native to refuse in its own order. Positions past the last given are nil.
std::expected<ValueList, std::string> own_checked_arguments(lua_State* lua, std::string_view call,
                                                            std::span<const FieldDef> params,
                                                            int last) {
    ValueList values;
    values.reserve(params.size());
    for (std::size_t k = 0; k < params.size(); ++k) {
        const int position = 1 + static_cast<int>(k);
        if (position > last || lua_isnil(lua, position)) {
            values.push_back(Value::entity(std::nullopt));
            continue;
        }
        auto fitted = lua_to_field_value(lua, position, params[k].type);
        if (fitted) {
            values.push_back(std::move(*fitted));
            continue;
        }
        auto plain = lua_to_plain_value(lua, position);
        if (!plain) {
            values.push_back(Value::entity(std::nullopt));
        } else if (!morva::world::argument_kind_fits(*plain, params[k].type)) {
            values.push_back(std::move(*plain));
        } else {
            return std::unexpected(
                fmt::format("{}: argument {}: {}", call, params[k].name, fitted.error()));
        }
    }
    return values;
}

// The block functions that cut a long text themselves: chat's say and post cut a line to the
// room's `max_len`, so a script's longer line reaches them cut to the parameter's limit.
bool cuts_its_own_text(std::string_view block, std::string_view function) {
    return block == "chat" && (function == "say" || function == "post");
}

// A block call cuts a text past its parameter's limit and goes ahead as if it had the whole text
// (a save under a cut value, an item named by its first bytes): a script's longer text is
// refused, with the argument's name and limit.
void refuse_long_texts(lua_State* lua, const std::string& call,
                       const morva::world::FunctionSignature& function,
                       const morva::schema::ValueList& values) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        const morva::blocks::ParamDecl& param = function.params[i];
        if (auto refused = long_text_refusal(values[i], param.type)) {
            raise_error(lua, "{}: argument {}: {}", call, param.name, *refused);
        }
    }
}

int call_function(lua_State* lua, ScriptState& state, const std::string& block,
                  const morva::world::FunctionSignature& function,
                  const std::vector<FieldDef>& params, bool own_checks, bool cuts_text) {
    std::string call = block + "." + function.name;
    int n = static_cast<int>(params.size());
    int m = lua_gettop(lua);
    std::optional<luau::Ref> callback;
    if (m == n + 1 && lua_type(lua, m) == LUA_TFUNCTION) {
        // Judged before the block runs, so that a refused callback changes nothing.
        if (!answers_with_number(function)) raise_error(lua, "{} takes no callback", call);
        if (!state.current_script) raise_error(lua, "{}: a callback needs a running script", call);
        callback = luau::ref_at(lua, m);
        m = n;
    }
    if (m > n) raise_error(lua, "{} takes {} arguments, got {}", call, n, m);
    // Trailing parameters declared optional that the script left out stay out of the call.
    std::size_t given = params.size();
    while (given > static_cast<std::size_t>(m) && function.params[given - 1].optional) --given;
    const std::span<const FieldDef> passed = std::span(params).first(given);
    auto values = own_checks ? own_checked_arguments(lua, call, passed, m)
                             : next_arg_field_value(lua, call, passed, 1, m);
    if (!values) raise_text(lua, values.error());
    if (!cuts_text) refuse_long_texts(lua, call, function, *values);
    morva::world::World* world = lent_world(lua);
    if (world == nullptr) raise_error(lua, "{}", k_world_not_lent);
    morva::blocks::BlockCallResult result =
        morva::world::call_block_function(*world, block, function.name, *values);
    if (!result) raise_text(lua, result.error());
    if (callback) {
        std::optional<std::int64_t> request = *result ? whole_number(**result) : std::nullopt;
        if (!request) raise_error(lua, "{} takes no callback", call);
        state.waiting_answers.push_back(
            {block, *request, std::move(*callback), *state.current_script});
    }
    // A function declared with a result answers one value even when its block gives none, so
    // that `tostring(Save.flag(p, "unset"))` reads nil; one declared without answers nothing.
    if (!*result) {
        if (!function.returns) return 0;
        lua_pushnil(lua);
        return 1;
    }
    value_to_lua(lua, **result, function.returns ? &*function.returns : nullptr);
    return 1;
}

int add_handler(lua_State* lua, ScriptState& state, const std::string& block,
                const std::string& event) {
    luaL_checktype(lua, 1, LUA_TFUNCTION);
    if (auto refused = add_event_handler(state, block, event, luau::ref_at(lua, 1))) {
        raise_text(lua, *refused);
    }
    return 0;
}

}  // namespace

std::optional<BlockApi> block_api_by_name(const morva::world::World& world,
                                          std::string_view block) {
    for (const morva::world::BlockSignature& signature : world.registry.blocks) {
        if (signature.name == block) return BlockApi{signature.functions, signature.events};
    }
    return std::nullopt;
}

void push_raw_block_table(lua_State* lua, const std::shared_ptr<ScriptState>& state,
                          const std::string& block, const BlockApi& api) {
    lua_createtable(lua, 0, static_cast<int>(api.functions.size() + api.events.size()));
    const bool own_checks = morva::world::checks_own_arguments(block);
    for (const morva::world::FunctionSignature& function : api.functions) {
        std::vector<FieldDef> params;
        for (const auto& param : function.params) params.push_back({param.type, param.name, {}});
        const bool cuts_text = cuts_its_own_text(block, function.name);
        luau::push_function(lua, [state, block, function, params, own_checks, cuts_text](lua_State* l) {
            return call_function(l, *state, block, function, params, own_checks, cuts_text);
        });
        lua_setfield(lua, -2, function.name.c_str());
    }
    for (const morva::world::EventDecl& event : api.events) {
        std::string name = event.name;
        luau::push_function(lua, [state, block, name](lua_State* l) {
            return add_handler(l, *state, block, name);
        });
        lua_setfield(lua, -2, ("on" + event.name).c_str());
    }
    luau::freeze_table(lua, -1);
}

}  // namespace dravo::script
