#pragma once
// STAND-IN until the game host library lands: the narrowest game host and line feed the server
// core needs (build from a package, the tick rate, a tick counter, the word filter copy, the
// build warnings, and the room's ring of recent lines). It runs no world and no scripts; the
// real game host replaces this file whole.

#include <cstdint>
#include <deque>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-package/package.h"
#include "morva/morva-moderation/word_filter.h"

namespace dravo::server {

/// What the room grants the scripts of its game host.
struct ScriptLimits {
    /// Memory of one script state (bytes).
    std::uint64_t memory_limit = 64ull << 20;
    /// CPU budget of one script resume (ms).
    double cpu_budget_ms = 5.0;
    bool deterministic = false;
};

/// The running game of a room.
struct GameHost {
    package::Package package;
    /// Ticks per second, kept between 20 and 60.
    std::uint32_t tick_hz = 30;
    /// Ticks stepped so far.
    std::uint32_t tick = 0;
    std::uint64_t seed = 0;
    morva::moderation::WordFilter word_filter;
    /// Warnings the build collected, taken by the room.
    package::Issues warnings;
    /// Lines queued for the next tick's output.
    std::vector<std::string> lines;
};

/// What one tick hands the room.
struct TickOutput {
    std::vector<std::string> lines;
};

/// Builds the game host of `package`; the lines say why it cannot be built.
std::expected<GameHost, std::vector<std::string>> build_game_host(package::Package package,
                                                                  const ScriptLimits& limits,
                                                                  std::uint64_t seed);

/// One tick of the game host.
TickOutput host_tick(GameHost& host);

/// Gives the game host its own copy of the word filter.
void install_word_filter(GameHost& host, morva::moderation::WordFilter filter);

/// The names of the blocks the running game uses, in manifest order.
std::vector<std::string> block_names(const GameHost& host);

/// The most lines the feed's ring keeps.
inline constexpr std::size_t feed_ring_size = 50;

/// The room's line feed: the last lines, and every line for a studio console while one runs.
struct TestFeed {
    std::optional<std::vector<std::string>> capture;
    std::deque<std::string> ring;
    /// Ticks between two world views for the test-control hub.
    std::uint32_t view_every = 1;
};

/// Appends one line (the tick goes to the test-control hub, which this build does not carry).
void feed_push(TestFeed& feed, std::uint32_t tick, const std::string& text);

/// Writes the line on standard error, then pushes it.
void feed_print(TestFeed& feed, std::uint32_t tick, const std::string& text);

}  // namespace dravo::server
