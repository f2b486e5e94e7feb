#pragma once
// A room built the way a game builds it, for the benchmarks that run a game's scripts against the
// real script host: its manifest's text and the game's scripts, no stock images. A room that does
// not build ends the program with why.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dravo/dravo-game/player_calls.h"
#include "dravo/dravo-package/manifest.h"
#include "dravo/dravo-package/values/data_text.h"

namespace bench {

/// Ends the program `program` with `why` on standard error.
[[noreturn]] inline void fail(const char* program, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", program, why.c_str());
    std::abort();
}

/// The room of the manifest `manifest` (TOML text) with the scripts `scripts`, its script state
/// in `heap_lane` (a lane the calling thread owns; none: the system places its memory).
inline dravo::game::GameHost game_room(const char* program, const std::string& manifest,
                                       std::vector<dravo::package::Script> scripts = {},
                                       const luau::HeapLane* heap_lane = nullptr) {
    dravo::package::Package package;
    auto value = dravo::package::parse_toml_value("tovlen.toml", manifest);
    if (!value) fail(program, value.error().to_string());
    auto read = dravo::package::read_manifest(*value);
    if (!read) fail(program, read.error().front().to_string());
    package.manifest = std::move(*read);
    package.scripts = std::move(scripts);
    dravo::game::BuildSources sources;
    sources.stock_images = [] {
        return std::expected<std::vector<dravo::package::StockImage>, std::string>{};
    };
    auto host = dravo::game::build_game_host(
        std::move(package), dravo::game::ScriptLimits{.heap_lane = heap_lane}, 7, sources);
    if (!host) {
        std::string text =
            std::string("the room does not build: ") + dravo::game::kind_name(host.error().kind);
        for (const auto& issue : host.error().issues) text += "; " + issue.to_string();
        for (const auto& error : host.error().script_errors) text += "; " + error.message;
        fail(program, text);
    }
    return std::move(*host);
}

}  // namespace bench
