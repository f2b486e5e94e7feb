#include "apps/cli/commands/local/check_world.h"

#include <fmt/format.h>

#include <algorithm>

#include "dravo/dravo-script/host/host.h"
#include "dravo/dravo-package/media/stock_images.h"
#include "dravo/dravo-script/load/load.h"
#include "lib/luau/runtime/heap_lane.h"
#include "dravo/dravo-stock3d/builtin.h"
#include "morva/morva-blocks/blocks/tutorial/tutorial_actions.h"
#include "morva/morva-blocks/kits/package_kits.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-blocks/runtime/scene_blocks_check.h"
#include "morva/morva-kit-rpg/script/script_fns.h"
#include "morva/morva-world/actions/actions.h"
#include "morva/morva-world/install.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/scene/scene_instantiate.h"
#include "morva/morva-world/scene/stock_install.h"
#include "morva/morva-world/scene/stock_resources.h"

namespace cli {

using morva::world::World;

std::expected<World, Issues> build_check_world(const PackageForCheck& loaded,
                                               dravo::package::Side side) {
    const auto& manifest = loaded.package.manifest;
    const bool client = side == dravo::package::Side::Client;
    auto world = morva::world::new_world({0, manifest.tick_hz, manifest.max_players, client},
                                         loaded.configs, morva::physics::new_physics_world());
    if (!world) return std::unexpected(Issues{new_issue("tovlen.toml", world.error().message())});
    morva::blocks::install_block_world(*world);
    // The stock sprite sheets as the game host installs them, so the check sees the pictures a
    // scene's sprites name; a library that does not read leaves none (the game host tells it).
    auto install = morva::world::world_install();
    install.insert_sprite_sheets = [](World& w) {
        if (auto sheets = dravo::package::load_stock_images()) {
            morva::world::scene::insert_sprite_sheets(w, std::move(*sheets));
        }
    };
    (void)morva::blocks::install_package(*world, loaded.package, loaded.kits, install);
    // The built-in stock library, as the game host installs it; a failed load leaves the check
    // world without stock data (the game host reports it).
    if (auto library = dravo::stock3d::shared_stock3d_library()) {
        morva::world::scene::install_stock_library(*world, std::move(*library));
    } else {
        morva::world::scene::install_stock_library(*world, morva::world::scene::StockLibrary{});
    }
    if (client) {
        auto actions = morva::world::add_move_actions(*world, manifest.actions);
        morva::world::insert_actions(*world, std::move(actions));
    }
    return std::move(*world);
}

Issues check_side_scripts(dravo::package::Side side,
                          const std::vector<dravo::package::Script>& scripts, World& world,
                          const luau::HeapLane* heap_lane) {
    const bool client = side == dravo::package::Side::Client;
    auto host = dravo::script::create_script_host(
        {.memory_limit = 67'108'864,
         .cpu_budget_ms = 5.0f,
         .deterministic = false,
         .heap_lane = heap_lane},
        client);
    if (!host) return Issues{new_issue("package", host.error().to_string())};
    Issues issues;
    auto errors = dravo::script::load_scripts(*host, scripts, world);
    if (!errors) return issues;
    for (const dravo::script::ScriptError& error : *errors) {
        std::string_view name = error.script;
        std::string path;
        if (name.starts_with("shared/")) {
            path = error.script + ".luau";
        } else if (name.starts_with("@std/")) {
            // A built-in module has no file: its errors are told at its module name.
            path = error.script;
        } else {
            path = fmt::format("{}/{}.luau", dravo::package::side_name(side), error.script);
        }
        issues.push_back(
            new_issue(std::move(path),
                      fmt::format("{}: {}", dravo::script::kind_name(error.kind), error.message)));
    }
    return issues;
}

SceneCheck check_scene_and_scripts(const PackageForCheck& loaded, World& world,
                                   const luau::HeapLane* heap_lane) {
    const auto& package = loaded.package;
    const bool late = morva::world::scene::rebuild_scene(world, package.entities).has_value();
    Issues scripts =
        check_side_scripts(dravo::package::Side::Server, package.scripts, world, heap_lane);
    if (!scripts.empty()) return {SceneCheck::Kind::ScriptsFailed, std::move(scripts)};
    std::expected<Issues, Issues> scene;
    if (late) {
        scene = morva::world::scene::apply_late_writes(world);
    } else {
        // The lenient pass changed nothing and scripts cannot spawn while they load, so the
        // strict pass builds the scene from scratch here, where the scripts' kinds are known.
        scene = morva::world::scene::instantiate_scene(world, package.entities);
    }
    if (!scene) return {SceneCheck::Kind::Failed, std::move(scene.error())};
    return {SceneCheck::Kind::Passed, std::move(*scene)};
}

CheckReport check_world_steps(PackageForCheck& loaded) {
    CheckReport report;
    auto append = [](Issues& to, Issues&& from) {
        for (auto& issue : from) to.push_back(std::move(issue));
    };
    const auto& package = loaded.package;
    auto world = build_check_world(loaded, dravo::package::Side::Server);
    if (!world) {
        report.errors = std::move(world.error());
        return report;
    }
    // The room's lane number: the check's states lie where the room's first states do.
    constexpr int k_check_lane = 0;
    const auto lane = luau::HeapLane::take(k_check_lane);
    const luau::HeapLane* heap_lane = lane ? &*lane : nullptr;
    SceneCheck scene = check_scene_and_scripts(loaded, *world, heap_lane);
    morva::kit_rpg::drop_handled_command_warnings(loaded.warnings, *world);
    // The client's scripts run over a client world of their own, as a joining client's do.
    Issues client_issues;
    if (auto client_world = build_check_world(loaded, dravo::package::Side::Client)) {
        client_issues = check_side_scripts(dravo::package::Side::Client, package.scripts,
                                           *client_world, heap_lane);
    } else {
        client_issues = std::move(client_world.error());
    }
    append(scene.kind == SceneCheck::Kind::Passed ? report.warnings : report.errors,
           std::move(scene.issues));
    if (scene.kind != SceneCheck::Kind::ScriptsFailed) {
        if (auto blocks = morva::blocks::check_scene_blocks(*world)) {
            append(report.warnings, std::move(*blocks));
        } else {
            append(report.errors, std::move(blocks.error()));
        }
        for (std::string& text : morva::world::scene::check_stock_usage(*world)) {
            report.warnings.push_back(new_issue("scene.json", std::move(text)));
        }
    }
    // The tutorial's steps against the actions a player can press, as a server build checks
    // them: this needs only the blocks and the actions, so it runs even when scripts failed.
    std::vector<std::string> action_ids;
    for (const auto& action : morva::world::add_move_actions(*world, package.manifest.actions)) {
        action_ids.push_back(action.id);
    }
    append(report.errors, morva::blocks::tutorial_action_errors(world->blocks, action_ids));
    // A shared module loads on both sides: a failure the server's load told is not told again.
    for (Issue& issue : client_issues) {
        if (std::find(report.errors.begin(), report.errors.end(), issue) == report.errors.end())
            report.errors.push_back(std::move(issue));
    }
    append(report.warnings, morva::world::check_actions(*world, package.manifest.actions));
    morva::kit_rpg::drop_handled_command_warnings(report.warnings, *world);
    return report;
}

}  // namespace cli
