#pragma once
// The entity-component store: entities with generations, typed components in per-type pools,
// typed resources, change ticks and queries. Everything is owned by one World; component types
// are numbered per World in the order they are first registered, so nothing depends on
// process-global state.
//
// Change detection: the World has a current tick (starting at 1, raised by `advance_tick`).
// Inserting a component stamps it added and changed; `get_mut`, a mutable query and
// `mark_changed` stamp it changed; `write_if_different` stamps it only when the value differs;
// `get` and `get_mut_untracked` stamp nothing. `changed_since(e, t)` is true for a stamp
// later than t. Beside the per-component ticks every entity has a stamp (`EntityStamp`): a
// structure counter raised by every add or remove of a component, spawn and despawn, and the
// tick of the newest write or removal of any of its components (`entity_changed_since`).
//
// Every World has an id, unique within the process, so that a reader that remembers a world
// can tell when another world took its place.
//
// Queries visit the entities that hold every listed type, in the storage order of the smallest
// of the listed pools (deterministic for a given history). While a query runs, its callback may
// read and write components, replace existing ones and spawn entities, but must not add new
// components, remove components or despawn: queue those with `Commands`. Breaking this is a
// programming fault and stops the program with a message rather than corrupting storage.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lib/base/assert.h"
#include "lib/ecs/component_pool.h"
#include "lib/ecs/entity.h"
#include "lib/ecs/entity_allocator.h"
#include "lib/ecs/entity_stamps.h"
#include "lib/ecs/type_key.h"

namespace ecs {

/// A component type's number within one World (registration order, from 0).
using ComponentId = std::uint32_t;

namespace detail {
/// Stops the program after a misuse of the store (a structural change inside a query).
[[noreturn]] void misuse(const char* what);
}  // namespace detail

/// The store of entities, components and resources.
class World {
  public:
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    World(World&&) noexcept = default;
    World& operator=(World&&) noexcept = default;

    // ---- entities ----

    /// A new empty entity. Allowed inside a query.
    Entity spawn() {
        Entity e = entities_.allocate();
        stamps_->restructure(e.index, stamps_->now);
        return e;
    }
    /// Removes the entity with all its components; false when it is not alive.
    bool despawn(Entity entity);
    /// True when the handle names a live entity.
    bool alive(Entity entity) const { return entities_.alive(entity); }
    /// Number of live entities.
    std::size_t entity_count() const { return entities_.live_count(); }

    // ---- identity and per-entity stamps ----

    /// This world's id: unique within the process, never 0, kept by a move.
    std::uint64_t id() const { return id_; }
    /// The entity's component-set identity: equal at two moments only if no component was
    /// added or removed in between (0 for a slot never used).
    std::uint32_t structure_of(Entity entity) const { return stamps_->get(entity.index).structure; }
    /// The change tick of the entity's newest component write, add or removal.
    Tick entity_changed(Entity entity) const { return stamps_->get(entity.index).changed; }
    /// True when any component of the entity was written, added or removed after `since`.
    bool entity_changed_since(Entity entity, Tick since) const {
        return stamps_->get(entity.index).changed > since;
    }

    // ---- component types ----

    /// This World's number for `T`, registering the type when it is new.
    template <class T>
    ComponentId register_component() {
        return ensure_pool<T>().second;
    }
    /// This World's number for `T`, or none when the type was never registered (registers
    /// nothing).
    template <class T>
    std::optional<ComponentId> component_id() const {
        auto it = ids_.find(type_key<T>());
        if (it == ids_.end()) return std::nullopt;
        return it->second;
    }
    /// Number of registered component types.
    std::size_t component_type_count() const { return pools_.size(); }

    // ---- pools made at run time ----

    /// A new pool of `T` of its own, for component kinds defined at run time (many such pools
    /// may hold the same type); reached only by its number, never by the type. Despawning
    /// clears it like every pool. Typed queries never visit it.
    template <class T>
    ComponentId add_pool() {
        const auto id = static_cast<ComponentId>(pools_.size());
        pools_.push_back(std::make_unique<Pool<T>>());
        pools_.back()->attach_stamps(stamps_.get());
        pool_types_.push_back(type_key<T>());
        return id;
    }
    /// The pool numbered `id` when it holds `T`; null otherwise.
    template <class T>
    Pool<T>* pool_at(ComponentId id) {
        return id < pools_.size() && pool_types_[id] == type_key<T>()
                   ? static_cast<Pool<T>*>(pools_[id].get())
                   : nullptr;
    }
    template <class T>
    const Pool<T>* pool_at(ComponentId id) const {
        return const_cast<World*>(this)->pool_at<T>(id);
    }

    // ---- components ----

    /// Inserts the component, replacing an earlier one of the type; false (and nothing
    /// stored) when the entity is not alive.
    template <class T>
    bool insert(Entity entity, T value) {
        if (!alive(entity)) return false;
        Pool<T>& pool = *ensure_pool<T>().first;
        if (iterating_ > 0 && !pool.contains(entity)) detail::misuse("adding a component");
        pool.put(entity, std::move(value), stamps_->now);
        return true;
    }
    /// The entity's component, or null. Marks nothing.
    template <class T>
    const T* get(Entity entity) const {
        const Pool<T>* pool = find_pool<T>();
        return pool ? pool->find(entity) : nullptr;
    }
    /// Mutable access; the component is stamped changed.
    template <class T>
    T* get_mut(Entity entity) {
        Pool<T>* pool = find_pool<T>();
        if (!pool) return nullptr;
        T* value = pool->find(entity);
        if (value) pool->mark_changed(entity, stamps_->now);
        return value;
    }
    /// Mutable access that stamps nothing (pair with `mark_changed` when a change is made).
    template <class T>
    T* get_mut_untracked(Entity entity) {
        Pool<T>* pool = find_pool<T>();
        return pool ? pool->find(entity) : nullptr;
    }
    /// Stamps the entity's component changed; false when it has none.
    template <class T>
    bool mark_changed(Entity entity) {
        Pool<T>* pool = find_pool<T>();
        return pool && pool->mark_changed(entity, stamps_->now);
    }
    /// Stores `value` only when it differs from the held component (or none is held);
    /// true when something was written. An equal write leaves value and ticks alone.
    template <class T>
    bool write_if_different(Entity entity, T value) {
        if (const T* held = get<T>(entity); held && *held == value) return false;
        return insert(entity, std::move(value));
    }
    /// True when the entity holds a component of type `T`.
    template <class T>
    bool has(Entity entity) const {
        const Pool<T>* pool = find_pool<T>();
        return pool && pool->contains(entity);
    }
    /// Removes the component; false when the entity had none.
    template <class T>
    bool remove(Entity entity) {
        Pool<T>* pool = find_pool<T>();
        if (!pool || !pool->contains(entity)) return false;
        if (iterating_ > 0) detail::misuse("removing a component");
        return pool->erase(entity);
    }
    /// Moves the component out of the entity; none when it had none.
    template <class T>
    std::optional<T> take(Entity entity) {
        Pool<T>* pool = find_pool<T>();
        if (!pool || !pool->contains(entity)) return std::nullopt;
        if (iterating_ > 0) detail::misuse("removing a component");
        std::optional<T> out(std::in_place);
        pool->take(entity, *out);
        return out;
    }
    /// The ticks of the entity's component, or null when it has none.
    template <class T>
    const ComponentTicks* ticks(Entity entity) const {
        const Pool<T>* pool = find_pool<T>();
        return pool ? pool->ticks(entity) : nullptr;
    }
    /// True when the component was added or changed after tick `since`.
    template <class T>
    bool changed_since(Entity entity, Tick since) const {
        const ComponentTicks* t = ticks<T>(entity);
        return t && t->changed > since;
    }
    /// True when the component was added after tick `since`.
    template <class T>
    bool added_since(Entity entity, Tick since) const {
        const ComponentTicks* t = ticks<T>(entity);
        return t && t->added > since;
    }
    /// The pool of `T` for direct iteration, or null when the type was never registered.
    template <class T>
    const Pool<T>* pool() const {
        return find_pool<T>();
    }

    // ---- change ticks ----

    /// The current change tick (starts at 1).
    Tick change_tick() const { return stamps_->now; }
    /// Raises the change tick by one and returns the new tick.
    Tick advance_tick() { return ++stamps_->now; }

    // ---- resources ----

    /// Inserts or replaces the resource of type `T`.
    template <class T>
    void insert_resource(T value) {
        auto& slot = resources_[type_key<T>()];
        if (slot) {
            static_cast<ResourceBox<T>&>(*slot).value = std::move(value);
        } else {
            slot = std::make_unique<ResourceBox<T>>(std::move(value));
        }
        slot->changed = stamps_->now;
    }
    /// The resource, or null.
    template <class T>
    const T* resource() const {
        auto it = resources_.find(type_key<T>());
        return it == resources_.end() ? nullptr : &static_cast<ResourceBox<T>&>(*it->second).value;
    }
    /// Mutable access to the resource, stamped changed; null when absent.
    template <class T>
    T* resource_mut() {
        auto it = resources_.find(type_key<T>());
        if (it == resources_.end()) return nullptr;
        it->second->changed = stamps_->now;
        return &static_cast<ResourceBox<T>&>(*it->second).value;
    }
    /// The resource, inserted default-constructed first when absent; stamped changed.
    template <class T>
    T& resource_or_insert() {
        auto& slot = resources_[type_key<T>()];
        if (!slot) slot = std::make_unique<ResourceBox<T>>(T{});
        slot->changed = stamps_->now;
        return static_cast<ResourceBox<T>&>(*slot).value;
    }
    /// Takes the resource out of the world (put it back with `insert_resource`).
    template <class T>
    std::optional<T> take_resource() {
        auto it = resources_.find(type_key<T>());
        if (it == resources_.end()) return std::nullopt;
        std::optional<T> out(std::move(static_cast<ResourceBox<T>&>(*it->second).value));
        resources_.erase(it);
        return out;
    }
    /// True when a resource of type `T` is present.
    template <class T>
    bool has_resource() const {
        return resources_.contains(type_key<T>());
    }
    /// True when the resource was inserted or mutably accessed after tick `since`.
    template <class T>
    bool resource_changed_since(Tick since) const {
        auto it = resources_.find(type_key<T>());
        return it != resources_.end() && it->second->changed > since;
    }

    // ---- queries ----

    /// Calls `f(entity, components...)` for every entity holding all of `Ts`. A `const T`
    /// gives read access; a non-const `T` gives write access and stamps it changed.
    template <class... Ts, class F>
    void for_each(F&& f) {
        static_assert(sizeof...(Ts) > 0, "a query lists at least one component type");
        std::tuple<Pool<std::remove_const_t<Ts>>*...> pools{
            find_pool<std::remove_const_t<Ts>>()...};
        const PoolBase* driver = smallest(pools);
        if (!driver) return;
        ++iterating_;
        struct Guard {
            int& depth;
            ~Guard() { --depth; }
        } guard{iterating_};
        run<Ts...>(pools, driver, f, std::index_sequence_for<Ts...>{});
    }
    /// Read-only query: `f(entity, const components&...)`.
    template <class... Ts, class F>
    void for_each(F&& f) const {
        const_cast<World*>(this)->for_each<const Ts...>(std::forward<F>(f));
    }
    /// The entities holding every one of `Ts`, in query order.
    template <class... Ts>
    std::vector<Entity> entities_with() const {
        std::vector<Entity> out;
        for_each<Ts...>([&](Entity e, const Ts&...) { out.push_back(e); });
        return out;
    }

  private:
    struct ResourceBase {
        virtual ~ResourceBase() = default;
        Tick changed = 0;
    };
    template <class T>
    struct ResourceBox final : ResourceBase {
        explicit ResourceBox(T v) : value(std::move(v)) {}
        T value;
    };

    template <class T>
    std::pair<Pool<T>*, ComponentId> ensure_pool() {
        auto [it, inserted] =
            ids_.try_emplace(type_key<T>(), static_cast<ComponentId>(pools_.size()));
        if (inserted) {
            pools_.push_back(std::make_unique<Pool<T>>());
            pools_.back()->attach_stamps(stamps_.get());
            pool_types_.push_back(type_key<T>());
        }
        TOVLEN_ASSERT(holds_type<T>(it->second), "a type's pool number names a pool of it");
        return {static_cast<Pool<T>*>(pools_[it->second].get()), it->second};
    }
    template <class T>
    Pool<T>* find_pool() const {
        auto it = ids_.find(type_key<T>());
        if (it == ids_.end()) return nullptr;
        TOVLEN_ASSERT(holds_type<T>(it->second), "a type's pool number names a pool of it");
        return static_cast<Pool<T>*>(pools_[it->second].get());
    }
    // Whether pool `id` exists and holds values of `T` (`pools_` and `pool_types_` in step).
    template <class T>
    bool holds_type(ComponentId id) const {
        return pools_.size() == pool_types_.size() && id < pools_.size() &&
               pool_types_[id] == type_key<T>();
    }
    template <class Tuple>
    static const PoolBase* smallest(const Tuple& pools) {
        const PoolBase* best = nullptr;
        bool missing = false;
        std::apply(
            [&](auto*... p) {
                ((p == nullptr
                      ? (missing = true, 0)
                      : ((best == nullptr || p->size() < best->size()) ? (best = p, 0) : 0)),
                 ...);
            },
            pools);
        return missing ? nullptr : best;
    }
    // The inner loop of a query, made once per possible driving pool so that the driver is
    // read by position with no lookup. The pools cannot grow or shrink while it runs (the
    // guard stops structural changes), so their arrays are read through cursors taken once.
    template <class... Ts, class Tuple, class F, std::size_t... I>
    void run(Tuple& pools, const PoolBase* driver, F& f, std::index_sequence<I...> seq) {
        // The fold's value goes unused: it only stops at the driving pool.
        (void)((static_cast<const PoolBase*>(std::get<I>(pools)) == driver
                    ? (run_driven<I, Ts...>(pools, f, seq), true)
                    : false) ||
               ...);
    }
    template <std::size_t D, class... Ts, class Tuple, class F, std::size_t... I>
    void run_driven(Tuple& pools, F& f, std::index_sequence<I...>) {
        auto cursors = std::make_tuple(std::get<I>(pools)->cursor()...);
        const std::span<const Entity> entities = std::get<D>(pools)->entities();
        const auto count = static_cast<std::uint32_t>(entities.size());
        const Tick now = stamps_->now;
        constexpr bool writes = (!std::is_const_v<Ts> || ...);
        for (std::uint32_t i = 0; i < count; ++i) {
            const Entity entity = entities[i];
            std::uint32_t at[sizeof...(Ts)];
            if (!((at[I] = I == D ? i : std::get<I>(cursors).find(entity),
                   at[I] != PoolBase::npos) &&
                  ...)) {
                continue;
            }
            ((std::is_const_v<Ts> ? void() : void(std::get<I>(cursors).ticks[at[I]].changed = now)),
             ...);
            if constexpr (writes) stamps_->touch(entity.index, now);
            f(entity, static_cast<Ts&>(std::get<I>(cursors).values[at[I]])...);
        }
    }

    EntityAllocator entities_;
    std::unordered_map<TypeKey, ComponentId> ids_;
    std::vector<std::unique_ptr<PoolBase>> pools_;
    /// The value type of each pool, index for index with `pools_`.
    std::vector<TypeKey> pool_types_;
    std::unordered_map<TypeKey, std::unique_ptr<ResourceBase>> resources_;
    /// Heap-held so that the pools' pointers to it survive a move of the World.
    std::unique_ptr<EntityStamps> stamps_ = std::make_unique<EntityStamps>();
    std::uint64_t id_ = 0;
    mutable int iterating_ = 0;
};

}  // namespace ecs
