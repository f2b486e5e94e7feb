#include "dravo/dravo-game/game_host.h"

#include <algorithm>
#include <utility>

#include "dravo/dravo-package/bundle/bundle_digest.h"
#include "dravo/dravo-package/bundle/bundle_writer.h"
#include "dravo/dravo-script/load/load.h"
#include "morva/morva-blocks/blocks/tutorial/tutorial_actions.h"
#include "morva/morva-kit-rpg/script/script_fns.h"
#include "morva/morva-blocks/kits/package_kits.h"
#include "morva/morva-blocks/runtime/scene_blocks_check.h"
#include "morva/morva-blocks/runtime/tweens/tween_system.h"
#include "morva/morva-world/actions/actions.h"
#include "morva/morva-world/install.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/replica/snapshot.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/scene/scene_instantiate.h"
#include "morva/morva-world/scene/stock_install.h"
#include "morva/morva-world/scene/stock_resources.h"
#include "morva/morva-world/effects/sounds.h"

namespace dravo::game {

namespace {

using Kind = GameHostError::Kind;
namespace scene = morva::world::scene;

std::unexpected<GameHostError> fail_with(Kind kind, Issues issues) {
    return std::unexpected(GameHostError{kind, std::move(issues), {}});
}

void append(Issues& to, Issues from) {
    for (Issue& issue : from) to.push_back(std::move(issue));
}

}  // namespace

const char* kind_name(GameHostError::Kind kind) {
    switch (kind) {
        case Kind::Config:
            return "Config";
        case Kind::Scripts:
            return "Scripts";
        case Kind::Scene:
            return "Scene";
    }
    return "Config";
}

void refresh_bundle(GameHost& host) {
    host.bundle = dravo::package::package_bundle_bytes(host.package);
    host.bundle_digest = dravo::package::blake3_digest(host.bundle);
}

std::expected<GameHost, GameHostError> build_game_host(dravo::package::Package package,
                                                       ScriptLimits limits, std::uint64_t seed,
                                                       const BuildSources& sources) {
    GameHost host;
    const auto& manifest = package.manifest;

    // Blocks and kits: the kits the package selects, then the block settings check.
    host.kits = morva::blocks::package_live_kits(package);
    auto resolved = morva::blocks::resolve_game_blocks(manifest.blocks, manifest.tables, host.kits);
    if (!resolved) return fail_with(Kind::Config, std::move(resolved.error()));
    host.warnings = std::move(resolved->warnings);

    // The world, with the manifest's tick rate and player limit (clamped by the world).
    auto world =
        morva::world::new_world({seed, manifest.tick_hz, manifest.max_players, false},
                                std::move(resolved->configs), morva::physics::new_physics_world());
    if (!world) {
        return fail_with(Kind::Config, {Issue{"tovlen.toml", world.error().to_string()}});
    }
    host.world = std::move(*world);
    morva::blocks::install_block_world(host.world);
    host.hooks = morva::blocks::block_behaviours().host;
    for (const morva::world::BlockConfig& block : host.world.blocks) {
        if (block.descriptor.clock_setter.empty()) continue;
        if (auto setter = morva::world::find_bound_function(host.world, block.descriptor.name,
                                                            block.descriptor.clock_setter)) {
            host.clock_setters.push_back(*setter);
        }
    }

    // Stock images: a library that does not read leaves a warning and no images.
    std::optional<std::string> images_failure;
    std::vector<dravo::package::StockImage> images;
    if (sources.stock_images) {
        if (auto read = sources.stock_images()) {
            images = std::move(*read);
        } else {
            images_failure = read.error();
        }
    }

    auto install = morva::world::world_install();
    install.insert_sprite_sheets = [&images](morva::world::World& world) {
        scene::insert_sprite_sheets(world, std::move(images));
    };
    auto installed = morva::blocks::install_package(host.world, package, host.kits, install);
    if (!installed) return fail_with(Kind::Config, {Issue{"tovlen.toml", installed.error()}});
    append(host.warnings, std::move(*installed));
    if (images_failure) host.warnings.push_back({"assets/stock2d", *images_failure});

    // The stock 3D library: a failure leaves a warning and a world without stock models.
    if (sources.stock3d) {
        if (auto library = sources.stock3d(); library) {
            scene::install_stock_library(host.world, std::move(*library));
        } else {
            host.warnings.push_back({"assets/stock3d", library.error()});
        }
    } else {
        scene::install_stock_library(host.world, scene::StockLibrary{});
    }

    morva::world::set_sounds(host.world, morva::world::list_sounds(package));

    script::ScriptHostConfig config;
    config.memory_limit = limits.memory_limit;
    config.cpu_budget_ms = limits.cpu_budget_ms;
    config.deterministic = limits.deterministic;
    config.heap_lane = limits.heap_lane;
    auto scripts = script::create_script_host(config, false);
    if (!scripts) {
        return std::unexpected(GameHostError{
            Kind::Scripts,
            {},
            {{"<host>", scripts.error().to_string(), script::ScriptErrorKind::Runtime}}});
    }
    host.scripts = std::move(*scripts);
    host.scripts.state->tick = host.world.tick;
    host.scripts.state->tick_hz = host.world.tick_hz;

    // The early scene holds back writes of kinds the scripts have yet to define; its replica
    // (the scene as instantiated, with those writes as the scripts define their kinds) is the
    // replication history's base.
    const bool early_scene = scene::rebuild_scene(host.world, package.entities).has_value();

    // The server and shared scripts run now: the kinds they define receive the held writes.
    if (auto errors = script::load_scripts(host.scripts, package.scripts, host.world)) {
        const bool compiled = std::ranges::none_of(*errors, [](const script::ScriptError& e) {
            return e.kind == script::ScriptErrorKind::Compile;
        });
        if (!sources.keep_run_failures || !compiled) {
            return std::unexpected(GameHostError{Kind::Scripts, {}, std::move(*errors)});
        }
        host.load_failures = std::move(*errors);
    }
    // What the scripts printed while loading reaches the room with the first tick.
    host.lines = std::exchange(host.scripts.state->log_lines, {});

    auto completed = early_scene ? scene::apply_late_writes(host.world)
                                 : scene::instantiate_scene(host.world, package.entities);
    if (!completed) {
        return fail_with(Kind::Scene, scene_errors(std::move(completed.error()), package.scripts));
    }
    append(host.warnings, std::move(*completed));

    // How the blocks use the scene, then the tutorial's steps against the game's actions.
    auto scene_blocks = morva::blocks::check_scene_blocks(host.world);
    if (!scene_blocks) return fail_with(Kind::Scene, std::move(scene_blocks.error()));
    append(host.warnings, std::move(*scene_blocks));
    std::vector<std::string> action_ids;
    for (const auto& action : morva::world::add_move_actions(host.world, manifest.actions)) {
        action_ids.push_back(action.id);
    }
    if (Issues steps = morva::blocks::tutorial_action_errors(host.world.blocks, action_ids);
        !steps.empty()) {
        return fail_with(Kind::Scene, std::move(steps));
    }

    for (std::string& text : scene::check_stock_usage(host.world)) {
        host.warnings.push_back({"scene.json", std::move(text)});
    }
    append(host.warnings, morva::world::check_actions(host.world, manifest.actions));
    // The map commands that the scripts took on while they loaded are not worth a warning.
    morva::kit_rpg::drop_handled_command_warnings(host.warnings, host.world);

    host.replica = morva::world::init_replica_log(scene::scene_baseline(host.world),
                                                  morva::world::replica_window(host.world));

    host.package = std::move(package);
    refresh_bundle(host);
    return host;
}

}  // namespace dravo::game
