/*
 * Parses an agent request from JSON text into a Request, or returns one message with the position
 * of the first problem met. parse_agent_request parses the whole text, settles the bare string
 * form and hands a single-key object to read_variant. That function gathers the fields with
 * variant_fields or pick as pointers into the parsed tree, then converts them with the typed
 * readers. The tree must therefore stay alive until the Request is built. Every reader returns at
 * its first failure, so the order of the checks decides which message an editor sees.
 */
#include "dravo/dravo-agent/wire/request_reader.h"

#include <array>
#include <limits>

#include "lib/json/reader.h"
#include "lib/json/record_errors.h"

namespace dravo::agent {

namespace {

using Failure = std::unexpected<std::string>;

// Failure converts to a std::expected of any value type with a string error, so this one helper
// serves all the readers.
Failure at(std::string_view message, json::Position where) {
    return Failure(json::positioned(message, where));
}

// This order is also the order of the names in the "expected one of" message.
constexpr std::array<std::string_view, 4> k_request_tags = {"say", "new_game", "approve", "cancel"};
constexpr std::array<std::string_view, 3> k_about_tags = {"entity", "error", "image"};

std::expected<std::string, std::string> read_text(const json::Value& value) {
    if (const std::string* text = value.as_string()) return *text;
    return at(json::invalid_type(value, json::wanted::string), value.end);
}

// An integer outside the range, such as -1 or 4294967296, is an invalid value, while anything that
// is not an integer is an invalid type. The range check must come before the cast, which would
// otherwise wrap 4294967296 to 0.
std::expected<std::uint32_t, std::string> read_u32(const json::Value& value) {
    if (const std::uint64_t* n = value.as_uint()) {
        if (*n <= std::numeric_limits<std::uint32_t>::max()) return static_cast<std::uint32_t>(*n);
        return at(json::invalid_value(value, json::wanted::u32), value.end);
    }
    if (value.as_int() != nullptr)
        return at(json::invalid_value(value, json::wanted::u32), value.end);
    return at(json::invalid_type(value, json::wanted::u32), value.end);
}

// The fields of one object by key, each at most once; other keys are skipped.
template <std::size_t N>
std::expected<std::array<const json::Value*, N>, std::string> pick(
    const json::Object& members, const std::array<std::string_view, N>& keys) {
    // A null pointer means the key was absent. A key whose value is JSON null still gets a
    // pointer, so callers can tell the two apart and a repeat after a null is still caught as a
    // duplicate.
    std::array<const json::Value*, N> found{};
    for (const json::Member& member : members) {
        for (std::size_t i = 0; i < N; ++i) {
            if (member.key != keys[i]) continue;
            if (found[i] != nullptr) return at(json::duplicate_field(member.key), member.key_end);
            found[i] = &member.value;
        }
    }
    return found;
}

// The fields are collected before the kind is looked at, so "kind" may stand anywhere in the
// object. It also means a repeated known key is refused even when the kind doesn't use it, for
// example two "width" keys in an entity.
std::expected<AboutWire, std::string> read_about(const json::Value& value) {
    const json::Object* members = value.as_object();
    if (members == nullptr) {
        return at(json::invalid_type(value, json::wanted_tagged_enum("AboutWire")), value.end);
    }
    // Height is picked in a second pass, so a repeated height is reported only after repeats among
    // these six keys.
    auto fields = pick<6>(*members, {"kind", "id", "name", "text", "path", "width"});
    if (!fields) return std::unexpected(fields.error());
    auto height = pick<1>(*members, {"height"});
    if (!height) return std::unexpected(height.error());
    const auto& [kind, id, name, text, path, width] = *fields;
    auto need = [&](const json::Value* field,
                    std::string_view key) -> std::expected<const json::Value*, std::string> {
        // An absent field has no position of its own, so the error points to the end of the
        // object.
        if (field == nullptr) return at(json::missing_field(key), value.end);
        return field;
    };
    auto tag_value = need(kind, "kind");
    if (!tag_value) return std::unexpected(tag_value.error());
    const std::string* tag = (*tag_value)->as_string();
    if (tag == nullptr) {
        return at(json::invalid_type(**tag_value, json::wanted::variant_identifier),
                  (*tag_value)->end);
    }
    if (*tag == "entity") {
        // Presence is checked for all fields before the type of any: {"kind":"entity","id":5}
        // reports the missing name, not the integer id. The other kinds keep the same order.
        auto id_value = need(id, "id");
        if (!id_value) return std::unexpected(id_value.error());
        auto name_value = need(name, "name");
        if (!name_value) return std::unexpected(name_value.error());
        auto id_text = read_text(**id_value);
        if (!id_text) return std::unexpected(id_text.error());
        auto name_text = read_text(**name_value);
        if (!name_text) return std::unexpected(name_text.error());
        return about::Entity{std::move(*id_text), std::move(*name_text)};
    }
    if (*tag == "error") {
        auto text_value = need(text, "text");
        if (!text_value) return std::unexpected(text_value.error());
        auto read = read_text(**text_value);
        if (!read) return std::unexpected(read.error());
        return about::Error{std::move(*read)};
    }
    if (*tag == "image") {
        auto path_value = need(path, "path");
        if (!path_value) return std::unexpected(path_value.error());
        auto width_value = need(width, "width");
        if (!width_value) return std::unexpected(width_value.error());
        // front() is the one slot of the second pick and is null when height was absent, which
        // need turns into an error.
        auto height_value = need(height->front(), "height");
        if (!height_value) return std::unexpected(height_value.error());
        auto path_text = read_text(**path_value);
        if (!path_text) return std::unexpected(path_text.error());
        auto w = read_u32(**width_value);
        if (!w) return std::unexpected(w.error());
        auto h = read_u32(**height_value);
        if (!h) return std::unexpected(h.error());
        return about::Image{std::move(*path_text), *w, *h};
    }
    // The position is that of the kind's value, not of the object.
    return at(json::unknown_variant(*tag, k_about_tags), (*tag_value)->end);
}

// One bad item fails the whole list; no partial list is returned.
std::expected<std::vector<AboutWire>, std::string> read_about_list(const json::Value& value) {
    const json::Array* items = value.as_array();
    if (items == nullptr) return at(json::invalid_type(value, json::wanted::sequence), value.end);
    std::vector<AboutWire> out;
    for (const json::Value& item : *items) {
        auto about = read_about(item);
        if (!about) return std::unexpected(about.error());
        out.push_back(std::move(*about));
    }
    return out;
}

// The outer layer carries a read error and the inner one says whether there are edits. JSON null
// gives no edits, while "" gives edits that are an empty string.
std::expected<std::optional<std::string>, std::string> read_edits(const json::Value& value) {
    if (value.is_null()) return std::optional<std::string>{};
    auto text = read_text(value);
    if (!text) return std::unexpected(text.error());
    return std::optional<std::string>(std::move(*text));
}

// The field values of a variant, from its object or its array form; absent fields are null.
template <std::size_t N>
std::expected<std::array<const json::Value*, N>, std::string> variant_fields(
    const json::Value& body, const std::array<std::string_view, N>& keys,
    std::string_view variant) {
    // The array form matches values to keys by position, so the order of keys passed in matters.
    // It must hold exactly N items, whereas an object may leave some out: {"say":["hi"]} fails
    // with length 1, but {"say":{"text":"hi"}} is accepted.
    if (const json::Array* items = body.as_array()) {
        if (items->size() != N) {
            return at(json::invalid_length(
                          items->size(), "struct variant Request::" + std::string(variant) +
                                             (N == 1 ? " with 1 element"
                                                     : " with " + std::to_string(N) + " elements")),
                      body.end);
        }
        std::array<const json::Value*, N> out{};
        for (std::size_t i = 0; i < N; ++i) out[i] = &(*items)[i];
        return out;
    }
    if (const json::Object* members = body.as_object()) return pick<N>(*members, keys);
    return at(json::invalid_type(body, "struct variant"), body.end);
}

// tag_end serves only the unknown tag error; problems with the body are placed by the body's own
// values.
std::expected<Request, std::string> read_variant(std::string_view tag, const json::Value& body,
                                                 json::Position tag_end) {
    if (tag == "cancel") {
        // As an object, cancel is accepted only in the form {"cancel":null}.
        if (!body.is_null()) return at(json::invalid_type(body, "unit variant"), body.end);
        return request::Cancel{};
    }
    if (tag == "say") {
        auto fields = variant_fields<2>(body, {"text", "about"}, "Say");
        if (!fields) return std::unexpected(fields.error());
        const auto [text, about] = *fields;
        if (text == nullptr) return at(json::missing_field("text"), body.end);
        auto read = read_text(*text);
        if (!read) return std::unexpected(read.error());
        // An absent "about" leaves the list empty. An explicit null does not count as absent and
        // fails as an invalid type, since a sequence is wanted.
        request::Say say{std::move(*read), {}};
        if (about != nullptr) {
            auto list = read_about_list(*about);
            if (!list) return std::unexpected(list.error());
            say.about = std::move(*list);
        }
        return say;
    }
    if (tag == "new_game") {
        auto fields = variant_fields<1>(body, {"text"}, "NewGame");
        if (!fields) return std::unexpected(fields.error());
        if ((*fields)[0] == nullptr) return at(json::missing_field("text"), body.end);
        auto read = read_text(*(*fields)[0]);
        if (!read) return std::unexpected(read.error());
        return request::NewGame{std::move(*read)};
    }
    if (tag == "approve") {
        auto fields = variant_fields<1>(body, {"edits"}, "Approve");
        if (!fields) return std::unexpected(fields.error());
        request::Approve approve;
        // Absent edits and null edits both end as an approval without edits.
        if ((*fields)[0] != nullptr) {
            auto edits = read_edits(*(*fields)[0]);
            if (!edits) return std::unexpected(edits.error());
            approve.edits = std::move(*edits);
        }
        return approve;
    }
    return at(json::unknown_variant(tag, k_request_tags), tag_end);
}

}  // namespace

std::expected<Request, std::string> parse_agent_request(std::string_view text) {
    // The text must be one JSON value; anything after it fails here, before the request is looked
    // at. The pointers used below point into this value, and read_text copies the strings out of
    // it.
    auto value = json::parse(text);
    if (!value) return std::unexpected(value.error().to_string());
    if (const std::string* tag = value->as_string()) {
        // Cancel is the only request complete as a bare string. The other known tags need fields
        // and get their own message, so that they aren't reported as unknown.
        if (*tag == "cancel") return request::Cancel{};
        if (*tag == "say" || *tag == "new_game" || *tag == "approve") {
            return at("invalid type: unit variant, expected struct variant", value->end);
        }
        return at(json::unknown_variant(*tag, k_request_tags), value->end);
    }
    const json::Object* members = value->as_object();
    if (members == nullptr) {
        return at(json::invalid_type(*value, "enum Request"), value->end);
    }
    // With exactly one member required, {} fails with length 0, and front() below has a member to
    // return.
    if (members->size() != 1) {
        return at(json::invalid_length(members->size(), "map with a single key"), value->end);
    }
    const json::Member& only = members->front();
    return read_variant(only.key, only.value, only.key_end);
}

}  // namespace dravo::agent
