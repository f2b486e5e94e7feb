// Field specs, inference from defaults and the range reader.

#include "dravo/dravo-script/values/field_specs.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "dravo/dravo-script/values/color_value.h"
#include "dravo/dravo-script/values/declared_names.h"
#include "dravo/dravo-script/values/native_work.h"
#include "dravo/dravo-script/values/rotation_value.h"
#include "dravo/dravo-script/values/script_type.h"
#include "dravo/dravo-script/values/vector3_value.h"
#include "lib/base/float_narrow.h"
#include "lib/luau/runtime/lua_api.h"
#include "morva/morva-schema/coerce_value.h"

namespace dravo::script {
namespace {

using morva::schema::FieldDef;
using morva::schema::FieldType;
using morva::schema::Value;

// These two bounds serve twice: as the range of a number field inferred from a plain default, and
// as what `read_min_max` falls back to for an absent key.
constexpr double k_inferred_min = -1000000.0;
constexpr double k_inferred_max = 1000000.0;
// Goes into the inferred string type. `candidate_of` reads the text without a cut, so a longer
// default reaches `coerce_value` at full length.
constexpr std::uint64_t k_inferred_text_bytes = 256;

/// The field type and candidate default of one default value; `fitted` when the default is
/// used as it is (a field spec's).
struct Candidate {
    FieldType type;
    Value value;
    bool fitted = false;
};

// Errors come back without the field's name, which `infer_field_spec` puts in front. Reading a
// string may raise the budget's error instead of returning.
std::expected<Candidate, std::string> candidate_of(lua_State* lua, int index) {
    switch (lua_type(lua, index)) {
        case LUA_TBOOLEAN:
            return Candidate{FieldType::boolean(), Value::boolean(lua_toboolean(lua, index) != 0)};
        case LUA_TNUMBER: {
            double number = lua_tonumber(lua, index);
            // Only the stored value differs here: 3 becomes an integer value and 2.5 a number
            // value, but both get the same number type and range.
            Value value = is_script_integer(number)
                              ? Value::integer(static_cast<std::int64_t>(number))
                              : Value::number(number);
            return Candidate{FieldType::number(k_inferred_min, k_inferred_max), std::move(value)};
        }
        case LUA_TSTRING: {
            std::optional<std::string> text = charged_utf8_text(lua, index);
            if (!text) return std::unexpected(std::string("expected UTF-8 text"));
            return Candidate{FieldType::string(k_inferred_text_bytes),
                             Value::string(std::move(*text))};
        }
        case LUA_TUSERDATA:
            if (const FieldSpec* spec = to_field_spec(lua, index)) {
                // Copied out of the userdata, so one spec can serve several fields or tables and
                // keeps its own type and range.
                return Candidate{spec->type, spec->default_value, true};
            }
            if (const Vector3* v = to_vector3(lua, index)) {
                return Candidate{FieldType::vector3(),
                                 Value::vec3(base::narrow_to_f32(v->x), base::narrow_to_f32(v->y),
                                             base::narrow_to_f32(v->z))};
            }
            if (const auto* q = to_rotation(lua, index)) {
                return Candidate{FieldType::rotation(), Value::rotation(*q)};
            }
            if (const auto* c = to_color(lua, index)) {
                return Candidate{FieldType::color(), Value::color(*c)};
            }
            // A userdata with no more specific type name ends here; one that has a name falls to
            // the general message below, which shows it.
            if (script_type_name(lua, index) == "userdata") {
                return std::unexpected(std::string("cannot infer a field type from this userdata"));
            }
            break;
        default:
            break;
    }
    return std::unexpected(
        fmt::format("cannot infer a field type from a {}", script_type_name(lua, index)));
}

// Reads the range key: nil gives the fallback, a number or numeric text its value.
std::expected<double, std::string> range_bound(lua_State* lua, int index, const char* key,
                                               double fallback, std::string_view name) {
    lua_getfield(lua, index, key);
    int type = lua_type(lua, -1);
    double value = fallback;
    bool ok = true;
    // Numeric text counts, so "5" reads as 5. Infinities and NaN pass here and are refused in
    // `read_min_max`, which sees both bounds.
    if (type == LUA_TNUMBER || (type == LUA_TSTRING && lua_isnumber(lua, -1))) {
        value = lua_tonumber(lua, -1);
    } else if (type != LUA_TNIL) {
        ok = false;
    }
    // Taken before the pop: afterwards index -1 would be some other value.
    std::string got(ok ? "" : script_type_name(lua, -1));
    lua_pop(lua, 1);
    if (!ok)
        return std::unexpected(
            fmt::format("{}: range {} must be a number, got {}", name, key, got));
    return value;
}

}  // namespace

// The spec is moved into a userdata that Lua owns. The kind must be the one `to_field_spec` looks
// for.
void push_field_spec(lua_State* lua, FieldSpec spec) {
    luau::push_userdata<FieldSpec>(lua, k_field_spec_kind, std::move(spec));
}

const FieldSpec* to_field_spec(lua_State* lua, int index) {
    return luau::to_userdata<FieldSpec>(lua, index, k_field_spec_kind);
}

// A returned text means refusal; an empty optional means go on.
std::optional<std::string> require_load_phase(bool loading, std::string_view label) {
    if (loading) return std::nullopt;
    return fmt::format("{}: definitions are allowed only while scripts load", label);
}

std::expected<FieldSpec, std::string> check_field_default(FieldType type, Value value,
                                                          std::string_view label) {
    // `type` is only lent to the check, since it is moved into the result afterwards.
    auto fitted = morva::schema::coerce_value(std::move(value), type);
    if (!fitted) return std::unexpected(fmt::format("{}: default: {}", label, fitted.error()));
    return FieldSpec{std::move(type), std::move(*fitted)};
}

// The walk stops at the first bad entry, so with several the one reported depends on table order.
// An empty table gives an empty list.
std::expected<std::vector<FieldDef>, std::string> infer_field_spec(lua_State* lua, int index) {
    // Makes a relative index absolute: with 5 values on the stack, -1 becomes 5 + -1 + 1 = 5.
    index = index > 0 ? index : lua_gettop(lua) + index + 1;
    std::vector<FieldDef> fields;
    std::optional<std::string> failure;
    for_each_entry(lua, index, [&](int key, int value) {
        int key_type = lua_type(lua, key);
        // Number keys are let through and judged as text by `check_name`. The key's own slot must
        // stay unchanged, because `lua_next` continues from it.
        if (key_type != LUA_TSTRING && key_type != LUA_TNUMBER) {
            failure = fmt::format("a field name is a string, got {}", script_type_name(lua, key));
            return false;
        }
        std::string name = key_text(lua, key);
        if (auto bad = check_name(name)) {
            failure = std::move(bad);
            return false;
        }
        auto candidate = candidate_of(lua, value);
        if (!candidate) {
            failure = name + ": " + candidate.error();
            return false;
        }
        // A spec's default already fits its type; the others are still raw and must be coerced to
        // the type inferred for them.
        if (!candidate->fitted) {
            auto fitted = morva::schema::coerce_value(std::move(candidate->value), candidate->type);
            if (!fitted) {
                failure = name + ": " + fitted.error();
                return false;
            }
            candidate->value = std::move(*fitted);
        }
        // `name` and the type are moved only here, after the last error message and coercion that
        // need them.
        fields.push_back(
            FieldDef{std::move(candidate->type), std::move(name), std::move(candidate->value)});
        return true;
    });
    if (failure) return std::unexpected(std::move(*failure));
    // Table walk order is unspecified, so sorting makes the result depend on the names alone. The
    // comparison is by bytes: "Zeta" comes before "alpha".
    std::stable_sort(fields.begin(), fields.end(),
                     [](const FieldDef& a, const FieldDef& b) { return a.name < b.name; });
    return fields;
}

// A missing key keeps its fallback, which can itself clash: `{min = 0}` gives 0 to 1000000, while
// `{min = 2000000}` is refused because the max stays 1000000.
std::expected<std::pair<double, double>, std::string> read_min_max(lua_State* lua, int index,
                                                                   std::string_view name) {
    double min = k_inferred_min;
    double max = k_inferred_max;
    // 0 means no range and is no valid stack index, so it is tested before Lua is asked.
    if (index != 0 && !lua_isnoneornil(lua, index)) {
        index = index > 0 ? index : lua_gettop(lua) + index + 1;
        auto low = range_bound(lua, index, "min", min, name);
        if (!low) return std::unexpected(std::move(low.error()));
        auto high = range_bound(lua, index, "max", max, name);
        if (!high) return std::unexpected(std::move(high.error()));
        min = *low;
        max = *high;
    }
    // The finite tests are needed beside the comparison: `max < min` is false when either is NaN.
    // Equal bounds pass, giving a range of one value.
    if (!std::isfinite(min) || !std::isfinite(max) || max < min) {
        return std::unexpected(
            fmt::format("{}: min and max must be finite, with min <= max", name));
    }
    return std::pair{min, max};
}

}  // namespace dravo::script
