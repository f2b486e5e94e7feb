#pragma once
// The game host: the whole running state of one game — the world, the server side's script
// host, the package it came from with its bundle and digest, and the queues that carry work
// from one tick to the next — and `build_game_host`, which turns a loaded package into one.
// The tick is tick.h; the room's calls for players and clients are player_calls.h.

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dravo/dravo-net/messages/ui_message.h"
#include "dravo/dravo-package/package.h"
#include "dravo/dravo-package/media/stock_images.h"
#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-script/host/inbound.h"
#include "dravo/dravo-stock3d/builtin.h"
#include "lib/blake3/blake3.h"
#include "morva/morva-blocks/kits/genre_kit.h"
#include "morva/morva-blocks/live/host_hooks.h"
#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/replica/log.h"
#include "morva/morva-world/scene/stock_resources.h"
#include "morva/morva-world/world.h"

namespace dravo::game {

using dravo::package::Issue;
using dravo::package::Issues;
using morva::blocks::PlayerUi;
using morva::world::PlayerKey;
using morva::world::ScriptId;
using morva::world::World;

/// The settings handed to the server's script host.
struct ScriptLimits {
    std::uint64_t memory_limit = 67'108'864;  ///< bytes (64 MiB for the room)
    float cpu_budget_ms = 5.0f;               ///< CPU budget per resume (ms)
    bool deterministic = false;               ///< CPU time counts budget checks
    /// The heap lane of the host's script state, owned by the thread that builds the host;
    /// none: the system places its memory.
    const luau::HeapLane* heap_lane = nullptr;
};

/// Why a build failed: the kind and its list (issues, or script errors for `Scripts`).
struct GameHostError {
    enum class Kind : std::uint8_t { Config, Scripts, Scene };
    Kind kind = Kind::Config;
    Issues issues;
    std::vector<script::ScriptError> script_errors;
};

/// The name of a failure kind ("Config", "Scripts", "Scene").
const char* kind_name(GameHostError::Kind kind);

/// Where a build takes the built-in libraries from; the defaults are the program's own.
struct BuildSources {
    /// The stock image library (a failure becomes a warning on "assets/stock2d").
    std::function<std::expected<std::vector<dravo::package::StockImage>, std::string>()>
        stock_images = dravo::package::load_stock_images;
    /// The stock 3D library (a failure becomes a warning on "assets/stock3d"); none gives the
    /// world an empty library.
    std::function<
        std::expected<std::shared_ptr<const morva::world::scene::StockLibrary>, std::string>()>
        stock3d = dravo::stock3d::shared_stock3d_library;
    /// A watched (local, live-edited) build keeps going past scripts that fail while their
    /// top level runs (Runtime, Timeout, Memory): those scripts stay stopped where they failed
    /// and their errors land in `GameHost::load_failures`, as errors at run time would. A
    /// script that does not compile still fails the build.
    bool keep_run_failures = false;
};

/// One running game.
struct GameHost {
    morva::world::World world;
    /// BLAKE3 digest of `bundle`.
    blake3::Digest bundle_digest{};
    /// The server side's script host.
    script::ScriptHost scripts;
    /// The replication history of the world.
    morva::world::ReplicaLog replica;
    /// The package the world was built from (scripts replaced by each successful reload).
    dravo::package::Package package;
    /// The package as bundle bytes, sent to joining clients.
    std::vector<std::uint8_t> bundle;
    /// The kits the game uses, in kit order.
    std::vector<const morva::blocks::GenreKit*> kits;
    /// Client events for the scripts; the next tick takes them all.
    std::vector<script::InboundEvent> inbound;
    /// Console lines for the room; the next tick takes them all.
    std::vector<std::string> lines;
    /// Per player, the view of each player-view hook (by its place in `hooks`) last sent to
    /// its client.
    std::map<PlayerKey, std::vector<std::optional<net::UiMessageDto>>> views_sent;
    /// The build's warnings, in the order found.
    Issues warnings;
    /// The script failures a `keep_run_failures` build went past, in the order raised.
    std::vector<script::ScriptError> load_failures;
    /// The bound blocks' host hooks and services, taken once when the world is built.
    morva::blocks::HostHooks hooks;
    /// Charges one pick to the player's pick budget of the engine menus; true when it may go
    /// on. Unset (as a built host has it): the script state's menu book charges it.
    std::function<bool(World&, ScriptId)> allow_menu_pick;
    /// The bound `setClock` functions of the blocks that keep a wall clock (quests,
    /// leaderboards), found once; the room calls them every tick.
    std::vector<morva::world::BlockFunctionHandle> clock_setters;
};

/// Builds a game host from a loaded, checked package with the script limits and the world's
/// random seed. The package moves in; on failure nothing of the build is kept.
std::expected<GameHost, GameHostError> build_game_host(dravo::package::Package package,
                                                       ScriptLimits limits, std::uint64_t seed,
                                                       const BuildSources& sources = {});

/// Rewrites scene problems that name a component only a client script defines: "component {}
/// is defined only by client script {}; scene components must come from blocks, server or
/// shared scripts". Other problems keep their messages.
Issues scene_errors(Issues problems, const std::vector<dravo::package::Script>& scripts);

/// The package's bundle bytes and their digest.
void refresh_bundle(GameHost& host);

}  // namespace dravo::game
