#pragma once
// The room's line feed: the last 50 console lines for moderators, every line for the studio
// console while a studio exists, and every line with its tick for the test-control hub; and
// the two formatters whose output goes into it. Used on the server thread only.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dravo/dravo-script/host/script_state.h"
#include "lib/blake3/blake3.h"

namespace dravo::game {

/// Lines the ring keeps.
inline constexpr std::size_t feed_ring_lines = 50;

/// Hands one line with its tick to the test-control hub (which sends it to every test client).
using FeedHub = std::function<void(std::uint32_t tick, const std::string& text)>;

/// The room's line feed.
struct TestFeed {
    /// Present while the server has a studio: every pushed line, until the studio takes them.
    std::optional<std::vector<std::string>> capture;
    /// Set while the server runs a test-control hub.
    FeedHub hub;
    /// The last `feed_ring_lines` lines, oldest first.
    std::deque<std::string> ring;
    /// Ticks between two world views for the hub.
    std::uint32_t view_every = 1;
};

/// Appends one line; `tick` is the game's tick, 0 while the room is built or rebuilt.
void feed_push(TestFeed& feed, std::uint32_t tick, std::string_view text);

/// Writes the text and a line break on standard error, then pushes it.
void feed_print(TestFeed& feed, std::uint32_t tick, std::string_view text);

/// Ticks between two hub world views at a tick rate: max(1, tick_hz / 10).
std::uint32_t view_every_for(std::uint32_t tick_hz);

/// The path ("server/main.luau", "shared/util.luau") of a server-side chunk name.
std::string script_error_path(const std::string& chunk);

/// The console line of one script error, its chunk name turned into the script's path.
std::string format_script_error(const script::ScriptError& error);

/// The first 12 hexadecimal digits of a package digest.
std::string short_digest(const blake3::Digest& digest);

}  // namespace dravo::game
