/*
 * Rewords "unknown component" issues whose component turns out to be defined in a client script,
 * and passes other issues through unchanged. The name is cut from the message, then each client
 * script's source is searched line by line for a matching call. This is a text search, not a
 * parse, so the call and its quoted name must stand on one line.
 */
#include <fmt/format.h>

#include <string_view>

#include "dravo/dravo-game/game_host.h"
#include "lib/base/text.h"

namespace dravo::game {

namespace {

constexpr std::string_view unknown_prefix = "unknown component \"";

// Zero-width characters such as U+200B are not in the set and count as text.
bool is_unicode_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

/// The position of the first character at or after `pos` that is not white space; a line
/// that is not valid UTF-8 is read byte by byte with ASCII white space only.
std::size_t skip_space(std::string_view text, std::size_t pos) {
    const bool valid = base::is_valid_utf8(text);
    while (pos < text.size()) {
        std::size_t next = pos;
        const char32_t c =
            valid ? base::decode_utf8(text, next) : static_cast<unsigned char>(text[next++]);
        // In a line read byte by byte, 0x85 and 0xA0 may be parts of a longer character, so bytes
        // from 0x80 up stop the skip.
        if (!is_unicode_space(c) || (!valid && c >= 0x80)) return pos;
        pos = next;
    }
    return pos;
}

/// Whether the line mentions `World.component` with exactly `name` in matching quotes.
bool line_defines(std::string_view line, std::string_view name) {
    constexpr std::string_view call = "World.component";
    for (std::size_t at = line.find(call); at != std::string_view::npos;
         at = line.find(call, at + 1)) {
        std::size_t pos = skip_space(line, at + call.size());
        if (pos >= line.size() || line[pos] != '(') continue;
        pos = skip_space(line, pos + 1);
        if (pos >= line.size() || (line[pos] != '\'' && line[pos] != '"')) continue;
        const char quote = line[pos];
        ++pos;
        if (line.substr(pos, name.size()) != name) continue;
        pos += name.size();
        // The closing quote must follow directly: looking for Door in "DoorFrame" finds F here,
        // and the search moves on to the next call in the line.
        if (pos < line.size() && line[pos] == quote) return true;
    }
    return false;
}

/// Whether the client script's source defines the component outside comment lines.
bool script_defines(std::string_view source, std::string_view name) {
    std::size_t start = 0;
    while (start <= source.size()) {
        std::size_t end = source.find('\n', start);
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t first = skip_space(line, 0);
        if (line.substr(first, 2) != "--" && line_defines(line, name)) return true;
        // The last line ends at the end of the source, with no newline to step over.
        if (end == source.size()) break;
        start = end + 1;
    }
    return false;
}

}  // namespace

Issues scene_errors(Issues problems, const std::vector<dravo::package::Script>& scripts) {
    if (scripts.empty()) return problems;
    for (Issue& problem : problems) {
        const std::string& message = problem.message;
        // The prefix has 19 characters and itself ends in a quote, so the bare prefix would pass
        // the other two tests and make the length below wrap around. With "Door" the message has
        // 24 characters, and 24 - 19 - 1 leaves the 4 of the name.
        if (message.size() < 20 || !message.starts_with(unknown_prefix) || message.back() != '"') {
            continue;
        }
        const std::string_view name = std::string_view(message).substr(
            unknown_prefix.size(), message.size() - unknown_prefix.size() - 1);
        for (const auto& script : scripts) {
            if (script.side != dravo::package::Side::Client) continue;
            if (!script_defines(script.source, name)) continue;
            problem.message = fmt::format(
                "component {} is defined only by client script {}; scene components must come "
                "from blocks, server or shared scripts",
                name, fmt::format("client/{}.luau", script.path));
            // The new message has replaced the text that name points into, so name must not be
            // used again. The first matching client script in list order is the one reported.
            break;
        }
    }
    return problems;
}

}  // namespace dravo::game
