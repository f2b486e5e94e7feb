/*
 * Turns JSON text into nlohmann documents in two steps: `parse` reads the text under the depth
 * limit, then the resulting tree is copied node by node. Errors come from the first step alone.
 * The two public functions differ only in the type they build: `json` sorts object keys,
 * `ordered_json` keeps them in insertion order.
 */
#include "lib/json/document.h"

#include <nlohmann/json.hpp>

namespace json {
namespace {

// Recursion is bounded by the depth the reader allowed.
template <class Document>
Document to_document(const Value& value) {
    // The kind is checked first, so each accessor below is dereferenced only for the kind it
    // belongs to.
    switch (value.kind()) {
        case Kind::Null:
            return Document();
        case Kind::Bool:
            return Document(*value.as_bool());
        case Kind::Int:
            return Document(*value.as_int());
        case Kind::Uint:
            return Document(*value.as_uint());
        case Kind::Float:
            return Document(*value.as_float());
        case Kind::String:
            return Document(*value.as_string());
        case Kind::Array: {
            // Starting from array() keeps an empty array as [], where a default Document would be
            // null; object() below does the same for {}.
            Document out = Document::array();
            for (const Value& item : *value.as_array()) out.push_back(to_document<Document>(item));
            return out;
        }
        case Kind::Object: {
            Document out = Document::object();
            for (const Member& member : *value.as_object()) {
                // Assigning by key means that a repeated key would keep its later value.
                out[member.key] = to_document<Document>(member.value);
            }
            return out;
        }
    }
    return Document();
}

template <class Document>
std::expected<Document, Error> read(std::string_view text, std::size_t depth_limit) {
    auto value = parse(text, depth_limit);
    if (!value) return std::unexpected(std::move(value.error()));
    return to_document<Document>(*value);
}

}  // namespace

std::expected<nlohmann::json, Error> parse_document(std::string_view text,
                                                    std::size_t depth_limit) {
    return read<nlohmann::json>(text, depth_limit);
}

std::expected<nlohmann::ordered_json, Error> parse_ordered_document(std::string_view text,
                                                                    std::size_t depth_limit) {
    return read<nlohmann::ordered_json>(text, depth_limit);
}

}  // namespace json
