/*
 * Keeps the minimal state of a running game and of its line feed. Lines queued in host.lines leave
 * with the next host_tick, while feed_print ends in feed_push, so a printed line also reaches the
 * ring and the capture.
 */
#include "dravo/dravo-server/game_host_shim.h"

#include <algorithm>
#include <cstdio>

namespace dravo::server {

std::expected<GameHost, std::vector<std::string>> build_game_host(package::Package package,
                                                                  const ScriptLimits&,
                                                                  std::uint64_t seed) {
    GameHost host;
    // Read before the package is moved into the host below; a manifest rate of 10 becomes 20, and
    // 144 becomes 60.
    host.tick_hz = std::clamp<std::uint32_t>(package.manifest.tick_hz, 20, 60);
    host.seed = seed;
    host.package = std::move(package);
    return host;
}

TickOutput host_tick(GameHost& host) {
    ++host.tick;
    TickOutput out;
    // The swap leaves host.lines empty, so no line goes out twice.
    out.lines.swap(host.lines);
    return out;
}

void install_word_filter(GameHost& host, morva::moderation::WordFilter filter) {
    host.word_filter = std::move(filter);
}

std::vector<std::string> block_names(const GameHost& host) {
    std::vector<std::string> names;
    for (const auto& pin : host.package.manifest.blocks) names.push_back(pin.name);
    return names;
}

void feed_push(TestFeed& feed, std::uint32_t, const std::string& text) {
    if (feed.ring.size() >= feed_ring_size) feed.ring.pop_front();
    feed.ring.push_back(text);
    if (feed.capture) feed.capture->push_back(text);
}

void feed_print(TestFeed& feed, std::uint32_t tick, const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    feed_push(feed, tick, text);
}

}  // namespace dravo::server
