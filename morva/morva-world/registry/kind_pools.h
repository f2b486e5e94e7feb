#pragma once
// Storage of the kinds without operations (block and script kinds): one pool per kind in the
// entity store, holding each holder's values in field order, found by entity in constant time
// and read and written in place. Each pool also keeps its holders in ascending script-id order
// for queries; that order is brought up to date when a query asks for it, so writes stay
// constant-time. Despawning an entity clears it from every pool.
//
// Holders are found by script id through a hash index of the ids of entities that were given
// such values. An entry counts only while its entity is alive (an entity keeps its id for life,
// and destroying an entity despawns it); otherwise the world's id map answers.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::world {

/// The values of one kind without operations, per holding entity.
using KindPool = ecs::Pool<ValueList>;

/// A holder of a kind in the ascending order: its script id and store entity. Entries of
/// entities that no longer hold the kind may remain; check the pool before use.
using HolderEntry = std::pair<ScriptId, ecs::Entity>;

/// Script id to store entity, open addressing; id 0 is never kept.
class IdIndex {
  public:
    /// The entity last put for `id`, or null.
    const ecs::Entity* find(ScriptId id) const;
    /// Puts or replaces the entry of `id` (ignored for id 0).
    void put(ScriptId id, ecs::Entity entity);
    /// Keeps only the entries whose entity passes `keep`.
    template <class Keep>
    void retain(Keep keep) {
        std::vector<Slot> old = std::move(slots_);
        slots_.clear();
        size_ = 0;
        for (const Slot& s : old) {
            if (s.id != 0 && keep(s.entity)) put(s.id, s.entity);
        }
    }
    /// Number of entries.
    std::size_t size() const { return size_; }

  private:
    struct Slot {
        ScriptId id = 0;
        ecs::Entity entity;
    };
    std::vector<Slot> slots_;
    std::size_t size_ = 0;
};

/// The world's pools (a store resource), by kind index, with the holders' id index.
struct KindPools {
    struct Slot {
        ecs::ComponentId pool = 0;
        /// Holders ascending up to `sorted`, later ones in insertion order; mutable because a
        /// query on a const world settles it (the world has one owner thread).
        mutable std::vector<HolderEntry> order;
        mutable std::size_t sorted = 0;
        /// The room the order is merged through, kept so that settling allocates nothing once
        /// it has held the holders.
        mutable std::vector<HolderEntry> merged;
    };
    std::vector<std::optional<Slot>> kinds;
    IdIndex ids;
};

/// The kind's pool, or null while no value of the kind was ever stored.
const KindPool* find_kind_pool(const World& world, KindIndex kind);

/// The values of kind `kind` on the entity with script id `id`, or null.
const ValueList* find_kind_values(const World& world, KindIndex kind, ScriptId id);

/// The same for writing in place; the component is stamped changed.
ValueList* find_kind_values_mut(World& world, KindIndex kind, ScriptId id);

/// Stores the values on the live entity `id`: in place for a holder (stamped changed), else as
/// a new holder (the pool is made on first use). An id that is not live changes nothing.
void put_kind_values(World& world, KindIndex kind, ScriptId id, ValueList values);

/// Drops the kind's values from the entity `id`; nothing when it holds none.
void remove_kind_values(World& world, KindIndex kind, ScriptId id);

/// The kind's holders in ascending script-id order (see `HolderEntry` on leftover entries);
/// empty while the kind has no pool.
std::span<const HolderEntry> holders_ascending(const World& world, KindIndex kind);

}  // namespace morva::world
