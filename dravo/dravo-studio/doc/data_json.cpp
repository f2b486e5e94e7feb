/*
 * Converts scene data, entities and block pins to JSON text and back. Writers append to a string
 * the caller owns; readers take a parsed JSON value and return either the record or the first
 * error with its position. Both directions pass maps and components through sorted_last(), so
 * equal content gives the same text whatever order it was entered in. The two record readers share
 * SeenFields, which refuses a repeated field and lets unknown ones pass.
 */
#include "dravo/dravo-studio/doc/data_json.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "lib/json/record_errors.h"
#include "lib/json/writer.h"

namespace dravo::studio {
namespace {

// The entries in byte order of their keys, each key once with its last value.
template <class Entry, class KeyOf>
std::vector<const Entry*> sorted_last(const std::vector<Entry>& entries, KeyOf key_of) {
    // Works on pointers, so no entry is copied, but the result is valid only while the given list
    // lives unchanged. The sort has to be stable: equal keys then keep their input order and the
    // end of a run is the latest value. For b:1, a:2, b:3 the result is a:2, b:3.
    std::vector<const Entry*> out;
    out.reserve(entries.size());
    for (const Entry& entry : entries) out.push_back(&entry);
    std::stable_sort(out.begin(), out.end(),
                     [&](const Entry* a, const Entry* b) { return key_of(*a) < key_of(*b); });
    // Of each run of equal keys the last one stays.
    std::vector<const Entry*> kept;
    kept.reserve(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (i + 1 < out.size() && key_of(*out[i + 1]) == key_of(*out[i])) continue;
        kept.push_back(out[i]);
    }
    return kept;
}

std::unexpected<json::Error> fail(std::string message, json::Position at) {
    return std::unexpected(json::Error{std::move(message), at});
}

// Tracks which of a record's fields were seen, refusing a second one.
template <std::size_t N>
struct SeenFields {
    // The order of the names sets the index that take() returns, and the readers branch on that
    // number. Reordering the names means changing those branches too.
    std::array<std::string_view, N> names;
    std::array<bool, N> seen{};

    // The field's index, none for another name; a repeat fails.
    std::expected<std::optional<std::size_t>, json::Error> take(const json::Member& member) {
        for (std::size_t i = 0; i < N; ++i) {
            if (member.key != names[i]) continue;
            if (seen[i]) return fail(json::duplicate_field(member.key), member.key_end);
            seen[i] = true;
            return i;
        }
        // An empty optional is no failure: the readers skip the member, so records with extra
        // fields still load.
        return std::optional<std::size_t>();
    }
};

// The text of a string member, or the invalid-type failure at its end.
std::expected<std::string, json::Error> text_of(const json::Value& field) {
    if (!field.as_string()) return fail(json::invalid_type(field, json::wanted::string), field.end);
    return *field.as_string();
}

}  // namespace

// Calls itself for list items and map values, so nested data is written depth first, with no white
// space. The pointers from the as_ calls are read without a check because the switch has already
// settled the kind.
void write_data(std::string& out, const DataValue& value) {
    switch (value.kind()) {
        case package::DataKind::Null:
            out += "null";
            return;
        case package::DataKind::Bool:
            out += *value.as_bool() ? "true" : "false";
            return;
        case package::DataKind::Number:
            json::write_float(out, *value.as_number());
            return;
        case package::DataKind::String:
            json::write_string(out, *value.as_string());
            return;
        case package::DataKind::List: {
            out += '[';
            bool first = true;
            for (const DataValue& item : *value.as_list()) {
                if (!first) out += ',';
                first = false;
                write_data(out, item);
            }
            out += ']';
            return;
        }
        case package::DataKind::Map: {
            out += '{';
            bool first = true;
            for (const package::DataEntry* entry : sorted_last(
                     *value.as_map(),
                     [](const package::DataEntry& e) -> const std::string& { return e.key; })) {
                if (!first) out += ',';
                first = false;
                json::write_string(out, entry->key);
                out += ':';
                write_data(out, entry->value);
            }
            out += '}';
            return;
        }
    }
}

std::string data_to_json(const DataValue& value) {
    std::string out;
    write_data(out, value);
    return out;
}

DataValue json_to_data(const json::Value& value) {
    switch (value.kind()) {
        case json::Kind::Null:
            return DataValue();
        case json::Kind::Bool:
            return DataValue(*value.as_bool());
        case json::Kind::Int:
        case json::Kind::Uint:
        case json::Kind::Float: {
            // The three JSON number kinds end up as one double. Whole numbers beyond 2^53 may lose
            // their last digits: 9007199254740993 has no double of its own.
            double number = 0;
            value.number(number);
            return DataValue(number);
        }
        case json::Kind::String:
            return DataValue(*value.as_string());
        case json::Kind::Array: {
            DataList items;
            items.reserve(value.as_array()->size());
            for (const json::Value& item : *value.as_array()) items.push_back(json_to_data(item));
            return DataValue(std::move(items));
        }
        case json::Kind::Object: {
            // Entries are stored sorted and without repeats, so a repeated key inside free data is
            // settled by the last value, not refused as it is for the fields of a record.
            DataMap entries;
            for (const json::Member* member :
                 sorted_last(*value.as_object(),
                             [](const json::Member& m) -> const std::string& { return m.key; })) {
                entries.push_back(package::DataEntry{member->key, json_to_data(member->value)});
            }
            return DataValue(std::move(entries));
        }
    }
    // Reached only for a kind that no case names; it then counts as null.
    return DataValue();
}

void write_entity_dto(std::string& out, const StudioEntity& entity) {
    out += "{\"id\":";
    json::write_string(out, entity.id);
    // An entity without a folder gets no folder field at all, and entity_from_dto() reads its
    // absence as no folder. The components object is written even when it is empty.
    if (entity.folder) {
        out += ",\"folder\":";
        json::write_string(out, *entity.folder);
    }
    out += ",\"components\":{";
    bool first = true;
    for (const package::SceneComponent* component : sorted_last(
             entity.components,
             [](const package::SceneComponent& c) -> const std::string& { return c.name; })) {
        if (!first) out += ',';
        first = false;
        json::write_string(out, component->name);
        out += ':';
        write_data(out, component->value);
    }
    out += "}}";
}

void write_pin_dto(std::string& out, const BlockPin& pin) {
    out += "{\"name\":";
    json::write_string(out, pin.name);
    out += ",\"version\":";
    json::write_uint(out, pin.version);
    out += ",\"settings\":";
    write_data(out, pin.settings);
    out += '}';
}

// Members are handled in the order they stand in the text, so the first bad one decides the error.
// A missing id is noticed only after the loop, which means that a wrong type or a repeated field
// elsewhere is reported first. Folder and components may be absent.
std::expected<StudioEntity, json::Error> entity_from_dto(const json::Value& value) {
    const json::Object* members = value.as_object();
    if (members == nullptr) {
        return fail(json::invalid_type(value, json::wanted_struct("EntityDto")), value.end);
    }
    SeenFields<3> fields{{"id", "folder", "components"}};
    StudioEntity entity;
    for (const json::Member& member : *members) {
        auto index = fields.take(member);
        if (!index) return std::unexpected(std::move(index.error()));
        if (!*index) continue;
        const json::Value& field = member.value;
        // A null folder matches neither branch and leaves the folder unset, though it still counts
        // as seen, so a second folder fails. A null id does enter here and is refused by
        // text_of().
        if (**index == 0 || (**index == 1 && !field.is_null())) {
            auto text = text_of(field);
            if (!text) return std::unexpected(std::move(text.error()));
            if (**index == 0) {
                entity.id = std::move(*text);
            } else {
                entity.folder = std::move(*text);
            }
        } else if (**index == 2) {
            const json::Object* components = field.as_object();
            if (components == nullptr) {
                return fail(json::invalid_type(field, json::wanted::map), field.end);
            }
            // A component name that comes twice is no error: the last value wins, and the
            // components end up in byte order of their names.
            for (const json::Member* component :
                 sorted_last(*components,
                             [](const json::Member& m) -> const std::string& { return m.key; })) {
                entity.components.push_back(
                    package::SceneComponent{component->key, json_to_data(component->value)});
            }
        }
    }
    if (!fields.seen[0]) return fail(json::missing_field("id"), value.end);
    return entity;
}

std::expected<BlockPin, json::Error> pin_from_dto(const json::Value& value) {
    const json::Object* members = value.as_object();
    if (members == nullptr) {
        return fail(json::invalid_type(value, json::wanted_struct("PinDto")), value.end);
    }
    SeenFields<3> fields{{"name", "version", "settings"}};
    BlockPin pin;
    // Set before the loop so that a pin without settings has an empty map, not null. A settings
    // field that is null gives the same.
    pin.settings = DataValue(DataMap{});
    for (const json::Member& member : *members) {
        auto index = fields.take(member);
        if (!index) return std::unexpected(std::move(index.error()));
        if (!*index) continue;
        const json::Value& field = member.value;
        if (**index == 0) {
            auto text = text_of(field);
            if (!text) return std::unexpected(std::move(text.error()));
            pin.name = std::move(*text);
        } else if (**index == 1) {
            // A number held as Int has the right type but not an allowed value, so it gets the
            // invalid-value message. What is neither Int nor Uint, such as 1.5 or a string, is
            // reported as a wrong type instead.
            if (field.as_int())
                return fail(json::invalid_value(field, json::wanted::u16), field.end);
            const auto* number = field.as_uint();
            if (number == nullptr)
                return fail(json::invalid_type(field, json::wanted::u16), field.end);
            // Has to come before the cast, which would wrap 65536 to 0. 65535 is the largest
            // version accepted.
            if (*number > 65535)
                return fail(json::invalid_value(field, json::wanted::u16), field.end);
            pin.version = static_cast<std::uint16_t>(*number);
        } else {
            // Takes a value of whatever JSON kind, not just an object.
            pin.settings = field.is_null() ? DataValue(DataMap{}) : json_to_data(field);
        }
    }
    // With both fields missing, the name is the one reported.
    if (!fields.seen[0]) return fail(json::missing_field("name"), value.end);
    if (!fields.seen[1]) return fail(json::missing_field("version"), value.end);
    return pin;
}

}  // namespace dravo::studio
