// Raw block tables: block function calls with their callbacks, and event handler registration.
//
// Each script function of a raw table keeps the handle of its block function, found when the
// table is built (a world's block list never changes), and reads its arguments into a buffer on
// the native stack: a call with numbers, booleans, vectors or entities makes no heap allocation
// on its way to a bound view. The call's name text ("{block}.{function}") is built only for an
// error. A call of a view whose parameters are all switches, numbers and entities, with every
// argument given and fitting as it is, takes a common road (`plain_call`): the values are set in
// place and the view called directly; any other call, and every error, takes the whole road.

#include "dravo/dravo-script/blocks/blocks.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <boost/container/small_vector.hpp>
#include <cmath>
#include <new>
#include <span>

#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/values/conversions.h"
#include "dravo/dravo-script/values/entity_handle.h"
#include "dravo/dravo-script/values/script_type.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-schema/coerce_value.h"
#include "morva/morva-world/blocks/argument_fit.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/world.h"

namespace dravo::script {
namespace {

using morva::schema::FieldDef;
using morva::schema::TypeKind;
using morva::schema::Value;
using morva::world::BlockFunctionHandle;

/// A call's arguments, in place up to the size of most block functions' parameter lists.
using Arguments = boost::container::small_vector<Value, 8>;

/// The most arguments `plain_call` takes.
constexpr std::size_t k_plain_arguments = 8;

// How `plain_call` reads one argument and checks that it fits as given, found with the handle:
// the parameter's kind and, for a number, its range.
struct PlainParam {
    TypeKind kind = TypeKind::Bool;
    std::int64_t least = 0;
    std::int64_t most = 0;
    double low = 0;
    double high = 0;
};

// One script function of a raw block table and what its calls need, found when the table is
// built.
struct BlockCall {
    std::shared_ptr<ScriptState> state;
    std::string block;
    morva::world::FunctionSignature function;
    std::vector<FieldDef> params;
    /// The count of `params`.
    int arity = 0;
    bool own_checks = false;
    /// Whether every parameter is a switch, a number or an entity and the block leaves the
    /// checks of its arguments to the call: such a call can take `plain_call`.
    bool plain = false;
    // The handle found in the world whose block list starts at `blocks`, or its refusal. A
    // host lent another world finds it again there.
    const morva::world::World* world = nullptr;
    const morva::world::BlockConfig* blocks = nullptr;
    std::expected<BlockFunctionHandle, std::string> handle = std::unexpected(std::string());
    /// The view `plain_call` calls in `world`, with how it reads each argument; none when the
    /// call is not plain there (no view, or its parameters are not the declared ones).
    const morva::blocks::BlockFunction* view = nullptr;
    std::array<PlainParam, k_plain_arguments> plain_params{};

    // "{block}.{function}", for the call's errors.
    std::string text() const { return block + "." + function.name; }

    // Finds the handle in `in`, unless it was found there already, and the view of a plain call.
    void resolve(const morva::world::World& in) {
        if (world == &in && blocks == in.blocks.data()) return;
        world = &in;
        blocks = in.blocks.data();
        handle = morva::world::find_block_function(in, block, function.name);
        view = plain && handle ? plain_view(in, *handle) : nullptr;
    }

  private:
    // The function behind `found` when it is a view over parameters of the kinds of `params`,
    // with `plain_params` set from its own parameters' types.
    const morva::blocks::BlockFunction* plain_view(const morva::world::World& in,
                                                   BlockFunctionHandle found) {
        if (params.size() > k_plain_arguments || found.block >= in.blocks.size()) return nullptr;
        const auto& functions = in.blocks[found.block].descriptor.functions;
        if (found.function >= functions.size()) return nullptr;
        const morva::blocks::BlockFunction& target = functions[found.function];
        if (!target.view || target.params.size() != params.size()) return nullptr;
        for (std::size_t k = 0; k < params.size(); ++k) {
            const morva::schema::FieldType& type = target.params[k].type;
            if (type.kind() != params[k].type.kind()) return nullptr;
            PlainParam& param = plain_params[k];
            param.kind = type.kind();
            if (const morva::schema::IntType* range = type.as_int()) {
                param.least = range->min;
                param.most = range->max;
            } else if (const morva::schema::NumberType* range = type.as_number()) {
                param.low = range->min;
                param.high = range->max;
            }
        }
        return &target;
    }
};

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

// Reads a switch, number or entity argument straight off the stack into a new value at the end
// of `values`, as `lua_to_field_value` reads it but for a number for a number parameter, taken
// as it is (fitting gives a whole one the same value); false, with nothing added, for another
// kind of parameter or value. The value is set in place, without a move.
bool read_plain_argument(lua_State* lua, const FieldDef& param, int position, Arguments& values) {
    const int kind = lua_type(lua, position);
    switch (param.type.kind()) {
        case TypeKind::Bool:
            if (kind != LUA_TBOOLEAN) return false;
            values.emplace_back().storage().emplace<bool>(lua_toboolean(lua, position) != 0);
            return true;
        case TypeKind::Int: {
            if (kind != LUA_TNUMBER) return false;
            const double number = lua_tonumber(lua, position);
            Value::Storage& slot = values.emplace_back().storage();
            if (is_script_integer(number)) {
                slot.emplace<std::int64_t>(static_cast<std::int64_t>(number));
            } else {
                slot.emplace<double>(number);
            }
            return true;
        }
        case TypeKind::Number:
            if (kind != LUA_TNUMBER) return false;
            values.emplace_back().storage().emplace<double>(lua_tonumber(lua, position));
            return true;
        case TypeKind::Entity:
            if (kind == LUA_TNIL) {
                values.emplace_back().storage().emplace<morva::schema::EntityRef>();
                return true;
            }
            if (kind != LUA_TLIGHTUSERDATA) return false;
            if (auto id = entity_of_light_userdata(lua, position)) {
                values.emplace_back().storage().emplace<morva::schema::EntityRef>(
                    morva::schema::EntityRef{*id});
                return true;
            }
            return false;
        default:
            return false;
    }
}

// Whether `read_plain_argument` reads arguments of the kind.
bool is_plain_kind(TypeKind kind) {
    return kind == TypeKind::Bool || kind == TypeKind::Int || kind == TypeKind::Number ||
           kind == TypeKind::Entity;
}

// How the argument for parameter `k` takes a text past the parameter's limit: one whose function
// judges its text gets it whole, any other cut to the limit, as fitting the argument cuts it.
// Either way the whole text is checked as UTF-8 first.
LongTexts long_texts_of(const BlockCall& call, std::size_t k) {
    return call.function.params[k].as_given ? LongTexts::Whole : LongTexts::Cut;
}

// The arguments at positions 1..`last` as one value per parameter, in parameter order (nil past
// `last`); raises "<call>: argument <parameter>: <reason>" for the first that does not convert.
void read_arguments(lua_State* lua, const BlockCall& call, std::span<const FieldDef> params,
                    int last, Arguments& values) {
    for (std::size_t k = 0; k < params.size(); ++k) {
        const int position = 1 + static_cast<int>(k);
        if (position <= last && read_plain_argument(lua, params[k], position, values)) continue;
        if (position > last) lua_pushnil(lua);
        auto value = lua_to_field_value(lua, position > last ? -1 : position, params[k].type,
                                        long_texts_of(call, k));
        if (position > last) lua_pop(lua, 1);
        if (!value) {
            raise_error(lua, "{}: argument {}: {}", call.text(), params[k].name, value.error());
        }
        values.push_back(std::move(*value));
    }
}

// The arguments of a function that checks its own: each fitted to its parameter's type when
// it is of that kind, else handed on as it is (nil and what has no plain value as an empty
// entity) for the native to refuse in its own order, but for a switch, which takes only a
// boolean or nil. Positions past the last given are nil. A table handed on is walked into a
// list, the walk spent from the script's budget.
void read_own_checked_arguments(lua_State* lua, const BlockCall& call,
                                std::span<const FieldDef> params, int last, Arguments& values) {
    for (std::size_t k = 0; k < params.size(); ++k) {
        const int position = 1 + static_cast<int>(k);
        if (position > last || lua_isnil(lua, position)) {
            values.push_back(Value::entity(std::nullopt));
            continue;
        }
        auto fitted = lua_to_field_value(lua, position, params[k].type, long_texts_of(call, k));
        if (fitted) {
            values.push_back(std::move(*fitted));
            continue;
        }
        // A switch takes only a boolean (nil aside, which switches it off): any other value is
        // refused as it is, unread, where a table would be walked for the native.
        const bool refused =
            params[k].type.kind() == TypeKind::Bool ||
            (call.function.params[k].refuses_tables && lua_type(lua, position) == LUA_TTABLE);
        if (refused) {
            raise_error(lua, "{}: argument {}: {}", call.text(), params[k].name, fitted.error());
        }
        // A text for a text parameter is of its kind even when it has no plain value: a text that
        // is not UTF-8 is refused as any call refuses it.
        auto plain = lua_to_plain_value(lua, position);
        const bool of_its_kind =
            plain ? morva::world::argument_kind_fits(*plain, params[k].type)
                  : lua_type(lua, position) == LUA_TSTRING && params[k].type.as_string();
        if (of_its_kind) {
            raise_error(lua, "{}: argument {}: {}", call.text(), params[k].name, fitted.error());
        }
        values.push_back(plain ? std::move(*plain) : Value::entity(std::nullopt));
    }
}

// Raises the call's refusal, or pushes its result; a callback's request is kept for the block's
// later answer.
int finish_call(lua_State* lua, BlockCall& call, const morva::blocks::BlockCallResult& result,
                std::optional<luau::Ref> callback) {
    if (!result) raise_text(lua, result.error());
    const morva::world::FunctionSignature& function = call.function;
    if (callback) {
        std::optional<std::int64_t> request = *result ? whole_number(**result) : std::nullopt;
        if (!request) raise_error(lua, "{} takes no callback", call.text());
        ScriptState& state = *call.state;
        state.waiting_answers.push_back(
            {call.block, *request, std::move(*callback), *state.current_script});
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

// A call's switch, number and entity arguments, built in place. Such values hold nothing to
// free, so their lifetimes end with the buffer's, without destructors.
class PlainArguments {
  public:
    /// A new value (false) at the end.
    Value& next() { return *::new (static_cast<void*>(bytes_ + sizeof(Value) * count_++)) Value(); }
    std::span<const Value> values() const {
        return {std::launder(reinterpret_cast<const Value*>(bytes_)), count_};
    }

  private:
    alignas(Value) std::byte bytes_[k_plain_arguments * sizeof(Value)];
    std::size_t count_ = 0;
};

// Reads the argument at `position` into `arguments` when it is of the parameter's kind and fits
// its type as given (as `lua_to_field_value` and `fits_unchanged` would take it); false, with
// nothing read, when it does not.
bool read_plain_fitting(lua_State* lua, const PlainParam& param, int position,
                        PlainArguments& arguments) {
    const int kind = lua_type(lua, position);
    switch (param.kind) {
        case TypeKind::Bool:
            if (kind != LUA_TBOOLEAN) return false;
            arguments.next().storage().emplace<bool>(lua_toboolean(lua, position) != 0);
            return true;
        case TypeKind::Int: {
            // A whole number in range reads as that integer; any other number is fitted first.
            if (kind != LUA_TNUMBER) return false;
            const double number = lua_tonumber(lua, position);
            if (!is_script_integer(number)) return false;
            const auto whole = static_cast<std::int64_t>(number);
            if (whole < param.least || whole > param.most) return false;
            arguments.next().storage().emplace<std::int64_t>(whole);
            return true;
        }
        case TypeKind::Number: {
            // As `clamp_number` leaves it: not below the least, not above the most.
            if (kind != LUA_TNUMBER) return false;
            const double number = lua_tonumber(lua, position);
            if (!std::isfinite(number) || number < param.low || number > param.high) return false;
            arguments.next().storage().emplace<double>(number);
            return true;
        }
        case TypeKind::Entity:
            if (kind == LUA_TNIL) {
                arguments.next().storage().emplace<morva::schema::EntityRef>();
                return true;
            }
            if (kind != LUA_TLIGHTUSERDATA) return false;
            if (auto id = entity_of_handle(lua_touserdata(lua, position))) {
                arguments.next().storage().emplace<morva::schema::EntityRef>(
                    morva::schema::EntityRef{*id});
                return true;
            }
            return false;
        default:
            return false;
    }
}

// Pushes a view's answer of a switch, a number or an entity, as `finish_call` would; false,
// with nothing pushed, for any other answer (or none, or a refusal).
bool push_scalar_answer(lua_State* lua, const morva::blocks::BlockCallResult& result) {
    if (!result || !*result) return false;
    const Value::Storage& answer = (*result)->storage();
    switch (answer.index()) {
        case 0:
            lua_pushboolean(lua, *std::get_if<0>(&answer));
            return true;
        case 1:
            lua_pushnumber(lua, static_cast<double>(*std::get_if<1>(&answer)));
            return true;
        case 2:
            lua_pushnumber(lua, *std::get_if<2>(&answer));
            return true;
        case 8:
            if (const auto id = std::get_if<8>(&answer)->id) {
                push_entity(lua, *id);
            } else {
                lua_pushnil(lua);
            }
            return true;
        default:
            return false;
    }
}

// The common call of a function whose parameters are all switches, numbers and entities: every
// argument given, no callback, each of its parameter's kind and fitting as it is, the world
// lent and the function a view, which reads the arguments where they were built. Its count of
// results, or -1 before anything has happened when the call is not of that kind:
// `call_function` then takes it whole, with its errors.
int plain_call(lua_State* lua, BlockCall& call) {
    const int n = call.arity;
    if (lua_gettop(lua) != n) return -1;
    morva::world::World* world = call.state->lent_world;
    if (world == nullptr) return -1;
    call.resolve(*world);
    if (call.view == nullptr) return -1;
    PlainArguments arguments;
    for (int k = 0; k < n; ++k) {
        if (!read_plain_fitting(lua, call.plain_params[k], k + 1, arguments)) return -1;
    }
    // The answer is built in place: a switch, number or entity holds nothing to free, so it is
    // pushed and its lifetime ends with the buffer's; any other is finished and destroyed as
    // usual.
    using Result = morva::blocks::BlockCallResult;
    alignas(Result) std::byte bytes[sizeof(Result)];
    Result* result =
        ::new (static_cast<void*>(bytes)) Result(call.view->view(*world, arguments.values()));
    if (push_scalar_answer(lua, *result)) return 1;
    Result answer = std::move(*result);
    result->~Result();
    return finish_call(lua, call, answer, std::nullopt);
}

int call_function(lua_State* lua, BlockCall& call) {
    ScriptState& state = *call.state;
    const morva::world::FunctionSignature& function = call.function;
    int n = static_cast<int>(call.params.size());
    int m = lua_gettop(lua);
    std::optional<luau::Ref> callback;
    if (m == n + 1 && lua_type(lua, m) == LUA_TFUNCTION) {
        // Judged before the block runs, so that a refused callback changes nothing.
        if (!answers_with_number(function)) raise_error(lua, "{} takes no callback", call.text());
        if (!state.current_script) {
            raise_error(lua, "{}: a callback needs a running script", call.text());
        }
        callback = luau::ref_at(lua, m);
        m = n;
    }
    if (m > n) raise_error(lua, "{} takes {} arguments, got {}", call.text(), n, m);
    // Trailing parameters declared optional that the script left out stay out of the call.
    std::size_t given = call.params.size();
    while (given > static_cast<std::size_t>(m) && function.params[given - 1].optional) --given;
    const std::span<const FieldDef> passed = std::span(call.params).first(given);
    Arguments values;
    if (call.own_checks) {
        read_own_checked_arguments(lua, call, passed, m, values);
    } else {
        read_arguments(lua, call, passed, m, values);
    }
    morva::world::World* world = lent_world(lua);
    if (world == nullptr) raise_error(lua, "{}", k_world_not_lent);
    call.resolve(*world);
    if (!call.handle) raise_text(lua, call.handle.error());
    return finish_call(lua, call, morva::world::call_block_function(*world, *call.handle, values),
                       std::move(callback));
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
                          const morva::world::World& world, const std::string& block,
                          const BlockApi& api) {
    lua_createtable(lua, 0, static_cast<int>(api.functions.size() + api.events.size()));
    const bool own_checks = std::any_of(
        world.blocks.begin(), world.blocks.end(), [&](const morva::world::BlockConfig& config) {
            return config.descriptor.name == block && config.descriptor.checks_own_arguments;
        });
    for (const morva::world::FunctionSignature& function : api.functions) {
        BlockCall call{
            .state = state, .block = block, .function = function, .own_checks = own_checks};
        for (const auto& param : function.params) {
            call.params.push_back({param.type, param.name, {}});
            ++call.arity;
        }
        call.plain = !own_checks &&
                     std::all_of(call.params.begin(), call.params.end(), [](const FieldDef& param) {
                         return is_plain_kind(param.type.kind());
                     });
        call.resolve(world);
        luau::push_function(lua, [call = std::move(call)](lua_State* l) mutable {
            if (call.plain) {
                if (const int results = plain_call(l, call); results >= 0) return results;
            }
            return call_function(l, call);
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
