#pragma once
// Field specs: the `FieldSpec` script value (a field type with a default that fits it, made
// by `World.float`, `World.int` and `World.enum`), the inference of field lists from tables
// of defaults, and the rules every definition function shares.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-schema/field_type.h"
#include "morva/morva-schema/value.h"

struct lua_State;

namespace dravo::script {

/// The userdata kind name of field specs.
inline constexpr std::string_view k_field_spec_kind = "FieldSpec";

/// A field type and a default that fits it.
struct FieldSpec {
    morva::schema::FieldType type;
    morva::schema::Value default_value;
};

/// Pushes a new `FieldSpec` value.
void push_field_spec(lua_State* lua, FieldSpec spec);
/// The `FieldSpec` at `index`, or null.
const FieldSpec* to_field_spec(lua_State* lua, int index);

/// None while scripts load, else "<label>: definitions are allowed only while scripts load".
std::optional<std::string> require_load_phase(bool loading, std::string_view label);

/// The default fitted to the type, else "<label>: default: <reason>".
std::expected<FieldSpec, std::string> check_field_default(morva::schema::FieldType type,
                                                          morva::schema::Value value,
                                                          std::string_view label);

/// The fields of a table of defaults (at `index`), sorted by name bytes, or one error text
/// for the caller to prefix.
std::expected<std::vector<morva::schema::FieldDef>, std::string> infer_field_spec(lua_State* lua,
                                                                                  int index);

/// The range table at `index` (0 or nil: none) as min and max, each -1000000 and 1000000 when
/// absent; both finite with min <= max, else "<name>: min and max must be finite, with min <=
/// max".
std::expected<std::pair<double, double>, std::string> read_min_max(lua_State* lua, int index,
                                                                   std::string_view name);

}  // namespace dravo::script
