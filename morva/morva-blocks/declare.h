#pragma once
// Shorthands for writing block declarations as tables: field types, fields with defaults,
// parameters, events and functions. Every call builds new values, so no two declarations share
// a type.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks::declare {

using schema::FieldType;
using schema::Value;

inline FieldType boolean() { return FieldType::boolean(); }
inline FieldType integer(std::int64_t min, std::int64_t max) {
    return FieldType::integer(min, max);
}
inline FieldType number(double min, double max) { return FieldType::number(min, max); }
inline FieldType vector3() { return FieldType::vector3(); }
inline FieldType rotation() { return FieldType::rotation(); }
inline FieldType color() { return FieldType::color(); }
inline FieldType entity() { return FieldType::entity(); }
inline FieldType text(std::uint64_t max_bytes) { return FieldType::string(max_bytes); }
inline FieldType one_of(std::initializer_list<const char*> names) {
    return FieldType::enumeration(std::vector<std::string>(names.begin(), names.end()));
}
/// An enum of names listed elsewhere (the clip parts, the tween eases).
inline FieldType one_of(std::span<const std::string_view> names) {
    return FieldType::enumeration(std::vector<std::string>(names.begin(), names.end()));
}
inline FieldType list_of(FieldType element, std::uint64_t max_items) {
    return FieldType::list(std::move(element), max_items);
}
/// An optional parameter: a list of at most one item of the type.
inline FieldType optional(FieldType type) { return FieldType::list(std::move(type), 1); }
/// A parameter whose argument is a list of none or one value of the type (empty: not given).
inline ParamDecl one_or_none(std::string name, FieldType type) {
    return ParamDecl{optional(std::move(type)), std::move(name)};
}

/// The index of `name` among an enum type's variants (0 when absent, which the golden
/// declaration tests would show).
std::uint16_t variant_index(const FieldType& type, std::string_view name);

using schema::field;
/// A field of a settings struct or row record (see field_table.h).
using blocks::field;
/// An enum field whose default is given by name.
FieldDef enum_field(std::string name, FieldType type, std::string_view default_name);

/// Default shorthands.
inline Value no() { return Value::boolean(false); }
inline Value yes() { return Value::boolean(true); }
inline Value num(double v) { return Value::number(v); }
inline Value whole(std::int64_t v) { return Value::integer(v); }
inline Value empty_text() { return Value::string(""); }
inline Value empty_list() { return Value::list({}); }
inline Value zero3() { return Value::vec3(0, 0, 0); }
inline Value no_entity() { return Value::entity(std::nullopt); }

using blocks::cut_param;
using blocks::given_param;
using blocks::param;

/// A trailing parameter that a call may leave out; the native then gets fewer arguments.
inline ParamDecl optional_param(std::string name, FieldType type) {
    ParamDecl p = param(std::move(name), std::move(type));
    p.optional = true;
    return p;
}

/// Up to 4096 entities: the player and entity lists that block functions and events carry.
inline FieldType entities() { return list_of(entity(), 4096); }

/// A per-tick system; `run` is the block's own code, absent until it is bound.
inline BlockSystem system(std::string name, std::uint8_t phase, SystemRun run = {}) {
    return BlockSystem{std::move(name), std::move(run), phase};
}

/// A manifest table the block reads, with its columns, row limit and optional row check.
inline TableDecl table(std::string name, std::uint64_t max_rows, std::vector<FieldDef> fields,
                       RowCheck row_check = {}) {
    return TableDecl{std::move(fields), std::move(name), max_rows, std::move(row_check)};
}

/// A list default of texts.
Value texts(std::initializer_list<const char*> items);

/// An event with its payload.
inline EventDecl event(std::string name, std::vector<ParamDecl> payload) {
    return EventDecl{std::move(name), std::move(payload)};
}

/// An event whose payload is a record's fields, in its table's order:
/// `event("Hatched", PetGot::table())`.
template <typename R>
EventDecl event(std::string name, const FieldTable<R>& payload) {
    std::vector<ParamDecl> params;
    params.reserve(payload.size());
    for (schema::FieldDef& def : payload.fields())
        params.push_back({std::move(def.type), def.name});
    return EventDecl{std::move(name), std::move(params)};
}

/// A function with its parameters, optional result and native.
inline BlockFunction function(std::string name, std::vector<ParamDecl> params,
                              std::optional<FieldType> returns, NativeFn native) {
    return BlockFunction{std::move(returns), std::move(name), std::move(params), std::move(native)};
}

/// A component; `ops` present makes it an engine kind.
inline BlockComponent component(std::string name, std::vector<FieldDef> fields, bool replicated,
                                std::optional<KindOps> ops) {
    return BlockComponent{std::move(name), std::move(fields), replicated, std::move(ops)};
}

/// A component whose fields are a record's: `component("Pet", PetRecord::table(), true)`.
template <typename R>
BlockComponent component(std::string name, const FieldTable<R>& fields, bool replicated) {
    return BlockComponent{std::move(name), fields.fields(), replicated, std::nullopt};
}

/// A vector of move-only-friendly items from an initializer of temporaries.
template <class T, class... Items>
std::vector<T> items(Items&&... xs) {
    std::vector<T> out;
    out.reserve(sizeof...(xs));
    (out.push_back(std::forward<Items>(xs)), ...);
    return out;
}

}  // namespace morva::blocks::declare
