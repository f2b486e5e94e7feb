#pragma once
// Conversions between script values and typed field values (`Value`, `FieldType`): the shape
// check of a script value against a field type, component tables, plain values without a
// schema, and the argument and payload lists of block calls and block events. Failures are
// texts for the caller to raise or wrap; nothing is changed on failure.

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-schema/field_type.h"
#include "morva/morva-schema/value.h"

struct lua_State;

namespace dravo::script {

/// Pushes the script value of `value`; `type`, when given, is the field type it belongs to
/// (enum values become their variant names, records tables by field name).
void value_to_lua(lua_State* lua, const morva::schema::Value& value,
                  const morva::schema::FieldType* type = nullptr);

/// Pushes a new table of field name to value, for the positions both lists have.
void component_to_lua(lua_State* lua, std::span<const morva::schema::FieldDef> fields,
                      std::span<const morva::schema::Value> values);
/// Like `component_to_lua`, with the names of `fields` taken from the list table at
/// `names_index`, from its item `first_name` on (made once for many calls: pushing a name
/// hashes it).
void component_to_lua(lua_State* lua, std::span<const morva::schema::FieldDef> fields,
                      std::span<const morva::schema::Value> values, int names_index,
                      int first_name);

/// A script number as a value: an integer when it is a whole number in the integer range, else
/// a number.
morva::schema::Value number_value(double number);

/// What a conversion does with a text longer than its field type's byte limit. Either way the
/// whole text is checked as UTF-8 first, and that walk is charged to the running script's
/// budget.
enum class LongTexts {
    Whole,  ///< taken whole (the caller fits it, or its function judges it)
    Cut,    ///< cut to the limit on a character boundary, as fitting the value cuts it
};

/// The script value at `index` as a value of the field type's shape (no ranges or limits but
/// the texts' byte limits as `long_texts` says: fitting is the schema coercion's job), else
/// "expected <type text>, got <type name>" and its relatives. Charges the work of the texts
/// it checks and copies and the items it walks to the running script's budget.
std::expected<morva::schema::Value, std::string> lua_to_field_value(
    lua_State* lua, int index, const morva::schema::FieldType& type, LongTexts long_texts);
/// `lua_to_field_value` with texts taken whole.
std::expected<morva::schema::Value, std::string> lua_to_field_value(
    lua_State* lua, int index, const morva::schema::FieldType& type);

/// Every field's default, replaced by the entries of the table at `index` (none when
/// `index` is 0 or the value there is nil): "<kind> has no field <key>" for an unknown key,
/// "<kind>.<field>: <reason>" for a value that does not convert. Long texts are taken as
/// `long_texts` says.
std::expected<morva::schema::ValueList, std::string> lua_table_to_fields(
    lua_State* lua, std::string_view kind_name, std::span<const morva::schema::FieldDef> fields,
    int index, LongTexts long_texts = LongTexts::Whole);

/// The script value at `index` without a schema (booleans, entities, numbers, texts and
/// lists of those), else "a kit can't take <type name>".
std::expected<morva::schema::Value, std::string> lua_to_plain_value(lua_State* lua, int index);

/// The arguments from `first` on (nil past `last`) as one value per parameter, in parameter
/// order; a failure "<full name>: argument <parameter>: <reason>".
std::expected<morva::schema::ValueList, std::string> next_arg_field_value(
    lua_State* lua, std::string_view full_name, std::span<const morva::schema::FieldDef> params,
    int first, int last);

/// Pushes one script value per event value, the k-th converted with the k-th field of
/// `fields` when there is one; returns the count pushed.
int next_field_to_lua(lua_State* lua, std::span<const morva::schema::Value> values,
                      std::span<const morva::schema::FieldDef> fields = {});

}  // namespace dravo::script
