/*
 * Cuts the Layout section out of the README, then walks it line by line and tries to read a
 * library line's head at each list item. One cursor over the whole section serves all items, so a
 * head may run on past its first line. Reading a head has three outcomes: a library line, prose to
 * be skipped, or an error that ends the whole reading.
 */
#include "tools/layout-check/readme.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace layout {
namespace {

constexpr std::string_view section_title = "## Layout";

/// A cursor over the section's text that counts line numbers as it goes.
struct Cursor {
    std::string_view text;
    std::size_t at = 0;

    // A failed match leaves `at` where it was, so callers can try one form after another.
    bool take(std::string_view expected) {
        if (text.substr(at).starts_with(expected)) {
            at += expected.size();
            return true;
        }
        return false;
    }
    /// The text up to `close` (not included), moving past it; none when it never comes.
    std::optional<std::string_view> until(char close) {
        // Searches to the end of the section, across line breaks, which lets a list of uses run
        // over two lines.
        const std::size_t end = text.find(close, at);
        if (end == std::string_view::npos) return std::nullopt;
        const std::string_view inside = text.substr(at, end - at);
        at = end + 1;
        return inside;
    }
};

std::string_view trimmed(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \n\t");
    if (start == std::string_view::npos) return {};
    return text.substr(start, text.find_last_not_of(" \n\t") - start + 1);
}

bool is_library_name(std::string_view name) {
    return !name.empty() && std::ranges::all_of(name, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

/// The section from its title to the next "## " title (or the end), and the line its title is on.
std::optional<std::pair<std::string_view, int>> layout_section(std::string_view readme) {
    std::size_t at = 0;
    int line = 1;
    while (at < readme.size()) {
        const std::size_t end = std::min(readme.find('\n', at), readme.size());
        if (readme.substr(at, end - at) == section_title) {
            // The search starts at the line break ending the title, so a `## ` title on the very
            // next line is found too. Deeper titles such as `### ` do not match and stay inside
            // the section.
            std::size_t stop = readme.find("\n## ", end);
            if (stop == std::string_view::npos) stop = readme.size();
            return std::pair{readme.substr(at, stop - at), line};
        }
        at = end + 1;
        ++line;
    }
    return std::nullopt;
}

/// Reads one item's head at the cursor (just past "- "); none when the item is prose.
base::Result<std::optional<LayoutLine>> read_head(Cursor& cursor, int line) {
    LayoutLine result;
    result.line = line;
    bool bracketed = false;
    do {
        if (!cursor.take("`")) return std::nullopt;
        const std::optional<std::string_view> folder = cursor.until('`');
        if (!folder || folder->find('\n') != std::string_view::npos) return std::nullopt;
        if (cursor.take(" [`")) {
            const std::optional<std::string_view> target = cursor.until('`');
            if (!target || !cursor.take("]") || !is_library_name(*target))
                return base::fail("README line {}: a target in brackets is written [`name`]", line);
            result.libraries.emplace_back(*target);
            bracketed = true;
        } else {
            result.libraries.push_back(default_library_name(*folder));
        }
    } while (cursor.take(", ") || cursor.take(" and "));
    if (!cursor.take(" (")) {
        // A target in brackets marks the item as a library line, so missing uses are an error;
        // without one the item is prose.
        if (bracketed)
            return base::fail("README line {}: `{}` has no uses in parentheses", line,
                              result.libraries.front());
        return std::nullopt;
    }
    const std::optional<std::string_view> uses = cursor.until(')');
    if (!uses) return base::fail("README line {}: the uses' parenthesis never closes", line);
    if (trimmed(*uses) == "under all") {
        result.under_all = true;
        return result;
    }
    // With `base,` on one line and `sys` on the next, the first turn takes `base` and cuts past
    // the comma, and the second trims the line break and spaces off `sys`. Empty parentheses skip
    // the loop and leave no uses.
    std::string_view rest = *uses;
    while (!rest.empty()) {
        const std::size_t comma = std::min(rest.find(','), rest.size());
        const std::string_view name = trimmed(rest.substr(0, comma));
        if (!is_library_name(name))
            return base::fail("README line {}: `{}` is not a library name", line, name);
        result.uses.emplace_back(name);
        rest.remove_prefix(std::min(comma + 1, rest.size()));
    }
    return result;
}

}  // namespace

std::string default_library_name(std::string_view folder) {
    while (folder.ends_with('/')) folder.remove_suffix(1);
    // Without a slash `rfind` gives `npos`, and adding 1 wraps to 0, so the whole name is taken.
    std::string_view last = folder.substr(folder.rfind('/') + 1);
    for (std::string_view prefix : {"morva-", "dravo-"})
        if (last.starts_with(prefix)) last.remove_prefix(prefix.size());
    return std::string(last);
}

base::Result<std::vector<LayoutLine>> read_layout(std::string_view readme) {
    const auto section = layout_section(readme);
    if (!section) return base::fail("the README has no \"{}\" section", section_title);
    std::vector<LayoutLine> lines;
    Cursor cursor{.text = section->first};
    int line = section->second;
    std::size_t line_start = 0;
    while (line_start < cursor.text.size()) {
        std::size_t line_end = std::min(cursor.text.find('\n', line_start), cursor.text.size());
        const std::size_t indent = cursor.text.find_first_not_of(' ', line_start);
        cursor.at = indent;
        // On a blank line `indent` equals `line_end`, and when only spaces are left it is `npos`;
        // the comparison rules out both before the cursor is read.
        if (indent < line_end && cursor.take("- ")) {
            auto head = read_head(cursor, line);
            if (!head) return base::fail(std::move(head.error()));
            if (*head) lines.push_back(std::move(**head));
        }
        // Goes on from the item's first line, not from where the cursor stopped, so a head over
        // several lines keeps the count right.
        line_start = line_end + 1;
        ++line;
    }
    return lines;
}

}  // namespace layout
