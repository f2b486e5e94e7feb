#pragma once
// The strict reader for code that works on the JSON library's documents: the text is read by
// `json::parse` (one value, the nesting limit, UTF-8, the reader's texts with their places) and
// only then copied into a document, so that no document deeper than the limit is ever built,
// copied, written or dropped. As in the library's own reader, a key repeated in one object keeps
// its last value; integers keep their sign as the library stores them (a negative one signed,
// any other unsigned).

#include <cstddef>
#include <expected>
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "lib/json/reader.h"

namespace json {

/// Reads `text` as exactly one JSON value into a document with sorted members.
std::expected<nlohmann::json, Error> parse_document(std::string_view text,
                                                    std::size_t depth_limit = default_depth_limit);

/// Reads `text` as exactly one JSON value into a document that keeps the members' text order.
std::expected<nlohmann::ordered_json, Error> parse_ordered_document(
    std::string_view text, std::size_t depth_limit = default_depth_limit);

}  // namespace json
