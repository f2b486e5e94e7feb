#pragma once
// Storage of one component type: a sparse set. Values sit contiguously in a dense array (fast
// iteration); a sparse array indexed by entity slot finds an entity's position. Removal moves
// the last value into the hole, so storage order depends only on the history of inserts and
// removes — deterministic, though not sorted. A pool made by a `World` also notes every
// insert, write and removal in the world's per-entity stamps.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "lib/base/assert.h"
#include "lib/ecs/entity.h"
#include "lib/ecs/entity_stamps.h"

namespace ecs {

/// The ticks of one stored component: when it was added and when it was last changed.
struct ComponentTicks {
    Tick added = 0;
    Tick changed = 0;
};

/// The type-independent part of a component pool.
class PoolBase {
  public:
    virtual ~PoolBase() = default;

    /// Drops the entity's component; false when it has none.
    virtual bool erase(Entity entity) = 0;

    /// "No position": the entity holds no component of the pool.
    static constexpr std::uint32_t npos = std::numeric_limits<std::uint32_t>::max();

    /// True when the entity holds a component of this pool.
    bool contains(Entity entity) const { return position(entity) != npos; }
    /// The holders in storage order.
    std::span<const Entity> entities() const { return entities_; }
    /// Number of holders.
    std::size_t size() const { return entities_.size(); }
    /// Raised by one whenever an entity becomes or stops being a holder (writes over a held
    /// value leave it): equal values at two moments of one pool mean the same holders.
    std::uint64_t holders_version() const { return holders_version_; }
    /// The ticks of the entity's component, or null when it has none.
    const ComponentTicks* ticks(Entity entity) const {
        std::uint32_t pos = position(entity);
        return pos == npos ? nullptr : &ticks_[pos];
    }
    /// Stamps the entity's component as changed at `now`; false when it has none.
    bool mark_changed(Entity entity, Tick now) {
        std::uint32_t pos = position(entity);
        if (pos == npos) return false;
        ticks_[pos].changed = now;
        touch(entity, now);
        return true;
    }
    /// Ties the pool to its world's per-entity stamps (null: a pool on its own).
    void attach_stamps(EntityStamps* stamps) { stamps_ = stamps; }

  protected:
    void touch(Entity entity, Tick now) {
        if (stamps_) stamps_->touch(entity.index, now);
    }
    void restructure(Entity entity, Tick now) {
        if (stamps_) stamps_->restructure(entity.index, now);
    }

    std::uint32_t position(Entity entity) const {
        if (entity.index >= sparse_.size()) return npos;
        std::uint32_t pos = sparse_[entity.index];
        if (pos == npos) return npos;
        TOVLEN_ASSERT(pos < entities_.size(), "a slot's position lies inside the dense arrays");
        return entities_[pos] == entity ? pos : npos;
    }

    /// The dense arrays hold one entry per holder, index for index.
    bool in_step(std::size_t values) const {
        return entities_.size() == ticks_.size() && ticks_.size() == values;
    }

    std::vector<std::uint32_t> sparse_;
    std::vector<Entity> entities_;
    std::vector<ComponentTicks> ticks_;
    EntityStamps* stamps_ = nullptr;
    std::uint64_t holders_version_ = 0;
};

/// The pool of component type `T`.
template <class T>
class Pool final : public PoolBase {
  public:
    /// Inserts or replaces the entity's component; a replacement keeps its added tick.
    T& put(Entity entity, T value, Tick now) {
        std::uint32_t pos = position(entity);
        if (pos != npos) {
            values_[pos] = std::move(value);
            ticks_[pos].changed = now;
            touch(entity, now);
            return values_[pos];
        }
        if (entity.index >= sparse_.size()) {
            // Grow by doubling so that a run of new slots costs one fill, not one per slot.
            sparse_.resize(std::max(std::size_t{entity.index} + 1, sparse_.size() * 2), npos);
        }
        // A stale occupant of the slot (an older generation) cannot be here: despawning an
        // entity erases it from every pool first.
        TOVLEN_ASSERT(sparse_[entity.index] == npos, "an entity slot holds one holder at most");
        sparse_[entity.index] = static_cast<std::uint32_t>(entities_.size());
        entities_.push_back(entity);
        ticks_.push_back(ComponentTicks{now, now});
        values_.push_back(std::move(value));
        TOVLEN_ASSERT(in_step(values_.size()), "a pool's arrays grow together");
        ++holders_version_;
        restructure(entity, now);
        return values_.back();
    }

    /// The entity's component, or null.
    T* find(Entity entity) {
        std::uint32_t pos = position(entity);
        return pos == npos ? nullptr : &values_[pos];
    }
    const T* find(Entity entity) const {
        std::uint32_t pos = position(entity);
        return pos == npos ? nullptr : &values_[pos];
    }

    /// Raw views of the pool's arrays for a query's inner loop; valid while nothing is added
    /// to or removed from the pool.
    struct Cursor {
        const std::uint32_t* sparse;
        std::size_t sparse_size;
        const Entity* entities;
        T* values;
        ComponentTicks* ticks;
        EntityStamps* stamps;

        /// The entity's storage position, or `npos`.
        std::uint32_t find(Entity entity) const {
            if (entity.index >= sparse_size) return npos;
            std::uint32_t pos = sparse[entity.index];
            return pos != npos && entities[pos] == entity ? pos : npos;
        }
    };
    Cursor cursor() {
        return Cursor{sparse_.data(), sparse_.size(), entities_.data(),
                      values_.data(), ticks_.data(),  stamps_};
    }

    /// Moves the entity's component out and drops it from the pool; false when it has none.
    bool take(Entity entity, T& out) {
        std::uint32_t pos = position(entity);
        if (pos == npos) return false;
        out = std::move(values_[pos]);
        remove_at(pos);
        return true;
    }

    bool erase(Entity entity) override {
        std::uint32_t pos = position(entity);
        if (pos == npos) return false;
        remove_at(pos);
        return true;
    }

    /// The values in storage order, index for index with `entities()`.
    std::span<T> values() { return values_; }
    std::span<const T> values() const { return values_; }
    /// Stamps the component at storage position `pos` as changed.
    void mark_changed_at(std::size_t pos, Tick now) {
        TOVLEN_ASSERT(pos < ticks_.size(), "a storage position names a holder");
        ticks_[pos].changed = now;
        touch(entities_[pos], now);
    }

  private:
    void remove_at(std::uint32_t pos) {
        TOVLEN_ASSERT(pos < entities_.size() && in_step(values_.size()),
                      "a removal names a holder of arrays kept in step");
        if (stamps_) stamps_->restructure(entities_[pos].index, stamps_->now);
        ++holders_version_;
        std::uint32_t last = static_cast<std::uint32_t>(entities_.size() - 1);
        sparse_[entities_[pos].index] = npos;
        if (pos != last) {
            entities_[pos] = entities_[last];
            ticks_[pos] = ticks_[last];
            values_[pos] = std::move(values_[last]);
            sparse_[entities_[pos].index] = pos;
        }
        entities_.pop_back();
        ticks_.pop_back();
        values_.pop_back();
    }

    std::vector<T> values_;
};

}  // namespace ecs
