#include "apps/cli/commands/local/check_world.h"

#include "morva/morva-blocks/package_kits.h"
#include "morva/morva-world/actions.h"
#include "morva/morva-world/engine_functions.h"
#include "morva/morva-world/install.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/scene/scene_instantiate.h"
#include "morva/morva-world/scene/stock_install.h"

namespace cli {

namespace {

using morva::world::World;

/// A fresh server world of the game's blocks with its game data and the stock library.
std::expected<World, Issues> build_check_world(const PackageForCheck& loaded) {
    const auto& manifest = loaded.package.manifest;
    auto world = morva::world::new_world({0, manifest.tick_hz, manifest.max_players, false},
                                         loaded.configs, morva::physics::new_physics_world());
    if (!world) return std::unexpected(Issues{new_issue("tovlen.toml", world.error().message())});
    (void)morva::blocks::install_package(*world, loaded.package, loaded.kits,
                                         morva::world::world_install());
    morva::world::scene::install_stock_library(*world, {});
    return std::move(*world);
}

}  // namespace

CheckReport check_world_steps(const PackageForCheck& loaded) {
    CheckReport report;
    const auto& package = loaded.package;
    const auto& manifest = package.manifest;
    auto world = build_check_world(loaded);
    if (!world) {
        report.errors = std::move(world.error());
        return report;
    }
    // The lenient pass keeps back the writes of kinds that scripts define; the scripts would
    // run here. When it failed, the strict pass runs on a world of its own, so that entities the
    // scripts spawned can never read as an instantiated scene.
    auto late = morva::world::scene::instantiate_entities(*world, package.entities, true);
    std::expected<Issues, Issues> scene;
    if (late) {
        world->store.insert_resource(std::move(*late));
        scene = morva::world::scene::apply_late_writes(*world);
    } else {
        auto fresh = build_check_world(loaded);
        if (!fresh) {
            report.errors = std::move(fresh.error());
            return report;
        }
        *world = std::move(*fresh);
        scene = morva::world::scene::instantiate_scene(*world, package.entities);
    }
    if (!scene) {
        for (auto& issue : scene.error()) report.errors.push_back(std::move(issue));
    } else {
        for (auto& issue : *scene) report.warnings.push_back(std::move(issue));
    }
    for (std::string& text : morva::world::scene::check_stock_usage(*world)) {
        report.warnings.push_back(new_issue("scene.json", std::move(text)));
    }
    for (auto& issue : morva::world::check_actions(*world, manifest.actions)) {
        report.warnings.push_back(std::move(issue));
    }
    return report;
}

}  // namespace cli
