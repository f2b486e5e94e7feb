/*
 * Turns a session's loaded package and pending Welcome into a playing client world.
 * `build_client_world` takes the Welcome, builds the world in a local variable and stores it in
 * the session only once the build has succeeded, so a failure leaves no half-made client. Until
 * then `apply_patch` queues patches while a Welcome is pending; the build drains that queue
 * through `apply_patch` itself, after the client is in place. `reload_client_world` works on the
 * existing world and does not instantiate the scene again.
 */
#include "morva/morva-client/session_build.h"

#include "morva/morva-client/prediction/ball_scene_source.h"
#include "morva/morva-blocks/kits/package_kits.h"
#include "morva/morva-blocks/runtime/tweens/tween_system.h"
#include "morva/morva-world/actions/actions.h"
#include "morva/morva-world/registry/define_component.h"
#include "morva/morva-blocks/live/behaviours.h"
#include "morva/morva-world/install.h"
#include "morva/morva-world/items/items.h"
#include "morva/morva-world/new_world.h"
#include "morva/morva-world/scene/scene_instantiate.h"
#include "morva/morva-world/scene/stock_install.h"
#include "morva/morva-world/effects/sounds.h"

namespace morva::client {

namespace {

// The separator goes in only once `out` has text, so one issue stands alone, two read "a; b" and
// an empty list gives an empty string.
std::string joined(const dravo::package::Issues& issues) {
    std::string out;
    for (const auto& issue : issues) {
        if (!out.empty()) out += "; ";
        out += issue.to_string();
    }
    return out;
}

// The world of the loaded package, or the problem text.
std::expected<world::World, std::string> build_world(ClientSession& session,
                                                     const PendingWelcome& welcome) {
    const dravo::package::Package& package = session.loaded->package;
    const auto kits = blocks::package_live_kits(package);
    auto resolved =
        blocks::resolve_game_blocks(package.manifest.blocks, package.manifest.tables, kits);
    if (!resolved) return std::unexpected(joined(resolved.error()));
    auto made = world::new_world({0, session.tick_hz, package.manifest.max_players, true},
                                 std::move(resolved->configs), physics::new_physics_world());
    if (!made) return std::unexpected(made.error().to_string());
    world::World w = std::move(*made);
    blocks::install_block_world(w);
    auto installed = blocks::install_package(w, package, kits, world::world_install());
    if (!installed) return std::unexpected(installed.error());
    world::scene::install_stock_library(w, session.stock_source);
    // The definitions are registered before the scene is instantiated below, and the first that
    // fails ends the build, whereas a reload notes the failure and goes on.
    for (const blocks::BlockComponent& def : welcome.definitions) {
        auto defined = world::define_component(w, def);
        if (!defined) return std::unexpected(defined.error().to_string());
    }
    auto scene = world::scene::instantiate_scene(w, package.entities);
    if (!scene) return std::unexpected(joined(scene.error()));
    world::insert_actions(w, world::add_move_actions(w, package.manifest.actions));
    world::set_sounds(w, world::list_sounds(package));
    return w;
}

}  // namespace

void build_client_world(ClientSession& session) {
    if (!session.pending_welcome) return;
    // Taking the Welcome out and resetting the field makes a second call return at once until
    // another Welcome arrives.
    PendingWelcome welcome = std::move(*session.pending_welcome);
    session.pending_welcome.reset();
    if (!session.loaded) return;
    auto built = build_world(session, welcome);
    if (!built) {
        session.loaded.reset();
        fail_session(session, "package check failed: " + built.error());
        return;
    }
    ClientWorld client{std::move(*built),
                       welcome.player,
                       std::nullopt,
                       std::nullopt,
                       session.loaded->package.manifest.relevance_radius,
                       {}};
    client.ball_prediction.scene_source = ball_scene_source();
    session.client = std::move(client);
    session.state = state::Playing{};
    // Patches move to a local first because `apply_patch` can itself append to `queued_patches`,
    // which could invalidate a loop over it; `clear` gives the moved-from vector a known empty
    // state. `client` is already set, so no patch goes back into the queue.
    std::vector<message::Patch> queued = std::move(session.queued_patches);
    session.queued_patches.clear();
    for (message::Patch& patch : queued) apply_patch(session, std::move(patch));
}

void reload_client_world(ClientSession& session, std::vector<blocks::BlockComponent> definitions) {
    if (!session.client || !session.loaded) return;
    world::World& w = session.client->world;
    const dravo::package::Package& package = session.loaded->package;
    world::insert_actions(w, world::add_move_actions(w, package.manifest.actions));
    world::set_items(w, package.manifest.items);
    world::set_sounds(w, world::list_sounds(package));
    for (blocks::BlockComponent& def : definitions) {
        auto defined = world::define_component_values(w, std::move(def));
        // A later failure overwrites an earlier one: when the first and third of three definitions
        // fail, the second is still attempted and `notice` names the third.
        if (!defined) session.notice = "reload: " + defined.error().to_string();
    }
}

void apply_patch(ClientSession& session, message::Patch patch) {
    if (!session.client) {
        // With neither a client nor a pending Welcome there is no world to wait for, and the patch
        // is dropped.
        if (session.pending_welcome) session.queued_patches.push_back(std::move(patch));
        return;
    }
    // No installed kit patches a running client world yet.
    session.notice = fmt::format("patch {}/{}: no kit patches it", patch.kit, patch.name);
}

}  // namespace morva::client
