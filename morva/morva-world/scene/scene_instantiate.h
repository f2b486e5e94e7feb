#pragma once
// Scene instantiation: the package's scene entities become live entities with the script ids
// 1, 2, 3 ... in scene order, their folders and coerced components, and their part bodies.
// Nothing is spawned unless the whole scene is valid. The late-write window lets components
// of kinds that scripts define later wait in the world's `Late` record until it closes.

#include <expected>
#include <optional>
#include <span>

#include "dravo/dravo-package/issue.h"
#include "dravo/dravo-package/package.h"
#include "morva/morva-world/entities/late.h"
#include "morva/morva-world/replica/snapshot.h"
#include "morva/morva-world/world.h"

namespace morva::world::scene {

using dravo::package::Issues;

/// The most entities a scene may hold.
inline constexpr std::size_t max_scene_entities = 4096;

/// Creates the entities, or gives every problem of the scene in scene order and changes
/// nothing. With `lenient`, a component of a kind no one has defined yet waits as a deferred
/// write.
std::expected<Late, Issues> instantiate_entities(
    World& world, std::span<const dravo::package::SceneEntity> entities, bool lenient);

/// The strict build: the scene's warnings, or its problems.
std::expected<Issues, Issues> instantiate_scene(
    World& world, std::span<const dravo::package::SceneEntity> entities);

/// Opens the late-write window: the lenient build, then the world's full snapshot as the scene
/// made it goes into the window's replica. Its problems change nothing.
std::expected<void, Issues> rebuild_scene(World& world,
                                          std::span<const dravo::package::SceneEntity> entities);

/// Takes the scene replica out of the world (it is there once the window has closed).
std::optional<ReplicaSnapshot> take_scene_replica(World& world);

/// Replication's first baseline: the scene replica, or a fresh full snapshot when there is
/// none or it holds no entity (the strict build's window records none).
ReplicaSnapshot scene_baseline(World& world);

/// Closes the late-write window: every write still waiting is an unknown component. Gives the
/// scene's warnings in scene order (then the spawn-overlap warnings), or its problems alone.
/// Either way the window's replica becomes the world's `SceneReplica`.
std::expected<Issues, Issues> apply_late_writes(World& world);

}  // namespace morva::world::scene
