#pragma once
// The client world's build from the loaded bundle and the Welcome, its update in place after a
// reload, and the kits' patches to the running world.

#include "morva/morva-client/session.h"

namespace morva::client {

/// Builds the client world from `loaded` and the pending Welcome: blocks and kits, a mirror
/// world, the package install, the stock library, the Welcome's script kinds and the scene.
/// The first problem fails the session with "package check failed: {}". Then the session
/// plays and the queued patches are applied.
void build_client_world(ClientSession& session);

/// Takes a reloaded package into the running world: actions, items, sounds and the reload's
/// script kinds (a kind that cannot be defined leaves "reload: {}" in `notice`).
void reload_client_world(ClientSession& session, std::vector<blocks::BlockComponent> definitions);

/// Applies a kit's patch to the client world, or queues it until the world is built.
void apply_patch(ClientSession& session, message::Patch patch);

}  // namespace morva::client
