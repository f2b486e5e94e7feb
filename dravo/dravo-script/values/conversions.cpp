// Script values to field values and back.

#include "dravo/dravo-script/values/conversions.h"

#include <fmt/format.h>

#include <algorithm>

#include "dravo/dravo-script/host/native_table.h"
#include "dravo/dravo-script/values/api_errors.h"
#include "dravo/dravo-script/values/color_value.h"
#include "dravo/dravo-script/values/entity_handle.h"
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
using morva::schema::TypeKind;
using morva::schema::Value;
using morva::schema::ValueList;

// Converts between Lua stack values and typed field values in both directions. Going out,
// `value_to_lua` picks the push by what the value holds and recurses through lists and, with
// `component_to_lua`, records. Coming in, `lua_to_field_value` is steered by the field type and
// recurses through `convert_list` and `record_value`, while `plain_value` works from the Lua type
// alone. Failures come back as texts, and outer levels such as `lua_table_to_fields` put the field
// or argument name in front. Work on texts, record fields and table keys is charged to the
// script's budget along the way.
constexpr std::string_view k_not_utf8 = "expected UTF-8 text";
/// Deepest nesting of plain list tables (a table that holds itself would never end).
constexpr int k_max_plain_depth = 32;

std::unexpected<std::string> mismatch(lua_State* lua, int index, const FieldType& type) {
    return std::unexpected(morva::schema::mismatch_message(type, script_type_name(lua, index)));
}

// The string at `index` for a text field of at most `limit` bytes: checked whole, then taken
// whole or cut as `long_texts` says.
std::expected<Value, std::string> text_value(lua_State* lua, int index, std::uint64_t limit,
                                             LongTexts long_texts) {
    // A limit of 64 under `Cut` gives 64, and under `Whole` gives `SIZE_MAX`, which cuts nothing.
    // The comparison with `SIZE_MAX` comes before the cast so that a 64-bit limit can't lose its
    // high bits where `size_t` is narrower.
    const std::size_t cut = long_texts == LongTexts::Cut && limit < SIZE_MAX
                                ? static_cast<std::size_t>(limit)
                                : SIZE_MAX;
    std::optional<std::string> text = charged_utf8_text(lua, index, cut);
    if (!text) return std::unexpected(std::string(k_not_utf8));
    return Value::string(std::move(*text));
}

// The string at `index` as a variant of `variants`: its text, each byte that is no part of a
// character read as U+FFFD, compared with each name; else the refusal, which shows the text as
// every refusal does. Only as much is read as a name could hold.
std::expected<Value, std::string> enum_value(lua_State* lua, int index, const FieldType& type) {
    const auto& variants = type.as_enum()->variants;
    std::size_t longest = 0;
    for (const std::string& name : variants) longest = std::max(longest, name.size());
    const std::string_view text = text_bytes(lua, index);
    if (std::optional<std::string> decoded = charged_lossy(lua, text, longest)) {
        for (std::size_t k = 0; k < variants.size(); ++k) {
            // The value keeps the variant's position, not its name, so reordering the variants
            // changes what an existing value means. The position has to fit 16 bits.
            if (variants[k] == *decoded) return Value::enumeration(static_cast<std::uint16_t>(k));
        }
    }
    std::string shown = "\"";
    shown += charged_shown(lua, text);
    shown += '"';
    return std::unexpected(morva::schema::mismatch_message(type, shown));
}

// Walks the list part of the table at `index` (raw reads, up to the first nil), converting
// each item with `convert`; the first failure ends the walk.
template <class Convert>
std::expected<Value, std::string> convert_list(lua_State* lua, int index, Convert convert) {
    // The callback can only answer whether to go on, so the error text leaves through `failure`.
    // `{1, nil, 3}` gives a list of one item and no error; after a failure the items converted so
    // far are dropped.
    ValueList items;
    std::optional<std::string> failure;
    for_each_item(lua, index, [&](int at, int) {
        auto item = convert(at);
        if (!item) {
            failure = std::move(item.error());
            return false;
        }
        items.push_back(std::move(*item));
        return true;
    });
    if (failure) return std::unexpected(std::move(*failure));
    return Value::list(std::move(items));
}

// Looks up each field by name, so the values come out in field order and keys the record doesn't
// declare are ignored, where `lua_table_to_fields` refuses them. `lua_getfield` also honours an
// `__index` metamethod, unlike the raw walk of a list.
std::expected<Value, std::string> record_value(lua_State* lua, int index,
                                               const morva::schema::RecordType& record,
                                               LongTexts long_texts) {
    ValueList values;
    values.reserve(record.fields.size());
    // There is one lookup per record field even for an empty table, so the charge follows the
    // fields and comes first.
    luau::charge(lua, entry_work(record.fields.size()));
    for (const FieldDef& field : record.fields) {
        lua_getfield(lua, index, field.name.c_str());
        // Nil means absent here: an entity field left out takes its default and never reaches the
        // case that reads nil as no entity.
        if (lua_isnil(lua, -1)) {
            values.push_back(field.default_value);
        } else {
            auto value = lua_to_field_value(lua, lua_gettop(lua), field.type, long_texts);
            if (!value) {
                lua_pop(lua, 1);
                return std::unexpected(prefix_field_error(field, value.error()));
            }
            values.push_back(std::move(*value));
        }
        lua_pop(lua, 1);
    }
    return Value::list(std::move(values));
}

std::expected<Value, std::string> plain_value(lua_State* lua, int index, int depth);

}  // namespace

// 3.0 becomes the integer 3 and 2.5 stays a number, whatever the field type asked for. The check
// guards the cast, which is undefined for a double outside the 64-bit range.
Value number_value(double number) {
    if (is_script_integer(number)) return Value::integer(static_cast<std::int64_t>(number));
    return Value::number(number);
}

// Leaves one script value on the stack, nil included, which is what lets the table builders below
// address their table at a fixed offset.
void value_to_lua(lua_State* lua, const Value& value, const FieldType* type) {
    if (const bool* b = value.as_bool()) {
        lua_pushboolean(lua, *b);
    } else if (const std::int64_t* i = value.as_int()) {
        // Script numbers are doubles, so integers are exact up to 2^53 in size and may be rounded
        // beyond that.
        lua_pushnumber(lua, static_cast<double>(*i));
    } else if (const double* d = value.as_float()) {
        lua_pushnumber(lua, *d);
    } else if (const auto* v = value.as_vec3()) {
        push_vector3(lua, {v->x, v->y, v->z});
    } else if (const auto* q = value.as_rotation()) {
        push_rotation(lua, *q);
    } else if (const auto* c = value.as_color()) {
        push_color(lua, *c);
    } else if (const std::string* s = value.as_str()) {
        lua_pushlstring(lua, s->data(), s->size());
    } else if (const auto* e = value.as_enum()) {
        // With variants `Red` and `Green`, index 1 is pushed as "Green"; without a type, or with
        // an index past the last variant, the bare zero-based number is pushed instead.
        const auto* variants = type ? type->as_enum() : nullptr;
        if (variants && e->index < variants->variants.size()) {
            const std::string& name = variants->variants[e->index];
            lua_pushlstring(lua, name.data(), name.size());
        } else {
            lua_pushnumber(lua, e->index);
        }
    } else if (const auto* entity = value.as_entity()) {
        if (entity->id) {
            push_entity(lua, *entity->id);
        } else {
            lua_pushnil(lua);
        }
    } else if (const ValueList* items = value.as_list()) {
        // A record's values are stored as a plain list, so only `type` tells the two apart.
        // Without it a record comes out as an array in field order.
        if (const auto* record = type ? type->as_record() : nullptr) {
            component_to_lua(lua, record->fields, *items);
            return;
        }
        const auto* list = type ? type->as_list() : nullptr;
        lua_createtable(lua, static_cast<int>(items->size()), 0);
        for (std::size_t k = 0; k < items->size(); ++k) {
            value_to_lua(lua, (*items)[k], list ? &list->element() : nullptr);
            lua_rawseti(lua, -2, static_cast<int>(k + 1));
        }
    } else {
        lua_pushnil(lua);
    }
}

void component_to_lua(lua_State* lua, std::span<const FieldDef> fields,
                      std::span<const Value> values) {
    std::size_t count = std::min(fields.size(), values.size());
    lua_createtable(lua, 0, static_cast<int>(count));
    for (std::size_t k = 0; k < count; ++k) {
        lua_pushlstring(lua, fields[k].name.data(), fields[k].name.size());
        value_to_lua(lua, values[k], &fields[k].type);
        lua_rawset(lua, -3);
    }
}

// Each step finds the name already pushed by `for_each_position`, adds the value, and `lua_rawset`
// takes both. The names must line up with `fields`: item `first_name + k` has to be the name of
// field k, as nothing here compares them.
void component_to_lua(lua_State* lua, std::span<const FieldDef> fields,
                      std::span<const Value> values, int names_index, int first_name) {
    std::size_t count = std::min(fields.size(), values.size());
    lua_createtable(lua, 0, static_cast<int>(count));
    for_each_position(lua, names_index, first_name, count, [&](std::size_t k) {
        value_to_lua(lua, values[k], &fields[k].type);
        lua_rawset(lua, -3);
    });
}

std::expected<Value, std::string> lua_to_field_value(lua_State* lua, int index,
                                                     const FieldType& type) {
    return lua_to_field_value(lua, index, type, LongTexts::Whole);
}

std::expected<Value, std::string> lua_to_field_value(lua_State* lua, int index,
                                                     const FieldType& type, LongTexts long_texts) {
    // Nested conversions push onto the stack, which would change what a relative index such as the
    // -1 from `next_arg_field_value` refers to.
    index = absolute_index(lua, index);
    int kind = lua_type(lua, index);
    switch (type.kind()) {
        case TypeKind::Bool:
            if (kind == LUA_TBOOLEAN) return Value::boolean(lua_toboolean(lua, index) != 0);
            break;
        case TypeKind::Int:
        case TypeKind::Number:
            if (kind == LUA_TNUMBER) return number_value(lua_tonumber(lua, index));
            break;
        case TypeKind::Vector3:
            if (const Vector3* v = to_vector3(lua, index)) {
                // Script vectors are wider than the field's 32-bit floats, so 0.1 reads back as
                // about 0.1000000015.
                return Value::vec3(base::narrow_to_f32(v->x), base::narrow_to_f32(v->y),
                                   base::narrow_to_f32(v->z));
            }
            break;
        case TypeKind::Rotation:
            if (const auto* q = to_rotation(lua, index)) return Value::rotation(*q);
            break;
        case TypeKind::Color:
            if (const auto* c = to_color(lua, index)) return Value::color(*c);
            break;
        case TypeKind::String:
            if (kind == LUA_TSTRING) {
                return text_value(lua, index, type.as_string()->max_bytes, long_texts);
            }
            break;
        case TypeKind::Enum:
            if (kind == LUA_TSTRING) return enum_value(lua, index, type);
            break;
        case TypeKind::Entity:
            // `LUA_TNONE` covers an index past the stack top. This is the one field type that
            // accepts a missing value.
            if (kind == LUA_TNIL || kind == LUA_TNONE) return Value::entity(std::nullopt);
            if (auto id = entity_at(lua, index)) return Value::entity(*id);
            break;
        case TypeKind::List:
            if (kind == LUA_TTABLE) {
                const FieldType& element = type.as_list()->element();
                // Each level of recursion steps down one level in the field type, not just in the
                // table, so this walk has no depth limit of its own.
                return convert_list(lua, index, [&](int item) {
                    return lua_to_field_value(lua, item, element, long_texts);
                });
            }
            break;
        case TypeKind::Record:
            if (kind == LUA_TTABLE) {
                return record_value(lua, index, *type.as_record(), long_texts);
            }
            break;
    }
    return mismatch(lua, index, type);
}

std::expected<ValueList, std::string> lua_table_to_fields(lua_State* lua,
                                                          std::string_view kind_name,
                                                          std::span<const FieldDef> fields,
                                                          int index, LongTexts long_texts) {
    ValueList values;
    values.reserve(fields.size());
    for (const FieldDef& field : fields) values.push_back(field.default_value);
    // Zero is no valid stack index, so it has to be caught before `absolute_index` and the type
    // query.
    if (index == 0) return values;
    index = absolute_index(lua, index);
    if (lua_isnoneornil(lua, index)) return values;
    std::optional<std::string> failure;
    for_each_entry(lua, index, [&](int key_at, int value_at) {
        // The key's name looked up among the fields, a text key checked and copied.
        luau::charge(lua, name_lookup_work(fields.size()));
        if (lua_type(lua, key_at) == LUA_TSTRING && !charged_utf8(lua, text_bytes(lua, key_at))) {
            failure = std::string(k_not_utf8);
            return false;
        }
        std::string key = key_text(lua, key_at);
        // The field count stands for not found: with three fields, an unknown key leaves
        // `position` at 3. If two fields share a name, the later one wins.
        std::size_t position = fields.size();
        for (std::size_t k = 0; k < fields.size(); ++k) {
            if (fields[k].name == key) position = k;
        }
        if (position == fields.size()) {
            failure = fmt::format("{} has no field {}", kind_name, shown_key(lua, key_at));
            return false;
        }
        auto value = lua_to_field_value(lua, value_at, fields[position].type, long_texts);
        if (!value) {
            failure = fmt::format("{}.{}: {}", kind_name, fields[position].name, value.error());
            return false;
        }
        values[position] = std::move(*value);
        return true;
    });
    if (failure) return std::unexpected(std::move(*failure));
    return values;
}

namespace {

std::expected<Value, std::string> plain_value(lua_State* lua, int index, int depth) {
    index = absolute_index(lua, index);
    switch (lua_type(lua, index)) {
        case LUA_TBOOLEAN:
            return Value::boolean(lua_toboolean(lua, index) != 0);
        case LUA_TNUMBER:
            return number_value(lua_tonumber(lua, index));
        case LUA_TSTRING: {
            std::optional<std::string> text = charged_utf8_text(lua, index);
            if (!text) return std::unexpected(std::string(k_not_utf8));
            return Value::string(std::move(*text));
        }
        case LUA_TTABLE:
            // The outermost table has depth 0, so 32 nested tables convert and a 33rd is refused.
            if (depth >= k_max_plain_depth) {
                return std::unexpected(
                    fmt::format("a kit can't take tables nested over {} deep", k_max_plain_depth));
            }
            // Outer levels keep their slots while inner ones run, so each level reserves its own;
            // Lua promises a C function only 20 without asking. Running out raises a script error
            // instead of returning a text.
            luaL_checkstack(lua, 4, "tables nested too deep");
            return convert_list(lua, index,
                                [&](int item) { return plain_value(lua, item, depth + 1); });
        case LUA_TLIGHTUSERDATA:
            if (auto id = entity_at(lua, index)) return Value::entity(*id);
            break;
        default:
            break;
    }
    return std::unexpected(fmt::format("a kit can't take {}", script_type_name(lua, index)));
}

}  // namespace

std::expected<Value, std::string> lua_to_plain_value(lua_State* lua, int index) {
    return plain_value(lua, index, 0);
}

std::expected<ValueList, std::string> next_arg_field_value(lua_State* lua,
                                                           std::string_view full_name,
                                                           std::span<const FieldDef> params,
                                                           int first, int last) {
    ValueList values;
    values.reserve(params.size());
    for (std::size_t k = 0; k < params.size(); ++k) {
        // With `first` 2, `last` 3 and three parameters, the third position is 4 and becomes nil,
        // even if that stack slot holds something else. Nil suits an entity parameter and is a
        // mismatch for the other types.
        int position = first + static_cast<int>(k);
        if (position > last) {
            lua_pushnil(lua);
        } else {
            lua_pushvalue(lua, position);
        }
        auto value = lua_to_field_value(lua, -1, params[k].type);
        lua_pop(lua, 1);
        if (!value) {
            return std::unexpected(
                fmt::format("{}: argument {}: {}", full_name, params[k].name, value.error()));
        }
        values.push_back(std::move(*value));
    }
    return values;
}

int next_field_to_lua(lua_State* lua, std::span<const Value> values,
                      std::span<const FieldDef> fields) {
    luaL_checkstack(lua, static_cast<int>(values.size()) + 1, "too many event values");
    for (std::size_t k = 0; k < values.size(); ++k) {
        // Values past the end of `fields` go out untyped, so an enum among them arrives as its
        // number.
        value_to_lua(lua, values[k], k < fields.size() ? &fields[k].type : nullptr);
    }
    return static_cast<int>(values.size());
}

}  // namespace dravo::script
