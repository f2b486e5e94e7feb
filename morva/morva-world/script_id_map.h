#pragma once
// The world's map from live script ids to store entities. It reads like an ordered map (walks in
// ascending id order, `find` / `contains` / `at` / `emplace` / `erase`) and keeps beside the
// ordered entries a hash index of them, so that a lookup by id takes constant time whatever the
// number of entities.
//
// The index holds the ordered map's iterators: they stay valid until their own entry is erased,
// also across a move of the map; a copy rebuilds the index over the copied entries. Only
// `emplace`, `erase` and `clear` change the entries, and each brings the index along.

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "lib/ecs/entity.h"
#include "morva/morva-world/ids.h"

namespace morva::world {

/// Script id to store entity, ascending, with a constant-time lookup by id.
class ScriptIdMap {
  public:
    using Ordered = std::map<ScriptId, ecs::Entity>;
    using value_type = Ordered::value_type;
    using const_iterator = Ordered::const_iterator;
    using iterator = const_iterator;

    ScriptIdMap() = default;
    ScriptIdMap(const ScriptIdMap& other);
    ScriptIdMap& operator=(const ScriptIdMap& other);
    ScriptIdMap(ScriptIdMap&&) noexcept = default;
    ScriptIdMap& operator=(ScriptIdMap&&) noexcept = default;

    /// The entries in ascending id order.
    const_iterator begin() const { return ordered_.begin(); }
    const_iterator end() const { return ordered_.end(); }
    std::size_t size() const { return ordered_.size(); }
    bool empty() const { return ordered_.empty(); }

    /// The entity mapped to `id`, or null (the pointer lasts until the entry is erased).
    const ecs::Entity* entity_of(ScriptId id) const {
        const Slot* slot = slot_of(id);
        return slot ? &slot->entity : nullptr;
    }
    /// The entry of `id`, or `end()`.
    const_iterator find(ScriptId id) const {
        const Slot* slot = slot_of(id);
        return slot ? slot->entry : ordered_.end();
    }
    bool contains(ScriptId id) const { return slot_of(id) != nullptr; }
    std::size_t count(ScriptId id) const { return contains(id) ? 1 : 0; }
    /// The entity of `id`; throws `std::out_of_range` for an id that is not mapped, as an
    /// ordered map's `at` does.
    const ecs::Entity& at(ScriptId id) const;

    /// Maps `id` to `entity` unless `id` is already mapped: the entry and whether it is new.
    std::pair<const_iterator, bool> emplace(ScriptId id, ecs::Entity entity);
    /// Removes the entry; the iterator after it.
    const_iterator erase(const_iterator entry);
    /// Removes the entry of `id`: 1, or 0 when there was none.
    std::size_t erase(ScriptId id);
    void clear();

    friend bool operator==(const ScriptIdMap& a, const ScriptIdMap& b) {
        return a.ordered_ == b.ordered_;
    }

  private:
    struct Slot {
        const_iterator entry;
        ecs::Entity entity;
        ScriptId id = 0;
        bool used = false;
    };

    const Slot* slot_of(ScriptId id) const {
        if (slots_.empty()) return nullptr;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = home(id, mask);; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (!slot.used) return nullptr;
            if (slot.id == id) return &slot;
        }
    }
    /// Fibonacci hashing: sequential ids spread over the table.
    static std::size_t home(ScriptId id, std::size_t mask) {
        return static_cast<std::size_t>((std::uint64_t{id} * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    }
    void index(const_iterator entry);
    void unindex(ScriptId id);
    void reindex();

    Ordered ordered_;
    /// Linear probing, a power of two in size and at most half full, so that every probe ends
    /// at a free slot; removal shifts the following run back (no tombstones).
    std::vector<Slot> slots_;
};

}  // namespace morva::world
