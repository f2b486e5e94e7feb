#pragma once
// Creating the world of one game: the entity store, the component registry filled from the
// game's block configurations (in the given order; kind indices follow registration order),
// the physics world, and the clamped settings.

#include <cstdint>
#include <memory>
#include <vector>

#include "lib/base/error.h"
#include "morva/morva-world/world.h"

namespace morva::world {

/// What a world is made with.
struct WorldOptions {
    std::uint64_t seed = 0;
    /// Ticks per second; clamped to 20..60.
    std::uint32_t tick_hz = 20;
    /// Player limit; clamped to 1..128 (0 means 1).
    std::uint32_t max_players = 1;
    bool mirror = false;
};

/// A new empty world with its blocks' contexts built; fails with "block {}: {}" when a block's
/// component cannot be registered (a defect of the catalog) or a block's context names what the
/// world lacks (a function of a block it calls, say), and then no world is made.
base::Result<World> new_world(WorldOptions options, std::vector<BlockConfig> blocks,
                              std::unique_ptr<PhysicsWorld> physics);

/// A block's configuration with every setting at its default and no table rows.
BlockConfig block_config_defaults(blocks::BlockDescriptor descriptor);

/// A deep copy of a field type.
FieldType clone_schema_type(const FieldType& type);

/// A deep copy of a field list.
std::vector<FieldDef> clone_fields(const std::vector<FieldDef>& fields);

}  // namespace morva::world
