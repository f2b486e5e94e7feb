#include "dravo/dravo-game/line_feed.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

#include "dravo/dravo-package/bundle/bundle_digest.h"

namespace dravo::game {

void feed_push(TestFeed& feed, std::uint32_t tick, std::string_view text) {
    if (feed.ring.size() >= feed_ring_lines) feed.ring.pop_front();
    feed.ring.emplace_back(text);
    if (feed.capture) feed.capture->emplace_back(text);
    if (feed.hub) feed.hub(tick, std::string(text));
}

void feed_print(TestFeed& feed, std::uint32_t tick, std::string_view text) {
    fmt::print(stderr, "{}\n", text);
    std::fflush(stderr);
    feed_push(feed, tick, text);
}

std::uint32_t view_every_for(std::uint32_t tick_hz) {
    return std::max<std::uint32_t>(1, tick_hz / 10);
}

std::string script_error_path(const std::string& chunk) {
    if (chunk.size() >= 7 && chunk.starts_with("shared/")) return chunk + ".luau";
    if (!chunk.empty() && chunk.front() == '@') return chunk;
    return fmt::format("server/{}.luau", chunk);
}

namespace {

/// Whether `c` can be part of a chunk name, so that a chunk name ending just before it reads as
/// part of a longer name.
bool in_name(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '/' || c == '.' || c == '@' || c == '-';
}

/// `text` with every `from` that does not continue a longer name replaced by `to`.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    if (from.empty()) return text;
    std::string out;
    std::size_t start = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1)) {
        if (at < start || (at > 0 && in_name(text[at - 1]))) continue;
        out.append(text, start, at - start);
        out.append(to);
        start = at + from.size();
    }
    out.append(text, start);
    return out;
}

}  // namespace

std::string format_script_error(const script::ScriptError& error) {
    const std::string path = script_error_path(error.script);
    const std::string tagged = path + ":";
    std::string message = replace_all(error.message, error.script + ":", tagged);
    const char* kind = script::kind_name(error.kind);
    // Only the message's own line tells where it was raised: a stack traceback after it names
    // the script too, but the line would then start without it.
    const std::string_view own_line = std::string_view(message).substr(0, message.find('\n'));
    if (own_line.find(tagged) != std::string_view::npos) return fmt::format("{}: {}", kind, message);
    return fmt::format("{}: {}: {}", path, kind, message);
}

std::string short_digest(const blake3::Digest& digest) {
    return dravo::package::digest_hex(digest).substr(0, 12);
}

}  // namespace dravo::game
