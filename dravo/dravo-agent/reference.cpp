/*
 * Turns Markdown documents into a keyed index and answers lookups from it, and also words the
 * reports on script errors. A lookup splits each document into lines, finds the headings outside
 * code fences, and makes one entry for the whole document and one for each level-2 or level-3
 * section. The key asked for goes through the same slug function as the section headings, so that
 * both sides meet. A key that isn't found, or none at all, is answered with the list of keys
 * instead of a failure.
 */
#include "dravo/dravo-agent/reference.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <array>
#include <cctype>
#include <vector>

namespace dravo::agent {
namespace {

// Owns its strings, so an entry doesn't depend on the document or on the line views it was cut
// from.
struct Entry {
    std::string key;
    std::string title;
    std::string text;
};

std::string_view trimmed(std::string_view text) {
    // The cast is needed because isspace is undefined for negative values, which bytes above 127
    // are where char is signed.
    const auto is_space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

// The heading level of a line (1 to 3), or 0.
int heading_level(std::string_view line) {
    int level = 0;
    while (level < static_cast<int>(line.size()) && line[level] == '#') ++level;
    // The marks need a space after them and at most three count: "## Menus" gives 2, while "#tag",
    // "#### Deep" and a bare "##" give 0.
    if (level < 1 || level > 3 || level >= static_cast<int>(line.size()) || line[level] != ' ') {
        return 0;
    }
    return level;
}

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // The bound includes the end of the text, so a final line break yields one last empty line:
    // "a\n" gives "a" and "". The views point into the text, which has to outlive them.
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

std::vector<Entry> build_index(std::span<const ReferenceTopic> topics) {
    std::vector<Entry> index;
    for (const auto& [name, document] : topics) {
        const std::vector<std::string_view> lines = split_lines(document);
        struct Heading {
            std::size_t line;
            int level;
        };
        std::vector<Heading> headings;
        // The topic's name stands in as title until a level-1 heading outside a fence is met;
        // later ones don't replace it.
        std::string title(name);
        bool fenced = false;
        bool titled = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Lines in a code fence are passed over, since a script or shell comment such as "#
            // setup" would otherwise count as a heading. The line is trimmed first, so an indented
            // fence counts too.
            if (trimmed(lines[i]).starts_with("```")) {
                fenced = !fenced;
                continue;
            }
            if (fenced) continue;
            const int level = heading_level(lines[i]);
            if (level == 1 && !titled) {
                title = std::string(trimmed(lines[i].substr(2)));
                titled = true;
            }
            // Level-1 headings are recorded as well, though they get no section entry, because
            // they end the sections before them.
            if (level > 0) headings.push_back({i, level});
        }
        // The name becomes the key unchanged, whereas reference_lookup slugs what it is asked for.
        // A topic name therefore has to be its own slug already, as "stock-2d" is, or it can't be
        // found.
        index.push_back({std::string(name), title, std::string(trimmed(document))});
        for (std::size_t h = 0; h < headings.size(); ++h) {
            if (headings[h].level < 2) continue;
            std::size_t end = lines.size();
            for (std::size_t next = h + 1; next < headings.size(); ++next) {
                // A section runs to the next heading of its own level or a higher one. A level-2
                // section thus contains its level-3 sections, which also get entries of their own.
                if (headings[next].level <= headings[h].level) {
                    end = headings[next].line;
                    break;
                }
            }
            std::string text;
            for (std::size_t i = headings[h].line; i < end; ++i) {
                if (i > headings[h].line) text += '\n';
                text += lines[i];
            }
            const std::string_view line = lines[headings[h].line];
            // Skips the marks and the space that heading_level made sure of. In topic "ui" the
            // line "## Menus" gives the key "ui.menus".
            const std::string heading(trimmed(line.substr(static_cast<std::size_t>(headings[h].level) + 1)));
            index.push_back({std::string(name) + "." + reference_slug(heading), heading,
                             std::string(trimmed(text))});
        }
    }
    return index;
}

// Full Unicode lower-casing (a sign such as U+212A KELVIN becomes an ASCII "k").
std::string lower_text(std::string_view text) {
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

std::string topic_list(const std::vector<Entry>& index) {
    std::string out = "Topics: call api_reference with one of these.\n";
    for (const Entry& entry : index) {
        // Only section keys contain a dot, so they are indented beneath their document, which
        // build_index puts before them.
        if (entry.key.find('.') != std::string::npos) out += "  ";
        out += entry.key + ": " + entry.title + "\n";
    }
    return out;
}

}  // namespace

std::string reference_slug(std::string_view text) {
    std::string out;
    // The dash is held back until another kept character follows, so none appears at either end:
    // "Menus, the HUD!" becomes "menus-the-hud".
    bool dash = false;
    // Every byte of a character outside a-z and 0-9 asks for the same single "-".
    for (const char c : lower_text(text)) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            if (dash && !out.empty()) out += '-';
            dash = false;
            out += c;
        } else {
            dash = true;
        }
    }
    return out;
}

std::string reference_lookup(std::span<const ReferenceTopic> topics,
                             std::optional<std::string_view> topic) {
    const std::vector<Entry> index = build_index(topics);
    if (!topic) return topic_list(index);
    const std::string wanted = lower_text(trimmed(*topic));
    // Only the first dot separates topic and section; a later one is slugged like other
    // punctuation. "UI.Main Menu" becomes "ui.main-menu", and "ui.a.b" becomes "ui.a-b".
    const auto dot = wanted.find('.');
    const std::string key = dot == std::string::npos
                                ? reference_slug(wanted)
                                : reference_slug(wanted.substr(0, dot)) + "." +
                                      reference_slug(wanted.substr(dot + 1));
    if (key.empty()) return topic_list(index);
    // The first match answers, so of two sections with the same heading in one document the
    // earlier is returned.
    for (const Entry& entry : index) {
        if (entry.key == key) return entry.text;
    }
    return "No topic \"" + key + "\". " + topic_list(index);
}

std::string api_reference_text(std::optional<std::string_view> topic) {
    return reference_lookup(reference_topics(), topic);
}

std::string script_errors_report(std::span<const std::string> lines) {
    if (lines.empty()) return "studio world: no script errors live";
    // Counts elements, not text lines: an error that spans several lines is one error.
    std::string out = "studio world: NOT CLEAN, " + std::to_string(lines.size()) +
                      " script error(s) live under the current scripts:";
    for (const std::string& line : lines) out += "\n" + line;
    return out;
}

std::optional<std::string> still_broken_line(std::span<const std::string> lines) {
    if (lines.empty()) return std::nullopt;
    std::string_view first = lines.front();
    // Keeps just the first line of an error that carries more, such as a stack trace. Without a
    // line break find gives npos and the whole text stays. Three errors end in " (and 2 more)".
    first = first.substr(0, first.find('\n'));
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    std::string out = "Still broken after this run: " + std::string(first);
    if (lines.size() > 1) out += " (and " + std::to_string(lines.size() - 1) + " more)";
    return out;
}

}  // namespace dravo::agent
