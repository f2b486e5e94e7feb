#pragma once
// The scene's deferred-write store: a world resource while a scene is being finished. Scene
// instantiation leaves here the component values whose kind no one has defined yet; each
// script definition of a component takes over the writes that name it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "dravo/dravo-package/values/data_value.h"
#include "dravo/dravo-package/issue.h"
#include "morva/morva-schema/component_record.h"
#include "morva/morva-world/ids.h"

namespace morva::world {

/// A scene component value waiting for its kind.
struct DeferredWrite {
    /// The component's path for messages: the entity's scene context, ".", the name.
    std::string path;
    std::string component;
    dravo::package::DataValue value;
    /// Positions in the scene: the entity's and the component's within the entity.
    std::uint64_t entity_position = 0;
    std::uint64_t component_position = 0;
    /// The entity's script id (entity position + 1).
    ScriptId id = 0;
    /// True when an earlier component of the same entity has the same name.
    bool duplicate = false;
};

/// An issue with the scene position it concerns, so that lists can be put in scene order.
struct KeyedIssue {
    std::uint64_t entity_position = 0;
    std::uint64_t component_position = 0;
    dravo::package::Issue issue;
};

/// The world as the scene made it: the full replication snapshot (script id to record) taken
/// right after the scene's entities were created, and the tick it was taken at. The late
/// writes add their components to it as they are applied; replication takes it as its first
/// baseline.
struct SceneReplica {
    std::map<ScriptId, schema::ComponentRecord> snapshot;
    std::uint32_t tick = 0;
};

/// The deferred-write store.
struct Late {
    std::vector<DeferredWrite> writes;
    std::vector<KeyedIssue> warnings;
    std::vector<KeyedIssue> errors;
    dravo::package::Issues overlap_warnings;
    /// Scene name to the script id of the first entity with that name.
    std::map<std::string, std::uint32_t, std::less<>> scene_names;
    /// Filled when the scene is built early; empty after the strict build.
    SceneReplica replica;
};

}  // namespace morva::world
