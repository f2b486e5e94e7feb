/*
 * Turns component lines such as "Dropper value=5" into a name with typed fields, and gathers every
 * fault of the placeable rows as issues. The line parser splits the text into words, checks the
 * spelling of the names and gives up at the first fault. The row check reports at most one fault
 * for a row's own fields, then runs each component line through the same parser, so one row can
 * yield several issues.
 */
#include "morva/morva-blocks/blocks/build/placeable_rows.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "lib/base/text.h"
#include "morva/morva-blocks/blocks/build/build_records.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-blocks/settings/settings_rules.h"

namespace morva::blocks {

namespace {

constexpr std::size_t longest_line = 160;
constexpr std::size_t longest_name = 64;

// Splits at runs of white space, so doubled or trailing blanks give no empty words. The views
// point into text, which must outlive them. The caller checks the UTF-8 before the decoding starts
// here.
std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    std::size_t start = 0;
    bool in_word = false;
    while (pos < text.size()) {
        // Decoding moves pos past the character, so its first byte is kept: a word ends before the
        // white space, not after it.
        const std::size_t here = pos;
        const char32_t c = base::decode_utf8(text, pos);
        if (base::is_white_space(c)) {
            if (in_word) words.push_back(text.substr(start, here - start));
            in_word = false;
        } else if (!in_word) {
            start = here;
            in_word = true;
        }
    }
    if (in_word) words.push_back(text.substr(start));
    return words;
}

bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool name_char(char c) { return ascii_letter(c) || (c >= '0' && c <= '9') || c == '_'; }

bool component_name(std::string_view word) {
    // ASCII only, 1 to 64 bytes, starting with a capital; the capital is what sets a component
    // name apart from a field name.
    if (word.empty() || word.size() > longest_name || word[0] < 'A' || word[0] > 'Z') return false;
    for (char c : word) {
        if (!name_char(c)) return false;
    }
    return true;
}

bool field_name(std::string_view word) {
    if (word.empty() || word.size() > longest_name || word[0] < 'a' || word[0] > 'z') return false;
    for (char c : word) {
        if (!name_char(c)) return false;
    }
    return true;
}

// Tries the boolean words, then a number, and keeps the rest as text, so no value is refused here:
// "5" gives 5.0, while "True" stays text.
LineValue line_value(std::string_view word) {
    if (word == "true") return true;
    if (word == "false") return false;
    double number = 0;
    const char* end = word.data() + word.size();
    auto [at, error] = std::from_chars(word.data(), end, number);
    // The number must use up the whole word and be finite: "5x" stops at the x, and "inf" parses
    // but is not finite, so both stay text.
    if (error == std::errc() && at == end && std::isfinite(number)) return number;
    return std::string(word);
}

// Counts just the items that read as enum values; an empty list gives 0, which the row check
// refuses.
std::size_t surfaces(std::span<const Value> on) {
    std::size_t count = 0;
    for (const Value& item : on) count += item.as_enum() ? 1 : 0;
    return count;
}

}  // namespace

std::expected<ComponentLine, std::string> parse_component_line(std::string_view text) {
    const auto start_error = [&] {
        return std::unexpected(
            fmt::format("\"{}\": start with a component name (Dropper value=5)", text));
    };
    if (!base::is_valid_utf8(text)) return start_error();
    const std::vector<std::string_view> words = words_of(text);
    if (words.empty() || !component_name(words[0])) return start_error();
    ComponentLine line;
    line.component = words[0];
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string_view word = words[i];
        // The first sign splits the word, so "a=b=c" sets a to the text "b=c". A value can't hold
        // white space, because the words were split there before.
        const std::size_t sign = word.find('=');
        // Refuses a word with no sign, with an empty or badly spelt name ("=5", "Value=5") and
        // with nothing after the sign ("value=").
        if (sign == std::string_view::npos || !field_name(word.substr(0, sign)) ||
            sign + 1 == word.size()) {
            return std::unexpected(fmt::format("\"{}\": write field=value", word));
        }
        const std::string name(word.substr(0, sign));
        for (const auto& [seen, value] : line.fields) {
            if (seen == name) return std::unexpected(fmt::format("\"{}\" is set twice", name));
        }
        line.fields.emplace_back(name, line_value(word.substr(sign + 1)));
    }
    return line;
}

dravo::package::Issues check_placeable_rows(std::string_view table,
                                            std::span<const ValueList> rows) {
    dravo::package::Issues issues;
    std::vector<std::string> ids;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const ValueList& row = rows[r];
        const std::string id(field_of(row, &PlaceableRow::id));
        const std::string path = fmt::format("{}[{}]", table, r);
        const std::string_view unlock = field_of(row, &PlaceableRow::unlock);
        // The chain stops at the first fault. The id's form is tested first, so the later messages
        // can name the row by a well-formed id.
        std::string fault;
        if (!is_plain_id(id)) {
            fault = fmt::format("\"{}\" is not a placeable id ([a-z0-9_], 1 to 32 bytes)", id);
        } else if (holds_text(ids, id)) {
            fault = fmt::format("duplicate placeable id \"{}\"", id);
        } else if (surfaces(field_of(row, &PlaceableRow::on)) == 0) {
            fault = fmt::format("{}: `on` needs a surface (ground, placed, wall)", id);
        } else if (!unlock.empty() && !is_plain_id(unlock)) {
            fault = fmt::format("{}: \"{}\" is not an unlock id", id, unlock);
        } else if (field_of(row, &PlaceableRow::rotate) == 1) {
            fault = fmt::format(
                "{}: `rotate` 1 can't make a full turn in 180 steps: use 0 or 2 to 180", id);
        }
        // The id is kept even when the row has a fault, so a later row with the same id still
        // counts as a duplicate.
        ids.push_back(id);
        if (!fault.empty()) issues.push_back({path, std::move(fault)});

        const std::span<const Value> lines = field_of(row, &PlaceableRow::components);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const std::string* line = lines[k].as_str();
            if (!line) continue;
            const std::string line_path = fmt::format("{}.components[{}]", path, k);
            // Counts bytes, not characters: 160 pass, 161 are refused without being parsed.
            if (line->size() > longest_line) {
                issues.push_back({line_path, fmt::format("longer than {} bytes", longest_line)});
            } else if (auto parsed = parse_component_line(*line); !parsed) {
                issues.push_back({line_path, std::move(parsed.error())});
            }
        }
    }
    return issues;
}

}  // namespace morva::blocks
