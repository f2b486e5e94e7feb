/*
 * Turns player and world saves into compact JSON and back. Both encoders go through write_keys and
 * write_components down to the recursive write_value, and a value refused there costs its own
 * entry and adds an error line. Both parsers start in parse_save_json, which checks the version,
 * then go through expect_save_object and decode_save_components down to read_value, where the
 * first bad value refuses the whole document. write_value and read_value are two halves of one
 * format, so a member name or limit changed in one must change in the other. No state is kept
 * between calls.
 */
#include "morva/morva-blocks/host/save_format.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "lib/base/float_narrow.h"
#include "lib/base/text.h"
#include "lib/json/document.h"

namespace morva::saves {

namespace {

using Json = nlohmann::json;
using morva::schema::ValueList;

// ---- writing ----

std::expected<Json, std::string> write_value(const Value& value, int depth);

// Builds the array for vectors, rotations and colors; one bad part refuses them all.
std::expected<Json, std::string> floats(std::initializer_list<float> parts) {
    Json out = Json::array();
    for (float part : parts) {
        if (!std::isfinite(part)) return std::unexpected("not a finite number");
        // Widening a float to double is exact, so narrowing it on reading gives the same float
        // back: 0.1f is written as 0.10000000149011612.
        out.push_back(static_cast<double>(part));
    }
    return out;
}

// Wraps a payload as the one-member object that names its variant. It takes an expected so that an
// error from floats passes straight through and the switch in write_value needs no check of its
// own.
std::expected<Json, std::string> one(const char* name, std::expected<Json, std::string> inner) {
    if (!inner) return inner;
    Json out = Json::object();
    out[name] = std::move(*inner);
    return out;
}

std::expected<Json, std::string> write_value(const Value& value, int depth) {
    using morva::schema::ValueTag;
    switch (value.tag()) {
        case ValueTag::Bool:
            return one("b", Json(*value.as_bool()));
        case ValueTag::Int:
            return one("i", Json(*value.as_int()));
        case ValueTag::Float: {
            const double number = *value.as_float();
            // JSON has no NaN or infinity. The library would dump either as null, which read_value
            // refuses under "f".
            if (!std::isfinite(number)) return std::unexpected("not a finite number");
            return one("f", Json(number));
        }
        case ValueTag::Vec3: {
            const auto& v = *value.as_vec3();
            return one("v3", floats({v.x, v.y, v.z}));
        }
        case ValueTag::Rotation: {
            const auto& q = *value.as_rotation();
            return one("q", floats({q.x, q.y, q.z, q.w}));
        }
        case ValueTag::Color: {
            const auto& c = *value.as_color();
            return one("c", floats({c.r, c.g, c.b}));
        }
        case ValueTag::Str:
            // dump() throws on a string that is not UTF-8, so the check has to come before the
            // text enters the document.
            if (!base::is_valid_utf8(*value.as_str())) return std::unexpected("not UTF-8 text");
            return one("s", Json(*value.as_str()));
        case ValueTag::Enum:
            return one("e", Json(static_cast<std::uint64_t>(value.as_enum()->index)));
        case ValueTag::Entity: {
            const auto& id = value.as_entity()->id;
            // An entity value without an id is written as null, which keeps it apart from id 0.
            return one("ent", id ? Json(static_cast<std::uint64_t>(*id)) : Json(nullptr));
        }
        case ValueTag::List: {
            // The outermost list is at depth 0, so lists may stand at depths 0 to 7 and one at
            // depth 8 is refused, even when empty. A plain value at depth 8 is still written.
            // read_value applies the same test.
            if (depth >= save_list_depth) {
                return std::unexpected(fmt::format("lists nested deeper than {}", save_list_depth));
            }
            Json items = Json::array();
            for (const Value& item : *value.as_list()) {
                auto written = write_value(item, depth + 1);
                // One item that cannot be written refuses the whole list; dropping it alone would
                // shift the positions of the items after it.
                if (!written) return written;
                items.push_back(std::move(*written));
            }
            return one("l", std::move(items));
        }
    }
    return std::unexpected("an unknown value");
}

/// A key map; values that cannot be written are left out with an error line each.
Json write_keys(const SavedKeys& keys, std::string_view owner, std::string_view context,
                std::vector<std::string>& errors) {
    // A JSON object keeps its members sorted by name, so the order of `keys` does not reach the
    // document. If a name comes twice, the later writable value replaces the earlier one.
    Json out = Json::object();
    for (const auto& [key, value] : keys) {
        // The name is checked as well as the value because it becomes a JSON string too. Each
        // value starts at depth 0, so the nesting limit counts from the value and not from the
        // document.
        auto written = base::is_valid_utf8(key) ? write_value(value, 0)
                                                : std::expected<Json, std::string>(
                                                      std::unexpect, "a name that is not UTF-8");
        if (written) {
            out[key] = std::move(*written);
        } else {
            errors.push_back(fmt::format("error: saving {}: left out {}.{}: {}", owner, context,
                                         key, written.error()));
        }
    }
    return out;
}

// Writes components as an object keyed by component name. A component whose fields were all left
// out still appears, as an empty object, so the fact that it was there survives.
Json write_components(const std::vector<SavedComponent>& components, std::string_view owner,
                      std::string_view context, std::vector<std::string>& errors) {
    Json out = Json::object();
    for (const auto& component : components) {
        if (!base::is_valid_utf8(component.name)) {
            errors.push_back(
                fmt::format("error: saving {}: left out a component of {}: a name "
                            "that is not UTF-8",
                            owner, context));
            continue;
        }
        // The context grows with each level, so an error line carries a full path such as
        // "components.Pos.at".
        out[component.name] = write_keys(component.fields, owner,
                                         fmt::format("{}.{}", context, component.name), errors);
    }
    return out;
}

// ---- reading ----

bool is_non_negative_integer(const Json& j) {
    // The library stores integers as signed or unsigned, and both are taken here. A number stored
    // as floating point, such as 1.0, is refused although its value is whole.
    return j.is_number_unsigned() || (j.is_number_integer() && j.get<std::int64_t>() >= 0);
}

std::optional<std::uint64_t> unsigned_of(const Json& j) {
    if (!is_non_negative_integer(j)) return std::nullopt;
    // An unsigned number is read as unsigned directly, since one above the int64 maximum would not
    // survive a trip through int64.
    return j.is_number_unsigned() ? j.get<std::uint64_t>()
                                  : static_cast<std::uint64_t>(j.get<std::int64_t>());
}

// Reads exactly `count` numbers, so callers may index the result up to count - 1 without checking.
// Whole numbers such as 1 are accepted as parts; null is not.
std::optional<std::vector<float>> read_floats(const Json& j, std::size_t count) {
    if (!j.is_array() || j.size() != count) return std::nullopt;
    std::vector<float> out;
    for (const Json& part : j) {
        if (!part.is_number()) return std::nullopt;
        out.push_back(base::narrow_to_f32(part.get<double>()));
    }
    return out;
}

std::optional<Value> read_value(const Json& j, int depth) {
    // Exactly one member makes the variant unambiguous and also makes begin() valid to read. The
    // object test is needed as well, because an array such as [1] has size 1 but no member names.
    if (!j.is_object() || j.size() != 1) return std::nullopt;
    const auto member = j.begin();
    const std::string& name = member.key();
    const Json& inner = member.value();
    if (name == "b") {
        if (!inner.is_boolean()) return std::nullopt;
        return Value::boolean(inner.get<bool>());
    }
    if (name == "i") {
        // The unsigned case comes first so that the range is checked before the cast.
        // 9223372036854775807 passes, while 9223372036854775808 is refused instead of wrapping to
        // a negative number.
        if (inner.is_number_unsigned()) {
            const auto u = inner.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return std::nullopt;
            }
            return Value::integer(static_cast<std::int64_t>(u));
        }
        if (!inner.is_number_integer()) return std::nullopt;
        return Value::integer(inner.get<std::int64_t>());
    }
    if (name == "f") {
        // Any JSON number will do: {"f":5} reads as the float 5.0, since the member name decides
        // the variant and not the way the number is spelled.
        if (!inner.is_number()) return std::nullopt;
        return Value::number(inner.get<double>());
    }
    // Vectors and colors share one shape, three numbers, so the name alone tells them apart.
    if (name == "v3" || name == "c") {
        auto parts = read_floats(inner, 3);
        if (!parts) return std::nullopt;
        const auto& p = *parts;
        return name == "v3" ? Value::vec3(p[0], p[1], p[2]) : Value::color(p[0], p[1], p[2]);
    }
    if (name == "q") {
        auto parts = read_floats(inner, 4);
        if (!parts) return std::nullopt;
        const auto& p = *parts;
        return Value::rotation(p[0], p[1], p[2], p[3]);
    }
    if (name == "s") {
        if (!inner.is_string()) return std::nullopt;
        return Value::string(inner.get<std::string>());
    }
    if (name == "e") {
        auto index = unsigned_of(inner);
        // The index is held in 16 bits. Without this test 65536 would be cast to 0 and name a
        // different entry.
        if (!index || *index > 65535) return std::nullopt;
        return Value::enumeration(static_cast<std::uint16_t>(*index));
    }
    if (name == "ent") {
        // Null is a valid value here, an entity without an id; a nullopt return would mean that
        // the text is not a saved value.
        if (inner.is_null()) return Value::entity(std::nullopt);
        auto id = unsigned_of(inner);
        if (!id || *id > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
        return Value::entity(static_cast<std::uint32_t>(*id));
    }
    if (name == "l") {
        // Same limit as in write_value: a list reached at depth 8 is refused before its items are
        // looked at, which also bounds the recursion.
        if (depth >= save_list_depth || !inner.is_array()) return std::nullopt;
        ValueList items;
        items.reserve(inner.size());
        for (const Json& item : inner) {
            auto read = read_value(item, depth + 1);
            if (!read) return std::nullopt;
            items.push_back(std::move(*read));
        }
        return Value::list(std::move(items));
    }
    return std::nullopt;
}

// Checks what both documents share, in a fixed order: valid JSON, an object at the top, a whole
// number under "v", then the version. On success the caller can use find() on the result as an
// object.
std::expected<Json, std::string> parse_save_json(std::string_view bytes) {
    auto read = json::parse_document(bytes);
    if (!read) return std::unexpected(fmt::format("not JSON: {}", read.error().to_string()));
    Json doc = std::move(*read);
    if (!doc.is_object()) return std::unexpected("a save is a JSON object");
    auto v = doc.find("v");
    // The test for a non-negative integer is what makes it valid to dereference unsigned_of below.
    if (v == doc.end() || !is_non_negative_integer(*v)) {
        return std::unexpected("a save names its format version as \"v\"");
    }
    const std::uint64_t version = *unsigned_of(*v);
    if (version != save_format_version) {
        return std::unexpected(
            fmt::format("save format {} is newer than this server reads", version));
    }
    return doc;
}

/// The member `name` of a key map under `context`: absent gives nothing.
std::expected<SavedKeys, std::string> expect_save_object(const Json& parent, const char* name,
                                                         std::string_view context) {
    SavedKeys out;
    auto member = parent.find(name);
    if (member == parent.end()) return out;
    if (!member->is_object()) return std::unexpected(fmt::format("{} is not an object", context));
    // Members come in ascending name order, so with several bad values the one whose name sorts
    // first is reported, wherever it stands in the text.
    for (const auto& [key, value] : member->items()) {
        auto read = read_value(value, 0);
        if (!read) {
            return std::unexpected(fmt::format("{}.{} is not a saved value", context, key));
        }
        out.emplace_back(key, std::move(*read));
    }
    return out;
}

// Reads the "components" member of a player document or of one entity; when absent it gives an
// empty list.
std::expected<std::vector<SavedComponent>, std::string> decode_save_components(const Json& parent) {
    std::vector<SavedComponent> out;
    auto member = parent.find("components");
    if (member == parent.end()) return out;
    if (!member->is_object()) return std::unexpected("components is not an object");
    for (const auto& [name, fields] : member->items()) {
        // member.value() is the whole components object, and the name picks this component out of
        // it again. The bare name is the context, so errors read "Door.open" without the entity.
        auto read = expect_save_object(member.value(), name.c_str(), name);
        if (!read) return std::unexpected(read.error());
        out.push_back({name, std::move(*read)});
    }
    return out;
}

}  // namespace

// Encoding itself reports no failure: the document comes back even when values were left out, so
// the caller has to look at `errors` to learn of them. Lines for keys come before lines for
// components.
EncodedSave encode_player_save(const PlayerSave& save, std::uint64_t at, std::string_view owner) {
    EncodedSave out;
    Json doc = Json::object();
    doc["v"] = save_format_version;
    doc["at"] = at;
    doc["keys"] = write_keys(save.keys, owner, "keys", out.errors);
    doc["components"] = write_components(save.components, owner, "components", out.errors);
    out.document = doc.dump();
    return out;
}

EncodedSave encode_world_document(const WorldSave& save) {
    EncodedSave out;
    constexpr std::string_view owner = "the world";
    Json doc = Json::object();
    doc["v"] = save_format_version;
    doc["keys"] = write_keys(save.keys, owner, "keys", out.errors);
    Json entities = Json::array();
    // The index is needed for the error path: "entities[0]" is the position in the list, not the
    // entity's id.
    for (std::size_t i = 0; i < save.entities.size(); ++i) {
        const SavedEntity& entity = save.entities[i];
        Json e = Json::object();
        e["id"] = entity.id;
        // A scene id that is not UTF-8 cannot name a scene entity: the entity keeps none.
        e["scene_id"] = entity.scene_id && base::is_valid_utf8(*entity.scene_id)
                            ? Json(*entity.scene_id)
                            : Json(nullptr);
        e["components"] = write_components(entity.components, owner,
                                           fmt::format("entities[{}].components", i), out.errors);
        entities.push_back(std::move(e));
    }
    doc["entities"] = std::move(entities);
    out.document = doc.dump();
    return out;
}

// Entities are read before keys, so when both are bad the message is about an entity. Nothing
// partly read is returned.
std::expected<WorldSave, std::string> parse_world_save(std::string_view bytes) {
    auto doc = parse_save_json(bytes);
    if (!doc) return std::unexpected(doc.error());
    WorldSave out;
    if (auto entities = doc->find("entities"); entities != doc->end()) {
        if (!entities->is_array()) return std::unexpected("entities is not a list");
        for (const Json& e : *entities) {
            // Stays empty for an entry that is no object, one without "id", and one whose id is
            // negative or not whole; all three get the same message. Past that check `e` is known
            // to be an object.
            std::optional<std::uint64_t> id;
            if (e.is_object()) {
                if (auto member = e.find("id"); member != e.end()) id = unsigned_of(*member);
            }
            if (!id) return std::unexpected("an entity has no id");
            // Compared at 64 bits, before the cast: 4294967296 would otherwise become id 0.
            if (*id > std::numeric_limits<std::uint32_t>::max()) {
                return std::unexpected("an entity id is too large");
            }
            SavedEntity entity;
            entity.id = static_cast<std::uint32_t>(*id);
            // The writer stores null when there is no scene id. Anything that is not a string is
            // read as none and does not refuse the save.
            if (auto scene_id = e.find("scene_id"); scene_id != e.end() && scene_id->is_string()) {
                entity.scene_id = scene_id->get<std::string>();
            }
            auto components = decode_save_components(e);
            if (!components) return std::unexpected(components.error());
            entity.components = std::move(*components);
            out.entities.push_back(std::move(entity));
        }
    }
    auto keys = expect_save_object(*doc, "keys", "keys");
    if (!keys) return std::unexpected(keys.error());
    out.keys = std::move(*keys);
    return out;
}

// Reads keys before components, so a bad key is the one reported when both are wrong.
std::expected<LoadedPlayerSave, std::string> parse_player_save(std::string_view bytes) {
    auto doc = parse_save_json(bytes);
    if (!doc) return std::unexpected(doc.error());
    LoadedPlayerSave out;
    auto keys = expect_save_object(*doc, "keys", "keys");
    if (!keys) return std::unexpected(keys.error());
    out.save.keys = std::move(*keys);
    auto components = decode_save_components(*doc);
    if (!components) return std::unexpected(components.error());
    out.save.components = std::move(*components);
    // The time is optional: a missing, negative or fractional "at" leaves it empty and the save
    // still loads.
    if (auto at = doc->find("at"); at != doc->end()) out.at = unsigned_of(*at);
    return out;
}

// Goes through the same write_value at depth 0 as a document does, so text and limits match what a
// save would hold.
std::expected<std::string, std::string> saved_value_text(const Value& value) {
    auto written = write_value(value, 0);
    if (!written) return std::unexpected(written.error());
    return written->dump();
}

// Text that is not JSON and JSON that is not a saved value both give none, with no reason told.
std::optional<Value> read_saved_value_text(std::string_view text) {
    auto read = json::parse_document(text);
    if (!read) return std::nullopt;
    return read_value(*read, 0);
}

}  // namespace morva::saves
