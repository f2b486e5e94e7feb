/*
 * Turns one edit into JSON text and back. Writing picks the `write_fields` overload for the op's
 * type, which appends the members after the tag. Reading parses the text, finds `op` first
 * wherever it stands, then checks the other members against the kind's row in `kind_fields` and
 * puts each value in the slot of its field's position; `build` takes the slots by that same
 * position. The field tables, `build` and the enum's order therefore have to change together.
 * Errors about `op` and the JSON carry a position, errors about fields only their message.
 */
#include "dravo/dravo-studio/doc/op_json.h"

#include <span>
#include <vector>

#include "dravo/dravo-studio/doc/data_json.h"
#include "lib/json/reader.h"
#include "lib/json/record_errors.h"
#include "lib/json/writer.h"

namespace dravo::studio {
namespace {

// ---- Writing ----

void member(std::string& out, std::string_view name) {
    // Starts with a comma, so something must already stand in the object; `write_op` puts `op`
    // there first. The name goes out unescaped, which suits the fixed names passed here.
    out += ",\"";
    out += name;
    out += "\":";
}

void text_member(std::string& out, std::string_view name, std::string_view text) {
    member(out, name);
    json::write_string(out, text);
}

void at_member(std::string& out, const std::optional<Index>& at) {
    if (!at) return;
    member(out, "at");
    json::write_uint(out, *at);
}

void write_fields(std::string& out, const op::AddEntity& o) {
    member(out, "entity");
    write_entity_dto(out, o.entity);
    at_member(out, o.at);
}
void write_fields(std::string& out, const op::RemoveEntity& o) { text_member(out, "id", o.id); }
void write_fields(std::string& out, const op::SetField& o) {
    text_member(out, "id", o.id);
    text_member(out, "component", o.component);
    text_member(out, "field", o.field);
    // None and a null value differ here: none writes no member, while a held null writes
    // `"value":null`, which reads back as a held null.
    if (o.value) {
        member(out, "value");
        write_data(out, *o.value);
    }
}
void write_fields(std::string& out, const op::AddComponent& o) {
    text_member(out, "id", o.id);
    text_member(out, "component", o.component);
    member(out, "values");
    write_data(out, o.values);
    at_member(out, o.at);
}
void write_fields(std::string& out, const op::RemoveComponent& o) {
    text_member(out, "id", o.id);
    text_member(out, "component", o.component);
}
void write_fields(std::string& out, const op::Rename& o) {
    text_member(out, "id", o.id);
    text_member(out, "new_id", o.new_id);
}
void write_fields(std::string& out, const op::SetFolder& o) {
    text_member(out, "id", o.id);
    if (o.folder) {
        text_member(out, "folder", *o.folder);
    } else {
        member(out, "folder");
        out += "null";
    }
}
void write_fields(std::string& out, const op::SetBlockSetting& o) {
    text_member(out, "block", o.block);
    text_member(out, "setting", o.setting);
    if (o.value) {
        member(out, "value");
        write_data(out, *o.value);
    }
}
void write_fields(std::string& out, const op::PinBlock& o) {
    member(out, "pin");
    write_pin_dto(out, o.pin);
    at_member(out, o.at);
}
void write_fields(std::string& out, const op::UnpinBlock& o) { text_member(out, "block", o.block); }
void write_fields(std::string& out, const op::SetScript& o) {
    text_member(out, "path", o.path);
    // An empty source is still written, as `"source":""`, and so stays apart from none, which
    // deletes the script.
    if (o.source) text_member(out, "source", *o.source);
}
void write_fields(std::string& out, const op::SetManifest& o) {
    text_member(out, "field", o.field);
    member(out, "value");
    write_data(out, o.value);
}
void write_fields(std::string& out, const op::SetTables& o) {
    member(out, "tables");
    out += '{';
    bool first = true;
    for (const auto& [name, rows] : o.tables) {
        if (!first) out += ',';
        first = false;
        json::write_string(out, name);
        out += ':';
        // A null entry asks for the table's removal, so it must stay distinct from an empty table,
        // written as `[]`.
        if (!rows) {
            out += "null";
            continue;
        }
        out += '[';
        for (std::size_t i = 0; i < rows->size(); ++i) {
            if (i > 0) out += ',';
            write_data(out, (*rows)[i]);
        }
        out += ']';
    }
    out += '}';
}
void write_fields(std::string& out, const op::SetMap& o) {
    text_member(out, "id", o.id);
    if (o.map) {
        member(out, "map");
        write_data(out, *o.map);
    }
}

// ---- Reading ----

// What a field of a kind takes.
enum class FieldKind : std::uint8_t {
    Text,         // a string; required
    OptText,      // a string, or null or absent: none
    Data,         // any value, null the null value; required
    OptData,      // absent: none; any value, null the null value
    OptNullNone,  // absent or null: none; any other value
    At,           // an unsigned integer, or null or absent: none
    Entity,       // an EntityDto; required
    Pin,          // a PinDto; required
    Tables,       // an object of row arrays or nulls; required
};

struct FieldSpec {
    std::string_view name;
    FieldKind kind;
};

using F = FieldKind;
// The order within each table is the slot order `build` indexes, and also the order of the names
// given to `unknown_field` and of the search for missing fields.
constexpr FieldSpec add_entity_fields[] = {{"entity", F::Entity}, {"at", F::At}};
constexpr FieldSpec remove_entity_fields[] = {{"id", F::Text}};
constexpr FieldSpec set_field_fields[] = {
    {"id", F::Text}, {"component", F::Text}, {"field", F::Text}, {"value", F::OptData}};
constexpr FieldSpec add_component_fields[] = {
    {"id", F::Text}, {"component", F::Text}, {"values", F::Data}, {"at", F::At}};
constexpr FieldSpec remove_component_fields[] = {{"id", F::Text}, {"component", F::Text}};
constexpr FieldSpec rename_fields[] = {{"id", F::Text}, {"new_id", F::Text}};
constexpr FieldSpec set_folder_fields[] = {{"id", F::Text}, {"folder", F::OptText}};
constexpr FieldSpec set_block_setting_fields[] = {
    {"block", F::Text}, {"setting", F::Text}, {"value", F::OptData}};
constexpr FieldSpec pin_block_fields[] = {{"pin", F::Pin}, {"at", F::At}};
constexpr FieldSpec unpin_block_fields[] = {{"block", F::Text}};
constexpr FieldSpec set_script_fields[] = {{"path", F::Text}, {"source", F::OptText}};
constexpr FieldSpec set_manifest_fields[] = {{"field", F::Text}, {"value", F::Data}};
constexpr FieldSpec set_tables_fields[] = {{"tables", F::Tables}};
constexpr FieldSpec set_map_fields[] = {{"id", F::Text}, {"map", F::OptNullNone}};

// Indexed by the kind's number, so the rows follow the enum. The array's size is fixed, but a
// forgotten last row would compile as an empty span, and that kind would then refuse each member
// as unknown.
constexpr std::array<std::span<const FieldSpec>, op_kind_count> kind_fields = {
    add_entity_fields,       remove_entity_fields, set_field_fields,  add_component_fields,
    remove_component_fields, rename_fields,        set_folder_fields, set_block_setting_fields,
    pin_block_fields,        unpin_block_fields,   set_script_fields, set_manifest_fields,
    set_tables_fields,       set_map_fields,
};

using Tables = std::map<std::string, std::optional<DataList>>;

// One field's value once read; none while it was not given.
using Slot =
    std::variant<std::monostate, std::string, std::optional<std::string>, DataValue,
                 std::optional<DataValue>, std::optional<Index>, StudioEntity, BlockPin, Tables>;

// Gives a slot holding exactly the alternative `build` later asks for; the explicit
// `std::optional` around a value picks the optional alternative even when the value is there.
std::expected<Slot, std::string> read_field(FieldKind kind, const json::Value& value) {
    switch (kind) {
        case F::Text:
            if (!value.as_string())
                return std::unexpected(json::invalid_type(value, json::wanted::string));
            return Slot(*value.as_string());
        case F::OptText:
            if (value.is_null()) return Slot(std::optional<std::string>());
            if (!value.as_string())
                return std::unexpected(json::invalid_type(value, json::wanted::string));
            return Slot(std::optional<std::string>(*value.as_string()));
        case F::Data:
            return Slot(json_to_data(value));
        // Reached only when the member is present, so null becomes a held null value:
        // `"value":null` sets null, while leaving `value` out gives none.
        case F::OptData:
            return Slot(std::optional<DataValue>(json_to_data(value)));
        case F::OptNullNone:
            if (value.is_null()) return Slot(std::optional<DataValue>());
            return Slot(std::optional<DataValue>(json_to_data(value)));
        case F::At:
            if (value.is_null()) return Slot(std::optional<Index>());
            // An integer held as signed gets the out-of-range text, not the wrong-type one, so
            // this test has to come before the unsigned one, whose failure covers all the rest.
            if (value.as_int())
                return std::unexpected(json::invalid_value(value, json::wanted::usize));
            if (!value.as_uint())
                return std::unexpected(json::invalid_type(value, json::wanted::usize));
            return Slot(std::optional<Index>(*value.as_uint()));
        case F::Entity: {
            auto entity = entity_from_dto(value);
            // Only the message is passed on; the place the record reader stopped at is dropped, as
            // field errors carry none.
            if (!entity) return std::unexpected(std::move(entity.error().message));
            return Slot(std::move(*entity));
        }
        case F::Pin: {
            auto pin = pin_from_dto(value);
            if (!pin) return std::unexpected(std::move(pin.error().message));
            return Slot(std::move(*pin));
        }
        case F::Tables: {
            const json::Object* members = value.as_object();
            if (members == nullptr)
                return std::unexpected(json::invalid_type(value, json::wanted::map));
            Tables tables;
            for (const json::Member& table : *members) {
                if (table.value.is_null()) {
                    // The name stays in the map with no rows, which differs from a table not
                    // mentioned at all. A name given twice keeps its last value, whereas a
                    // repeated field of the op itself is refused.
                    tables.insert_or_assign(table.key, std::nullopt);
                    continue;
                }
                const json::Array* rows = table.value.as_array();
                if (rows == nullptr) {
                    return std::unexpected(json::invalid_type(table.value, json::wanted::sequence));
                }
                DataList list;
                list.reserve(rows->size());
                for (const json::Value& row : *rows) list.push_back(json_to_data(row));
                tables.insert_or_assign(table.key, std::move(list));
            }
            return Slot(std::move(tables));
        }
    }
    return Slot();
}

// The kinds left out here are the ones whose slot may stay empty; their accessors turn an
// untouched slot into none. A required kind missing from this list would let `std::get` throw in
// `build`.
bool required(FieldKind kind) {
    return kind == F::Text || kind == F::Data || kind == F::Entity || kind == F::Pin ||
           kind == F::Tables;
}

// Slot accessors for the op builders; a slot that was never given holds its "none".
std::string text(Slot& slot) { return std::move(std::get<std::string>(slot)); }
std::optional<std::string> opt_text(Slot& slot) {
    // An untouched slot still holds `std::monostate`, so `get_if` gives null and the result is
    // none, the same as for a field given as null.
    if (auto* given = std::get_if<std::optional<std::string>>(&slot)) return std::move(*given);
    return std::nullopt;
}
DataValue data(Slot& slot) { return std::move(std::get<DataValue>(slot)); }
std::optional<DataValue> opt_data(Slot& slot) {
    if (auto* given = std::get_if<std::optional<DataValue>>(&slot)) return std::move(*given);
    return std::nullopt;
}
std::optional<Index> at(Slot& slot) {
    if (auto* given = std::get_if<std::optional<Index>>(&slot)) return *given;
    return std::nullopt;
}

// The slot numbers are positions in the kind's field table: for SetField, `s[3]` is `value`
// because `set_field_fields` lists it fourth. Swapping two text fields in a table would still
// compile and quietly exchange their values here.
StudioOp build(OpKind kind, std::vector<Slot>& s) {
    switch (kind) {
        case OpKind::AddEntity:
            return op::AddEntity{std::move(std::get<StudioEntity>(s[0])), at(s[1])};
        case OpKind::RemoveEntity:
            return op::RemoveEntity{text(s[0])};
        case OpKind::SetField:
            return op::SetField{text(s[0]), text(s[1]), text(s[2]), opt_data(s[3])};
        case OpKind::AddComponent:
            return op::AddComponent{text(s[0]), text(s[1]), data(s[2]), at(s[3])};
        case OpKind::RemoveComponent:
            return op::RemoveComponent{text(s[0]), text(s[1])};
        case OpKind::Rename:
            return op::Rename{text(s[0]), text(s[1])};
        case OpKind::SetFolder:
            return op::SetFolder{text(s[0]), opt_text(s[1])};
        case OpKind::SetBlockSetting:
            return op::SetBlockSetting{text(s[0]), text(s[1]), opt_data(s[2])};
        case OpKind::PinBlock:
            return op::PinBlock{std::move(std::get<BlockPin>(s[0])), at(s[1])};
        case OpKind::UnpinBlock:
            return op::UnpinBlock{text(s[0])};
        case OpKind::SetScript:
            return op::SetScript{text(s[0]), opt_text(s[1])};
        case OpKind::SetManifest:
            return op::SetManifest{text(s[0]), data(s[1])};
        case OpKind::SetTables:
            return op::SetTables{std::move(std::get<Tables>(s[0]))};
        case OpKind::SetMap:
            return op::SetMap{text(s[0]), opt_data(s[1])};
    }
    return op::RemoveEntity{};
}

// Handles members in text order and stops at the first problem; missing fields are looked for only
// after that, so an unknown member is reported before a missing one.
std::expected<StudioOp, std::string> read_fields(OpKind kind,
                                                 const std::vector<const json::Member*>& members) {
    const std::span<const FieldSpec> fields = kind_fields[static_cast<std::size_t>(kind)];
    std::vector<std::string_view> names;
    for (const FieldSpec& field : fields) names.push_back(field.name);
    std::vector<Slot> slots(fields.size());
    // Presence is tracked apart from the slots, so a field given as null counts as given and a
    // second one is refused.
    std::vector<bool> seen(fields.size(), false);
    for (const json::Member* member : members) {
        std::size_t index = fields.size();
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i].name == member->key) index = i;
        }
        if (index == fields.size()) return std::unexpected(json::unknown_field(member->key, names));
        if (seen[index]) return std::unexpected(json::duplicate_field(member->key));
        seen[index] = true;
        auto slot = read_field(fields[index].kind, member->value);
        if (!slot) return std::unexpected(std::move(slot.error()));
        slots[index] = std::move(*slot);
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // With `{"op":"rename","id":"a"}` the first field is seen, `new_id` is not, and the error
        // names `new_id`.
        if (!seen[i] && required(fields[i].kind)) {
            return std::unexpected(json::missing_field(fields[i].name));
        }
    }
    return build(kind, slots);
}

}  // namespace

void write_op(std::string& out, const StudioOp& op) {
    out += "{\"op\":\"";
    out += op_tag(op_kind(op));
    out += '"';
    // The overload is chosen by the alternative's static type, so a new kind without its own
    // `write_fields` fails to compile.
    std::visit([&](const auto& kind) { write_fields(out, kind); }, op);
    out += '}';
}

std::string op_to_json(const StudioOp& op) {
    std::string out;
    write_op(out, op);
    return out;
}

std::expected<StudioOp, std::string> op_from_json(std::string_view text) {
    auto value = json::parse(text);
    if (!value) return std::unexpected(value.error().to_string());
    const json::Object* members = value->as_object();
    if (members == nullptr) {
        return std::unexpected(json::positioned(
            json::invalid_type(*value, json::wanted_tagged_enum("OpDto")), value->end));
    }
    std::optional<OpKind> kind;
    // Points into the members of `value`, which has to stay alive and unchanged until
    // `read_fields` returns.
    std::vector<const json::Member*> kept;
    kept.reserve(members->size());
    // The whole object is scanned for `op` before any field is read, because the tag decides which
    // fields are allowed. A bad tag is thus reported ahead of a bad field that stands before it.
    for (const json::Member& member : *members) {
        if (member.key != "op") {
            kept.push_back(&member);
            continue;
        }
        // An `op` that is not a known tag returns at once, so a set `kind` also means that `op`
        // was already met.
        if (kind)
            return std::unexpected(json::positioned(json::duplicate_field("op"), member.key_end));
        const json::Value& tag = member.value;
        if (!tag.as_string()) {
            return std::unexpected(json::positioned(
                json::invalid_type(tag, json::wanted::variant_identifier), tag.end));
        }
        for (std::size_t i = 0; i < op_kind_count; ++i) {
            // The tag's place is the kind's number: "set_field" stands at index 2, which is
            // `OpKind::SetField`.
            if (op_tags[i] == *tag.as_string()) kind = static_cast<OpKind>(i);
        }
        if (!kind) {
            return std::unexpected(
                json::positioned(json::unknown_variant(*tag.as_string(), op_tags), tag.end));
        }
    }
    if (!kind) return std::unexpected(json::positioned(json::missing_field("op"), value->end));
    return read_fields(*kind, kept);
}

}  // namespace dravo::studio
