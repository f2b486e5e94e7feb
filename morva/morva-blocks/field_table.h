#pragma once
// One table per settings struct or row record: each row names a field once (its name, the
// struct's member, its type with its range, and its default), and the declaration's field
// definitions, the struct's defaults and the reader all come from it:
//
//     const FieldTable<PetsSettings>& pets_settings_table() {
//         static const auto table = field_table<PetsSettings>(
//             field("equip_slots", &PetsSettings::equip_slots, integer(1, 8), 3), ...);
//         return table;
//     }
//
// A read takes each field from its position in a resolved value list (a block's settings or a
// table row, one value per field in declaration order): a value that is missing or of another
// kind gives the default (an integer where a number is declared too), and numbers are held to
// the field's range. Members may be integers,
// floats, booleans, texts (a text field, or an enum field's variant name), enum indices (an
// integer member of an enum field), vectors, rotations, colours, entities, lists of those, or
// plain `Value`s.
//
// The same tables serve records: a component's, a table row's or an event payload's struct is
// declared by its table (`fields()`), read from values (`read`), written back (`values`, numbers
// held to their ranges) and read one field in place (`field_of(values, &PetRecord::target)`, no
// copy of the record and no allocation). A record struct names its table as a static member,
// `static const FieldTable<PetRecord>& table();`, and its member initialisers are the table's
// defaults: a row given without a default (`field("level", &PetRecord::level, integer(0, 1000))`)
// takes the member's initialiser, and an initialiser out of its range is a failed assert when
// the table is built. A default-made record is therefore always in range.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "lib/base/assert.h"
#include "morva/morva-schema/field_type.h"
#include "morva/morva-schema/value.h"

namespace morva::blocks {

namespace field_table_detail {

using schema::FieldType;
using schema::Value;
using schema::ValueList;

template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {
    using element = T;
};
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {
    using element = T;
};

/// The index of a variant name in an enum type; 0 when absent.
std::uint16_t enum_position(const FieldType& type, std::string_view name);
/// The variant name at an index; empty when out of range or the type is no enum.
std::string enum_name(const FieldType& type, std::uint16_t index);
/// Holds a number to the type's range (an open or NaN bound leaves that side open).
double clamp_number(const FieldType& type, double v);
std::int64_t clamp_integer(const FieldType& type, std::int64_t v);

/// The integer member's values that a `Value` can carry: the member type's own range, cut to
/// the signed 64 bits of a `Value` (an unsigned 64-bit member stops at the signed maximum).
template <typename M>
constexpr std::int64_t lowest_held() {
    if constexpr (std::is_signed_v<M>) {
        return static_cast<std::int64_t>(std::numeric_limits<M>::min());
    } else {
        return 0;
    }
}
template <typename M>
constexpr std::int64_t highest_held() {
    if constexpr (std::is_signed_v<M> || sizeof(M) < sizeof(std::int64_t)) {
        return static_cast<std::int64_t>(std::numeric_limits<M>::max());
    } else {
        return std::numeric_limits<std::int64_t>::max();
    }
}

/// An integer of any type held to the values of member type `M` that a `Value` can carry.
template <typename M, typename N>
constexpr M hold_integer(N n) {
    if constexpr (std::is_signed_v<N>) {
        const auto wide = static_cast<std::int64_t>(n);
        return static_cast<M>(std::clamp(wide, lowest_held<M>(), highest_held<M>()));
    } else {
        const auto wide = static_cast<std::uint64_t>(n);
        return static_cast<M>(std::min(wide, static_cast<std::uint64_t>(highest_held<M>())));
    }
}

/// The member's value read from one slot; false when the slot gives nothing of its kind. A list
/// leaves out the items of another kind, or with `item_for_item` reads them as the element's
/// zero, so that lists read side by side keep their items aligned.
template <typename M>
bool read_into(M& out, const FieldType& type, const Value& v, bool item_for_item = false) {
    if constexpr (std::is_same_v<M, Value>) {
        out = v;
        return true;
    } else if constexpr (std::is_same_v<M, bool>) {
        if (const bool* b = v.as_bool()) {
            out = *b;
            return true;
        }
        return false;
    } else if constexpr (std::is_integral_v<M>) {
        std::int64_t n = 0;
        if (const auto* e = v.as_enum()) {
            n = e->index;
        } else if (const std::int64_t* i = v.as_int()) {
            n = clamp_integer(type, *i);
        } else {
            return false;
        }
        out = hold_integer<M>(n);
        return true;
    } else if constexpr (std::is_floating_point_v<M>) {
        const double* f = v.as_float();
        if (!f || std::isnan(*f)) return false;
        const double d = *f;
        out = static_cast<M>(clamp_number(type, d));
        return true;
    } else if constexpr (std::is_same_v<M, std::string>) {
        if (const std::string* s = v.as_str()) {
            out = *s;
            return true;
        }
        if (const auto* e = v.as_enum()) {
            out = enum_name(type, e->index);
            return true;
        }
        return false;
    } else if constexpr (std::is_same_v<M, schema::Vec3>) {
        if (const auto* p = v.as_vec3()) {
            out = *p;
            return true;
        }
        return false;
    } else if constexpr (std::is_same_v<M, schema::Quat>) {
        if (const auto* p = v.as_rotation()) {
            out = *p;
            return true;
        }
        return false;
    } else if constexpr (std::is_same_v<M, schema::Rgb>) {
        if (const auto* p = v.as_color()) {
            out = *p;
            return true;
        }
        return false;
    } else if constexpr (std::is_same_v<M, schema::EntityRef>) {
        if (const auto* p = v.as_entity()) {
            out = *p;
            return true;
        }
        return false;
    } else if constexpr (std::is_same_v<M, std::optional<std::uint32_t>>) {
        // An entity member held as an optional id, or an optional integer below.
        if (type.kind() == schema::TypeKind::Entity) {
            const auto* e = v.as_entity();
            if (!e) return false;
            out = e->id;
            return true;
        }
        const ValueList* items = v.as_list();
        if (!items) return false;
        out.reset();
        const FieldType* element = type.as_list() ? &type.as_list()->element() : &type;
        std::uint32_t item = 0;
        if (!items->empty() && read_into(item, *element, items->front())) out = item;
        return true;
    } else if constexpr (IsOptional<M>::value) {
        // An optional field is a list of none or one item.
        const ValueList* items = v.as_list();
        if (!items) return false;
        out.reset();
        const FieldType* element = type.as_list() ? &type.as_list()->element() : &type;
        typename IsOptional<M>::element item{};
        if (!items->empty() && read_into(item, *element, items->front())) out = std::move(item);
        return true;
    } else if constexpr (IsVector<M>::value && !std::is_same_v<M, ValueList>) {
        const ValueList* items = v.as_list();
        if (!items) return false;
        const FieldType* element = type.as_list() ? &type.as_list()->element() : &type;
        out.clear();
        out.reserve(items->size());
        for (const Value& x : *items) {
            typename IsVector<M>::element item{};
            if (read_into(item, *element, x)) {
                out.push_back(std::move(item));
            } else if (item_for_item) {
                out.push_back({});
            }
        }
        return true;
    } else if constexpr (std::is_same_v<M, ValueList>) {
        const ValueList* items = v.as_list();
        if (!items) return false;
        out = *items;
        return true;
    } else {
        static_assert(sizeof(M) == 0, "a field table member of a kind it cannot read");
    }
}

/// The declared default of a member value, in the field type's value form.
template <typename M>
Value to_value(const FieldType& type, const M& m) {
    if constexpr (std::is_same_v<M, Value>) {
        return m;
    } else if constexpr (std::is_same_v<M, bool>) {
        return Value::boolean(m);
    } else if constexpr (std::is_integral_v<M>) {
        if (type.as_enum()) return Value::enumeration(hold_integer<std::uint16_t>(m));
        return Value::integer(static_cast<std::int64_t>(hold_integer<M>(m)));
    } else if constexpr (std::is_floating_point_v<M>) {
        return Value::number(static_cast<double>(m));
    } else if constexpr (std::is_convertible_v<const M&, std::string_view>) {
        if (type.as_enum()) return Value::enumeration(enum_position(type, m));
        return Value::string(std::string(m));
    } else if constexpr (std::is_same_v<M, schema::Vec3>) {
        return Value::vec3(m);
    } else if constexpr (std::is_same_v<M, schema::Quat>) {
        return Value::rotation(m);
    } else if constexpr (std::is_same_v<M, schema::Rgb>) {
        return Value::color(m);
    } else if constexpr (std::is_same_v<M, schema::EntityRef>) {
        return Value::entity(m.id);
    } else if constexpr (std::is_same_v<M, std::optional<std::uint32_t>>) {
        if (type.kind() == schema::TypeKind::Entity) return Value::entity(m);
        const FieldType* element = type.as_list() ? &type.as_list()->element() : &type;
        ValueList items;
        if (m) items.push_back(to_value(*element, *m));
        return Value::list(std::move(items));
    } else if constexpr (IsOptional<M>::value) {
        const FieldType* element = type.as_list() ? &type.as_list()->element() : &type;
        ValueList items;
        if (m) items.push_back(to_value(*element, *m));
        return Value::list(std::move(items));
    } else if constexpr (IsVector<M>::value) {
        const FieldType* element = type.as_list() ? &type.as_list()->element() : &type;
        ValueList items;
        items.reserve(m.size());
        for (const auto& x : m) items.push_back(to_value(*element, x));
        return Value::list(std::move(items));
    } else {
        static_assert(sizeof(M) == 0, "a field table default of a kind it cannot write");
    }
}

/// The member's value for writing: numbers held to the field's range (a list's items to the
/// element's), everything else as `to_value` gives it.
template <typename M>
Value held_value(const FieldType& type, const M& m) {
    if constexpr (std::is_integral_v<M> && !std::is_same_v<M, bool>) {
        if (type.as_enum()) return to_value(type, m);
        return Value::integer(clamp_integer(type, static_cast<std::int64_t>(hold_integer<M>(m))));
    } else if constexpr (std::is_floating_point_v<M>) {
        return Value::number(clamp_number(type, static_cast<double>(m)));
    } else if constexpr (IsVector<M>::value && !std::is_same_v<M, schema::ValueList>) {
        const FieldType* element = type.as_list() ? &type.as_list()->element() : &type;
        ValueList items;
        items.reserve(m.size());
        for (const auto& x : m) items.push_back(held_value(*element, x));
        return Value::list(std::move(items));
    } else {
        return to_value(type, m);
    }
}

/// Whether a number member lies in the field's range (other members always do).
template <typename M>
bool in_range(const FieldType& type, const M& m) {
    if constexpr (std::is_integral_v<M> && !std::is_same_v<M, bool>) {
        if (type.as_enum()) return static_cast<std::size_t>(m) < type.as_enum()->variants.size();
        return clamp_integer(type, static_cast<std::int64_t>(m)) == static_cast<std::int64_t>(m);
    } else if constexpr (std::is_floating_point_v<M>) {
        return clamp_number(type, static_cast<double>(m)) == static_cast<double>(m);
    } else {
        return true;
    }
}

/// The byte offset of a member in its struct, which names the member within one table.
template <typename S, typename M>
std::size_t member_offset(M S::*member) {
    static const S probe{};
    return static_cast<std::size_t>(reinterpret_cast<const char*>(&(probe.*member)) -
                                    reinterpret_cast<const char*>(&probe));
}

}  // namespace field_table_detail

/// One row of a field table: the field's definition and how its member is read and defaulted.
template <typename S>
struct FieldRow {
    schema::FieldDef def;
    /// Reads the slot into the member; false when the slot gives nothing of its kind.
    std::function<bool(S&, const schema::Value&)> read;
    /// Sets the member to the declared default.
    std::function<void(S&)> set_default;
    /// The member's value, numbers held to the field's range.
    std::function<schema::Value(const S&)> write;
    /// The member's offset in `S` (see `FieldTable::position_of`).
    std::size_t offset = 0;
};

/// A row: `field("equip_slots", &PetsSettings::equip_slots, integer(1, 8), 3)`. The default is
/// given in the member's own form (a text for an enum member held by name, a variant index for
/// one held by index) or as a `Value`.
template <typename S, typename M, typename D>
FieldRow<S> field(std::string name, M S::*member, schema::FieldType type, D default_value) {
    M fallback;
    if constexpr (std::is_same_v<D, schema::Value>) {
        fallback = M{};
        field_table_detail::read_into(fallback, type, default_value);
    } else if constexpr (std::is_integral_v<M> && !std::is_same_v<M, bool> &&
                         std::is_convertible_v<D, std::string_view>) {
        // An enum member held by index, its default given by name.
        fallback = static_cast<M>(field_table_detail::enum_position(type, default_value));
    } else if constexpr (std::is_integral_v<M> && !std::is_same_v<M, bool> &&
                         std::is_integral_v<D> && !std::is_same_v<D, bool>) {
        // Held to what the member and a `Value` can carry, so that the declared default, the
        // struct's default and the read of the declared default are one number.
        fallback = field_table_detail::hold_integer<M>(default_value);
    } else {
        fallback = static_cast<M>(std::move(default_value));
    }
    schema::Value declared = [&] {
        if constexpr (std::is_same_v<D, schema::Value>) {
            return default_value;
        } else {
            return field_table_detail::to_value(type, fallback);
        }
    }();
    FieldRow<S> row;
    row.read = [member, type](S& s, const schema::Value& v) {
        return field_table_detail::read_into(s.*member, type, v);
    };
    row.set_default = [member, fallback](S& s) { s.*member = fallback; };
    row.write = [member, type](const S& s) {
        return field_table_detail::held_value(type, s.*member);
    };
    row.offset = field_table_detail::member_offset(member);
    row.def = schema::FieldDef{std::move(type), std::move(name), std::move(declared)};
    return row;
}

/// A row whose default is the member's initialiser in `S{}`, the form records use:
/// `field("level", &PetRecord::level, integer(0, 1000))`. The initialiser must lie in range.
template <typename S, typename M>
FieldRow<S> field(std::string name, M S::*member, schema::FieldType type) {
    const S made{};
    TOVLEN_ASSERT(field_table_detail::in_range(type, made.*member),
                  "a record member's initialiser lies outside its field's range");
    return field(std::move(name), member, std::move(type), M(made.*member));
}

/// A list row read item for item: an item of another kind reads as the element's zero instead
/// of being left out, for lists that hold one item per entry side by side (a collection's ids,
/// kinds and levels). `parallel_field("ids", &PetCollectionRecord::ids, ids_type)`.
template <typename S, typename M>
FieldRow<S> parallel_field(std::string name, M S::*member, schema::FieldType type) {
    static_assert(field_table_detail::IsVector<M>::value, "a parallel field is a list");
    FieldRow<S> row = field(std::move(name), member, type);
    row.read = [member, type](S& s, const schema::Value& v) {
        return field_table_detail::read_into(s.*member, type, v, true);
    };
    return row;
}

/// The table of one struct's fields, in declaration order.
template <typename S>
class FieldTable {
  public:
    explicit FieldTable(std::vector<FieldRow<S>> rows) : rows_(std::move(rows)) {}

    /// The field definitions a declaration lists (settings or a table's columns).
    std::vector<schema::FieldDef> fields() const {
        std::vector<schema::FieldDef> defs;
        defs.reserve(rows_.size());
        for (const FieldRow<S>& row : rows_) defs.push_back(row.def);
        return defs;
    }

    /// The struct with every member at its declared default.
    S defaults() const {
        S s{};
        for (const FieldRow<S>& row : rows_) row.set_default(s);
        return s;
    }

    /// The struct read from a value list, one value per field in order (see the file comment).
    S read(std::span<const schema::Value> values) const {
        S s{};
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (i >= values.size() || !rows_[i].read(s, values[i])) rows_[i].set_default(s);
        }
        return s;
    }

    /// Every row read from a table's rows.
    std::vector<S> read_rows(std::span<const schema::ValueList> rows) const {
        std::vector<S> out;
        out.reserve(rows.size());
        for (const schema::ValueList& row : rows) out.push_back(read(row));
        return out;
    }

    /// The record's values, one per field in order, numbers held to their ranges: what a
    /// component, a row or a payload of the record holds.
    schema::ValueList values(const S& s) const {
        schema::ValueList out;
        write_values(s, out);
        return out;
    }

    /// The same written into `out` (emptied first), which keeps its room: a list reused for
    /// each write allocates nothing once it has held the record.
    void write_values(const S& s, schema::ValueList& out) const {
        out.clear();
        out.reserve(rows_.size());
        for (const FieldRow<S>& row : rows_) out.push_back(row.write(s));
    }

    /// The position of the field that holds the member; none when no row names it.
    template <typename M>
    std::optional<std::size_t> position_of(M S::*member) const {
        const std::size_t offset = field_table_detail::member_offset(member);
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i].offset == offset) return i;
        }
        return std::nullopt;
    }

    /// The row at a position (below `size()`).
    const FieldRow<S>& row(std::size_t at) const { return rows_[at]; }

    /// The position of a field by name; none when the table has no such field.
    std::optional<std::size_t> position(std::string_view name) const {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i].def.name == name) return i;
        }
        return std::nullopt;
    }

    std::size_t size() const { return rows_.size(); }

  private:
    std::vector<FieldRow<S>> rows_;
};

/// A table from its rows: `field_table<PetsSettings>(field(...), field(...))`.
template <typename S, typename... Rows>
FieldTable<S> field_table(Rows&&... rows) {
    std::vector<FieldRow<S>> list;
    list.reserve(sizeof...(rows));
    (list.push_back(std::forward<Rows>(rows)), ...);
    return FieldTable<S>(std::move(list));
}

/// The table of a record struct, which names it as `static const FieldTable<R>& table()`.
template <typename R>
const FieldTable<R>& table_of() {
    return R::table();
}

/// The record read from its values, one per field in order (see the file comment).
template <typename R>
R read_record(std::span<const schema::Value> values) {
    return table_of<R>().read(values);
}

/// The record's values, numbers held to their ranges.
template <typename R>
schema::ValueList record_values(const R& record) {
    return table_of<R>().values(record);
}

/// The same written into a list that keeps its room (see `FieldTable::write_values`).
template <typename R>
void write_record_values(const R& record, schema::ValueList& out) {
    table_of<R>().write_values(record, out);
}

namespace field_table_detail {

/// What `field_of` gives for a member of type `M`: a view for texts and lists, else the value.
template <typename M>
struct FieldView {
    using type = M;
};
template <>
struct FieldView<std::string> {
    using type = std::string_view;
};
template <typename T>
struct FieldView<std::vector<T>> {
    using type = std::span<const Value>;
};

/// The text a slot holds for a text member: its string, or an enum index's variant name; null
/// when the slot gives neither.
const std::string* text_in(const FieldType& type, const Value& v);

}  // namespace field_table_detail

/// One field of a record read where its values are held, without reading the rest or copying:
/// `field_of(values, &PetRecord::target)`. A text comes back as a view into the values (or into
/// the table for its default) and a list as the span of its items; both are valid as the values
/// are. A missing value or one of another kind gives the default, numbers are held to range.
/// The member must be one the record's table names.
template <typename R, typename M>
typename field_table_detail::FieldView<M>::type field_of(std::span<const schema::Value> values,
                                                         M R::*member) {
    using namespace field_table_detail;
    const FieldTable<R>& table = table_of<R>();
    const std::optional<std::size_t> at = table.position_of(member);
    TOVLEN_ASSERT(at.has_value(), "field_of names a member that its record's table leaves out");
    if (!at) return {};
    const schema::FieldDef& def = table.row(*at).def;
    const Value* held = *at < values.size() ? &values[*at] : nullptr;
    if constexpr (std::is_same_v<M, std::string>) {
        if (const std::string* text = held ? text_in(def.type, *held) : nullptr) return *text;
        const std::string* fallback = text_in(def.type, def.default_value);
        return fallback ? std::string_view(*fallback) : std::string_view();
    } else if constexpr (IsVector<M>::value) {
        if (const ValueList* items = held ? held->as_list() : nullptr) return *items;
        const ValueList* fallback = def.default_value.as_list();
        return fallback ? std::span<const Value>(*fallback) : std::span<const Value>();
    } else {
        M out{};
        if (held && read_into(out, def.type, *held)) return out;
        out = M{};
        read_into(out, def.type, def.default_value);
        return out;
    }
}

/// The value held for one field of a record as it stands, or null when the values stop before
/// it: for reads that tell a missing or odd value from the default (`field_of` gives the
/// default for both). The member must be one the record's table names.
template <typename R, typename M>
const schema::Value* held_field(std::span<const schema::Value> values, M R::*member) {
    const std::optional<std::size_t> at = table_of<R>().position_of(member);
    TOVLEN_ASSERT(at.has_value(), "held_field names a member that its record's table leaves out");
    return at && *at < values.size() ? &values[*at] : nullptr;
}

}  // namespace morva::blocks
