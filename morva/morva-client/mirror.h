#pragma once
// The mirror world: a client's copy of the server's world, built from the same package with
// the `mirror` flag set and brought from tick to tick only by the server's updates. The
// client's own player (`World::local_player` once joined) keeps its locally predicted
// position: the server's `Transform` for it is kept aside as `local_server_position`.
// Client-local entities (ids with the top bit set) are never named by the server and survive
// full updates.

#include <optional>

#include "lib/base/error.h"
#include "morva/morva-world/replica/update.h"
#include "morva/morva-world/world.h"

namespace morva::client {

/// What a mirror world keeps of the server beside its entities (a store resource).
struct MirrorState {
    /// The local player's position as the server last sent it (m).
    std::optional<schema::Vec3> local_server_position;
};

/// True for an id only the client makes (top bit set).
inline bool is_client_local(world::ScriptId id) { return (id & 0x80000000u) != 0; }

/// Makes the entity the local player: it must have a `Transform` ("entity {} has not
/// arrived") and a `Player` ("entity {} is not a player"); gives it a character body and a
/// player record, and answers the record's key.
base::Result<world::PlayerKey> join_mirror(world::World& world, world::ScriptId id);

/// Applies one server update, all or nothing: every check runs before the first write. An
/// update not after the mirror's tick is refused ("stale delta: ...") unless it is a full
/// update of the same tick.
base::Result<void> apply_delta(world::World& world, const world::WorldUpdate& update);

/// Removes an entity of the mirror (un-joining the local player when it is that one); an
/// unknown id is ignored.
void destroy_mirror_entity(world::World& world, world::ScriptId id);

/// The mirror state of the world (made on first use).
MirrorState& mirror_state(world::World& world);

}  // namespace morva::client
