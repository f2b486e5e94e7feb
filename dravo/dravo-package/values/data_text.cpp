/*
 * Turns JSON and TOML texts into DataValues and reports failures as a single Issue with a
 * position. JSON is parsed first, then measured for depth, then converted; TOML is measured on the
 * raw text before its parser runs. Both converters recurse, so they rely on those depth checks
 * having passed. They store numbers as doubles and sort map entries by key, which gives callers
 * the same shape from either format.
 */
#include "dravo/dravo-package/values/data_text.h"

#include <fmt/format.h>
#include <toml++/toml.h>

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "lib/base/text.h"
#include "lib/toml_edit/depth_guard.h"

namespace dravo::package {

namespace {

using Json = nlohmann::json;

/// Where the first list or map deeper than `max_json_depth` opens, as a 1-based line and
/// column; the text already parsed, so strings and escapes are well formed.
std::pair<std::size_t, std::size_t> too_deep_position(std::string_view text) {
    std::size_t depth = 0;
    std::size_t line = 1;
    std::size_t column = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        ++column;
        // This can come before the string check because a valid JSON string holds no raw newline.
        // Column 0 makes the next byte column 1.
        if (c == '\n') {
            ++line;
            column = 0;
            continue;
        }
        if (in_string) {
            // Skips the escaped byte so that \" doesn't end the string; brackets inside strings
            // must not count.
            if (c == '\\') {
                ++i;
                ++column;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_json_depth) return {line, column};
        } else if (c == ']' || c == '}') {
            // Can't go below zero, because the text parsed and its brackets are balanced.
            --depth;
        }
    }
    return {line, column};
}

// depth is the number of lists and maps around value, 0 for the root. A list or map at depth 256
// is the 257th level and too deep, even when empty, while a plain value there is fine. The early
// return also bounds this function's own recursion.
bool json_too_deep(const Json& value, std::size_t depth) {
    if (!value.is_structured()) return false;
    if (depth >= max_json_depth) return true;
    for (const Json& child : value) {
        if (json_too_deep(child, depth + 1)) return true;
    }
    return false;
}

// Integers become doubles, so those beyond 2^53 may lose their last digits: 9007199254740993 turns
// into 9007199254740992. The recursion is bounded because parse_json_value refuses deep values
// first.
DataValue json_to_data_value(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            return DataValue();
        case Json::value_t::boolean:
            return DataValue(value.get<bool>());
        case Json::value_t::number_integer:
            return DataValue(static_cast<double>(value.get<std::int64_t>()));
        case Json::value_t::number_unsigned:
            return DataValue(static_cast<double>(value.get<std::uint64_t>()));
        case Json::value_t::number_float:
            return DataValue(value.get<double>());
        case Json::value_t::string:
            return DataValue(value.get<std::string>());
        case Json::value_t::binary:
            return DataValue();
        case Json::value_t::array: {
            DataList list;
            list.reserve(value.size());
            for (const Json& element : value) list.push_back(json_to_data_value(element));
            return DataValue(std::move(list));
        }
        case Json::value_t::object: {
            DataMap map;
            map.reserve(value.size());
            for (const auto& [key, child] : value.items()) {
                map.push_back(DataEntry{key, json_to_data_value(child)});
            }
            // Callers are promised byte order of keys, so the order is set here and doesn't depend
            // on how the JSON library stores objects.
            sort_entries_by_key(map);
            return DataValue(std::move(map));
        }
    }
    return DataValue();
}

/// Splits nlohmann's "[json.exception...] parse error at line L, column C: what" into the
/// position and the description.
Issue json_syntax_issue(std::string_view name, std::string_view what) {
    std::size_t line = 1;
    std::size_t column = 1;
    std::string_view description = what;
    if (what.starts_with("[")) {
        if (std::size_t bracket = what.find("] "); bracket != std::string_view::npos) {
            description = what.substr(bracket + 2);
        }
    }
    // Moves text past the digits it reads. On failure both text and number keep their values,
    // since from_chars leaves the number untouched.
    auto read_number = [](std::string_view& text, std::size_t& number) {
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error == std::errc()) text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    };
    constexpr std::string_view marker = "at line ";
    if (std::size_t at = what.find(marker); at != std::string_view::npos) {
        std::string_view rest = what.substr(at + marker.size());
        read_number(rest, line);
        constexpr std::string_view column_marker = ", column ";
        if (rest.starts_with(column_marker)) {
            rest.remove_prefix(column_marker.size());
            read_number(rest, column);
        }
        if (rest.starts_with(": ")) rest.remove_prefix(2);
        description = rest;
    }
    return Issue{std::string(name),
                 fmt::format("line {} column {}: {}", line, column, description)};
}

/// Finds where the parser stopped: nlohmann's text for a number overflow has no position.
class StopPosition : public nlohmann::json_sax<Json> {
  public:
    // The value callbacks ignore what they get and return true, so that the parser runs on until
    // it meets the error.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // In [1, 1e999] the bad token ends after 9 bytes and is 5 long, so it starts at offset 4. The
    // size test keeps the unsigned subtraction from wrapping if the token text is longer than the
    // bytes read.
    bool parse_error(std::size_t position, const std::string& last_token,
                     const nlohmann::detail::exception&) override {
        // `position` counts the bytes read, up to the end of the offending token.
        start = position >= last_token.size() ? position - last_token.size() : 0;
        return false;
    }
    std::size_t start = 0;
};

/// The 1-based line and byte column where the token that stopped the parse begins.
std::pair<std::size_t, std::size_t> stop_position(std::string_view text) {
    // Parses the text a second time just for the position, without building a value. The result of
    // sax_parse isn't needed, as the finder holds the offset.
    StopPosition finder;
    Json::sax_parse(text.begin(), text.end(), &finder);
    const std::string_view before = text.substr(0, std::min(finder.start, text.size()));
    const std::size_t line_start = before.rfind('\n');
    const std::size_t line =
        1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    // On the first line the column is the offset plus one. Later, the distance from the last
    // newline already counts from 1: a token at offset 3 after a newline at offset 1 is in column
    // 2.
    const std::size_t column =
        line_start == std::string_view::npos ? before.size() + 1 : before.size() - line_start;
    return {line, column};
}

// Whole and fractional numbers both become doubles, so 30 and 30.0 can't be told apart afterwards.
// The recursion is bounded by the depth check in parse_toml_value.
DataValue toml_to_data_value(const toml::node& node) {
    if (const auto* text = node.as_string()) return DataValue(text->get());
    if (const auto* integer = node.as_integer())
        return DataValue(static_cast<double>(integer->get()));
    if (const auto* number = node.as_floating_point()) return DataValue(number->get());
    if (const auto* flag = node.as_boolean()) return DataValue(flag->get());
    if (const auto* array = node.as_array()) {
        DataList list;
        list.reserve(array->size());
        for (const toml::node& element : *array) list.push_back(toml_to_data_value(element));
        return DataValue(std::move(list));
    }
    if (const auto* table = node.as_table()) {
        DataMap map;
        map.reserve(table->size());
        for (const auto& [key, child] : *table) {
            map.push_back(DataEntry{std::string(key.str()), toml_to_data_value(child)});
        }
        sort_entries_by_key(map);
        return DataValue(std::move(map));
    }
    // Dates, times and date-times keep their TOML text.
    std::ostringstream out;
    if (const auto* date = node.as_date()) {
        out << date->get();
    } else if (const auto* time = node.as_time()) {
        out << time->get();
    } else if (const auto* date_time = node.as_date_time()) {
        out << date_time->get();
    }
    return DataValue(out.str());
}

}  // namespace

std::expected<DataValue, Issue> parse_json_value(std::string_view name, std::string_view text) {
    // Declared outside the try block because the depth check and the conversion still need it.
    Json value;
    try {
        value = Json::parse(text.begin(), text.end());
    } catch (const Json::out_of_range& error) {
        // A number too large for a double: reported at the number.
        auto [line, column] = stop_position(text);
        Issue issue = json_syntax_issue(name, error.what());
        issue.message = fmt::format("line {} column {}: {}", line, column,
                                    issue.message.substr(issue.message.find(": ") + 2));
        return std::unexpected(std::move(issue));
    } catch (const Json::exception& error) {
        return std::unexpected(json_syntax_issue(name, error.what()));
    }
    // Deep values are refused here, so that converting, copying and dropping them never runs
    // out of stack.
    if (json_too_deep(value, 0)) {
        // The parsed value keeps no positions, so the text is scanned again. Both use the same
        // limit, so the scan finds a bracket to report.
        auto [line, column] = too_deep_position(text);
        return std::unexpected(Issue{
            std::string(name), fmt::format("line {} column {}: values nest more than {} levels",
                                           line, column, max_json_depth)});
    }
    return json_to_data_value(value);
}

std::expected<DataValue, Issue> parse_toml_value(std::string_view name, std::string_view text) {
    // Has to run before toml::parse, so that a deeply nested text never reaches the parser or the
    // recursive conversion.
    if (auto deep = toml_edit::find_too_deep(text, toml_edit::max_toml_depth)) {
        return std::unexpected(
            Issue{std::string(name),
                  toml_error_text(text, deep->first, deep->second, 1,
                                  fmt::format("keys and values nest more than {} levels",
                                              toml_edit::max_toml_depth))});
    }
    try {
        // The root of a TOML document is a table, so an empty text gives an empty map, not an
        // error.
        toml::table table = toml::parse(text);
        return toml_to_data_value(table);
    } catch (const toml::parse_error& error) {
        const auto& source = error.source();
        // The message is built inside the handler because the description belongs to the exception
        // being handled.
        return std::unexpected(Issue{
            std::string(name),
            toml_error_text(text, source.begin.line, source.begin.column, 1, error.description())});
    }
}

// The fixed name is what the issues of a manifest start with, so syntax errors and the manifest
// reader's own issues name the same file.
std::expected<DataValue, Issue> parse_manifest_text(std::string_view text) {
    return parse_toml_value("tovlen.toml", text);
}

}  // namespace dravo::package
