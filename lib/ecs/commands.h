#pragma once
// Deferred commands: structural changes queued while a query runs and applied afterwards in the
// order they were queued. Spawning happens at once (the handle is needed to queue inserts on
// it); the new entity is empty until the queue is applied.

#include <functional>
#include <utility>
#include <vector>

#include "lib/ecs/world.h"

namespace ecs {

/// A queue of changes to one World.
class Commands {
  public:
    explicit Commands(World& world) : world_(world) {}

    /// Spawns an empty entity now and returns it.
    Entity spawn() { return world_.spawn(); }
    /// Queues a despawn.
    void despawn(Entity entity) {
        ops_.emplace_back([entity](World& w) { w.despawn(entity); });
    }
    /// Queues an insert (or replacement) of a component.
    template <class T>
    void insert(Entity entity, T value) {
        ops_.emplace_back([entity, v = std::move(value)](World& w) mutable {
            w.insert<T>(entity, std::move(v));
        });
    }
    /// Queues the removal of a component.
    template <class T>
    void remove(Entity entity) {
        ops_.emplace_back([entity](World& w) { w.remove<T>(entity); });
    }
    /// Queues an insert (or replacement) of a resource.
    template <class T>
    void insert_resource(T value) {
        ops_.emplace_back(
            [v = std::move(value)](World& w) mutable { w.insert_resource<T>(std::move(v)); });
    }
    /// Queues the removal of a resource.
    template <class T>
    void remove_resource() {
        ops_.emplace_back([](World& w) { w.take_resource<T>(); });
    }
    /// Queues any change.
    void add(std::function<void(World&)> op) { ops_.push_back(std::move(op)); }

    /// Number of queued changes.
    std::size_t size() const { return ops_.size(); }
    /// Applies the queued changes in order and empties the queue. Commands queued by an
    /// applied command run in the same pass, after the ones already queued.
    void apply() {
        for (std::size_t i = 0; i < ops_.size(); ++i) {
            auto op = std::move(ops_[i]);
            op(world_);
        }
        ops_.clear();
    }

  private:
    World& world_;
    std::vector<std::function<void(World&)>> ops_;
};

}  // namespace ecs
