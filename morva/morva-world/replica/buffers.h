#pragma once
// The update records the session writers fill, and buffers that keep their storage from one
// update to the next. The writers write each update over a buffer from the log's pool and hand
// it out as a shared, read-only update; when its last holder drops it, the buffer goes back to
// the pool and a later update is written over it in place, so that its lists, patches and value
// lists are reused instead of allocated anew for every session and tick.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "dravo/dravo-net/messages/snapshot.h"
#include "morva/morva-world/replica/log.h"

namespace morva::world {

// The update records are the wire's own, so that what the writers make is what the room
// encodes and what a client applies, with no copy in between.

/// One component sent whole: its kind and field values in field order.
using ComponentState = dravo::net::ComponentDto;
/// An entity sent whole, components ascending by kind.
using EntityState = dravo::net::EntityStateDto;
/// A component's current values, or none when the entity lost it.
using ComponentPatch = dravo::net::ComponentChangeDto;
/// The changed components of one entity (`changes`), ascending by kind, never empty.
using EntityPatch = dravo::net::EntityChangeDto;
/// What one session receives for one tick: `tick` (the log tick it brings the client to),
/// `full` (`spawned` is every entity the client is to have, the other lists empty), then
/// `spawned`, `changed` and `destroyed`, each ascending by id; an id is in at most one.
using WorldUpdate = dravo::net::WorldUpdateDto;

/// One update's storage, with the entries cut from earlier updates kept for later ones.
struct UpdateBuffer {
    WorldUpdate update;
    std::vector<EntityState> spare_spawned;
    std::vector<EntityPatch> spare_changed;
};

/// Writes one update over a buffer: each list is filled from its start, entries already there
/// are overwritten whole (keeping their storage), and `finish` cuts every list to what was
/// written. Entries are appended in the order the lists must have.
class UpdateWriter {
  public:
    /// Starts the update of `tick` over `buffer`; nothing of its earlier content remains.
    UpdateWriter(UpdateBuffer& buffer, std::uint32_t tick, bool full);
    /// Appends the entity with every component of `record`.
    void spawned(ScriptId id, const ComponentRecord& record);
    /// Appends the entity's patch: for each kind, `record`'s values, or none when it lacks it.
    void changed(ScriptId id, std::span<const KindIndex> kinds, const ComponentRecord& record);
    /// Appends the entity's patch: for each kind, the values beside it (null: none).
    void changed(ScriptId id, std::span<const KindIndex> kinds,
                 std::span<const ValueList* const> values);
    /// Appends a destroyed id.
    void destroyed(ScriptId id);
    /// Marks the update full (before anything is appended).
    void set_full() { buffer_.update.full = true; }
    /// Room for `count` more patches.
    void reserve_changed(std::size_t count);
    /// Ends the update; the buffer's update is complete.
    WorldUpdate& finish();

  private:
    UpdateBuffer& buffer_;
    std::vector<const ValueList*> values_;
    std::size_t spawned_ = 0;
    std::size_t changed_ = 0;
};

struct UpdatePool;

/// A buffer of `pool` (made when it is none), or a new one when the pool has none free; it goes
/// back to the pool when the last holder of it drops it, from any thread.
std::shared_ptr<UpdateBuffer> take_buffer(std::shared_ptr<UpdatePool>& pool);

/// The buffer's update, shared and read-only; it keeps the buffer alive.
std::shared_ptr<const WorldUpdate> share_update(std::shared_ptr<UpdateBuffer> buffer);

}  // namespace morva::world
