// Script components and field specs: World.component, World.float, World.int, World.enum.

#include <fmt/format.h>

#include <cmath>

#include "dravo/dravo-script/api/world_api.h"
#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/host/native_table.h"
#include "dravo/dravo-script/values/api_errors.h"
#include "dravo/dravo-script/values/arg_readers.h"
#include "dravo/dravo-script/values/declared_names.h"
#include "dravo/dravo-script/values/field_specs.h"
#include "dravo/dravo-script/values/native_work.h"
#include "dravo/dravo-script/values/script_type.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-schema/coerce_value.h"
#include "morva/morva-world/registry/define_component.h"
#include "morva/morva-world/world.h"

namespace dravo::script::detail {
namespace {

namespace mw = morva::world;
using morva::schema::FieldType;
using morva::schema::Value;

// Lets an optional table be left out or passed as nil; any other type raises an argument error.
void table_or_nil_arg(lua_State* lua, int position) {
    int type = lua_type(lua, position);
    if (type != LUA_TNONE && type != LUA_TNIL && type != LUA_TTABLE) {
        raise_argument_error(lua, position, "table");
    }
}

[[noreturn]] void component_error(lua_State* lua, std::string_view name, std::string_view reason) {
    raise_text(lua, fmt::format("World.component {}: {}", shown_text(name), reason));
}

// Argument types are checked first, then the load phase, the name, the fields and last the world.
// The name is recorded as defined only after the definition succeeded, so a refused call leaves
// the script state as it was.
int world_component(lua_State* lua, ScriptState& state) {
    std::string name = read_text_arg(lua, 1);
    if (lua_type(lua, 2) != LUA_TTABLE) raise_argument_error(lua, 2, "table");
    table_or_nil_arg(lua, 3);
    if (auto refused = require_load_phase(state.loading, "World.component")) {
        raise_text(lua, *refused);
    }
    if (auto bad = check_name(name)) component_error(lua, name, *bad);
    if (auto taken = check_type_conflict(name)) component_error(lua, name, *taken);
    auto fields = infer_field_spec(lua, 2);
    if (!fields) component_error(lua, name, fields.error());
    bool replicated = false;
    if (lua_type(lua, 3) == LUA_TTABLE) {
        lua_getfield(lua, 3, "replicated");
        // Lua truth applies: nil and false give false, and everything else gives true, including
        // 0.
        replicated = lua_toboolean(lua, -1) != 0;
        lua_pop(lua, 1);
    }
    // True for a component that the previous names contain and that hasn't been defined yet in
    // this load. It must be worked out before the insert into defined_now below, which would make
    // it false. A second call with the same name therefore takes the define_component path.
    bool survives = state.script_components.previous_names &&
                    state.script_components.previous_names->contains(name) &&
                    !state.script_components.defined_now.contains(name);
    mw::World* world = lent_world(lua);
    if (world == nullptr) component_error(lua, name, k_world_not_lent);
    // The fields are moved but the name is copied, as it is still needed for errors, the
    // bookkeeping and the return value.
    mw::ComponentDef def{name, std::move(*fields), replicated, std::nullopt};
    bool changed = false;
    if (survives) {
        auto defined = mw::define_component_values(*world, std::move(def));
        if (!defined) component_error(lua, name, defined.error().to_string());
        changed = defined->changed;
    } else {
        auto defined = mw::define_component(*world, std::move(def));
        if (!defined) component_error(lua, name, defined.error().to_string());
    }
    state.script_components.defined_now.insert(name);
    // Only the path for surviving names can set changed, so a newly added component is never
    // listed here.
    if (changed) state.script_components.changed_components.push_back(name);
    lua_pushlstring(lua, name.data(), name.size());
    return 1;
}

// Pushes the field spec of the type and default, or raises the fit's refusal.
void push_checked_spec(lua_State* lua, FieldType type, Value value, std::string_view label) {
    auto spec = check_field_default(std::move(type), std::move(value), label);
    if (!spec) raise_text(lua, spec.error());
    push_field_spec(lua, std::move(*spec));
}

int world_float(lua_State* lua) {
    double fallback = read_number_arg(lua, 1);
    table_or_nil_arg(lua, 2);
    auto range = read_min_max(lua, 2, "World.float");
    if (!range) raise_text(lua, range.error());
    push_checked_spec(lua, FieldType::number(range->first, range->second), Value::number(fallback),
                      "World.float");
    return 1;
}

int world_int(lua_State* lua) {
    double fallback = read_number_arg(lua, 1);
    table_or_nil_arg(lua, 2);
    auto range = read_min_max(lua, 2, "World.int");
    if (!range) raise_text(lua, range.error());
    auto [min, max] = *range;
    // A bound of 2.5 truncates to 2 and is refused, and NaN fails too because it never equals
    // itself. Infinity equals its own truncation and passes, to be brought into integer range by
    // saturating_int below.
    if (std::trunc(min) != min || std::trunc(max) != max) {
        raise_text(lua, "World.int: min and max must be whole");
    }
    push_checked_spec(
        lua,
        FieldType::integer(morva::schema::saturating_int(min), morva::schema::saturating_int(max)),
        Value::number(fallback), "World.int");
    return 1;
}

int world_enum(lua_State* lua) {
    std::string fallback = read_text_arg(lua, 1);
    if (lua_type(lua, 2) != LUA_TTABLE) raise_argument_error(lua, 2, "table");
    std::vector<std::string> variants;
    // Collecting goes on while the list is within the limit. The 65536th variant makes the
    // callback return false, and that one extra entry is enough for the size check below to refuse
    // the list.
    for_each_item(lua, 2, [&](int item, int i) {
        int type = lua_type(lua, item);
        if (type != LUA_TSTRING && type != LUA_TNUMBER) {
            raise_error(lua, "invalid argument #2 (a list of strings expected, item {} is {})", i,
                        script_type_name(lua, item));
        }
        // Numbers are accepted as variants and stored as text, so the default is compared with
        // them as text too.
        variants.push_back(type == LUA_TSTRING ? key_text(lua, item) : read_text_arg(lua, item));
        return variants.size() <= 65535;
    });
    if (variants.empty() || variants.size() > 65535) {
        raise_text(lua, "World.enum: needs 1 to 65535 variants");
    }
    // The first match wins, so a default that occurs twice in the list gets the lower index.
    auto match = std::find(variants.begin(), variants.end(), fallback);
    if (match == variants.end())
        raise_text(lua, "World.enum: the default must be one of the variants");
    // At most 65535 variants means a highest index of 65534, which fits 16 bits. The index is
    // taken before the list is moved into the field type.
    auto index = static_cast<std::uint16_t>(match - variants.begin());
    push_field_spec(
        lua, FieldSpec{FieldType::enumeration(std::move(variants)), Value::enumeration(index)});
    return 1;
}

}  // namespace

void set_component_functions(lua_State* lua, const std::shared_ptr<ScriptState>& state) {
    // The lambda holds its own shared pointer, so the script state lives at least as long as this
    // function. The other three functions need no state and are set as plain functions.
    luau::push_function(lua, [state](lua_State* l) { return world_component(l, *state); });
    lua_setfield(lua, -2, "component");
    set_native_functions(lua, {{"float", world_float}, {"int", world_int}, {"enum", world_enum}});
}

}  // namespace dravo::script::detail
