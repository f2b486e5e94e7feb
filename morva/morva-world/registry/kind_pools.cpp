#include "morva/morva-world/registry/kind_pools.h"

#include <algorithm>
#include <iterator>

namespace morva::world {

namespace {

// Fibonacci hashing of a 32-bit id into a table of 2^bits slots.
std::size_t home_slot(ScriptId id, std::size_t capacity) {
    return static_cast<std::size_t>((std::uint64_t{id} * 0x9E3779B97F4A7C15ull) >> 32) &
           (capacity - 1);
}

}  // namespace

const ecs::Entity* IdIndex::find(ScriptId id) const {
    if (id == 0 || slots_.empty()) return nullptr;
    for (std::size_t i = home_slot(id, slots_.size());; i = (i + 1) & (slots_.size() - 1)) {
        if (slots_[i].id == id) return &slots_[i].entity;
        if (slots_[i].id == 0) return nullptr;
    }
}

void IdIndex::put(ScriptId id, ecs::Entity entity) {
    if (id == 0) return;
    // At most half full, so probes stay short and always end at an empty slot.
    if (2 * (size_ + 1) > slots_.size()) {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(std::max<std::size_t>(16, old.size() * 2), Slot{});
        size_ = 0;
        for (const Slot& s : old) {
            if (s.id != 0) put(s.id, s.entity);
        }
    }
    for (std::size_t i = home_slot(id, slots_.size());; i = (i + 1) & (slots_.size() - 1)) {
        if (slots_[i].id == id) {
            slots_[i].entity = entity;
            return;
        }
        if (slots_[i].id == 0) {
            slots_[i] = Slot{id, entity};
            ++size_;
            return;
        }
    }
}

namespace {

const KindPools::Slot* slot_of(const KindPools* pools, KindIndex kind) {
    if (!pools || kind >= pools->kinds.size() || !pools->kinds[kind]) return nullptr;
    return &*pools->kinds[kind];
}

KindPools& pools_or_make(World& world) {
    if (KindPools* pools = world.store.resource_mut<KindPools>()) return *pools;
    world.store.insert_resource(KindPools{});
    return *world.store.resource_mut<KindPools>();
}

KindPools::Slot& slot_or_make(World& world, KindPools& pools, KindIndex kind) {
    if (kind >= pools.kinds.size()) pools.kinds.resize(std::size_t{kind} + 1);
    if (!pools.kinds[kind]) {
        pools.kinds[kind] = KindPools::Slot{world.store.add_pool<ValueList>(), {}, 0};
    }
    return *pools.kinds[kind];
}

// The live entity of `id`: from the index while its entry is alive, else the world's id map.
std::optional<ecs::Entity> entity_of(const World& world, const KindPools* pools, ScriptId id) {
    if (pools) {
        if (const ecs::Entity* e = pools->ids.find(id); e && world.store.alive(*e)) return *e;
    }
    return entity_by_id(world, id);
}

// True when the order holds more than twice as many entries as the pool has holders (plus a
// little slack): the point at which leftovers are cleared.
bool crowded(const std::vector<HolderEntry>& order, const KindPool& pool) {
    return order.size() > 2 * pool.size() + 16;
}

// Sorts the unsorted tail into the ascending part and drops repeated entries; once leftovers
// of former holders outnumber the holders, drops those too.
void settle(const KindPools::Slot& slot, const KindPool& pool) {
    auto& order = slot.order;
    if (slot.sorted < order.size()) {
        const auto middle = order.begin() + static_cast<std::ptrdiff_t>(slot.sorted);
        std::sort(middle, order.end());
        // Merged through the slot's kept room, where `std::inplace_merge` takes a new buffer.
        auto& merged = slot.merged;
        merged.clear();
        merged.reserve(order.size());
        std::merge(order.begin(), middle, middle, order.end(), std::back_inserter(merged));
        order.swap(merged);
        order.erase(std::unique(order.begin(), order.end()), order.end());
    }
    if (crowded(order, pool)) {
        std::erase_if(order, [&](const HolderEntry& e) { return !pool.contains(e.second); });
    }
    slot.sorted = order.size();
}

}  // namespace

const KindPool* find_kind_pool(const World& world, KindIndex kind) {
    const KindPools::Slot* slot = slot_of(world.store.resource<KindPools>(), kind);
    return slot ? world.store.pool_at<ValueList>(slot->pool) : nullptr;
}

const ValueList* find_kind_values(const World& world, KindIndex kind, ScriptId id) {
    const KindPools* pools = world.store.resource<KindPools>();
    const KindPools::Slot* slot = slot_of(pools, kind);
    if (!slot) return nullptr;
    auto entity = entity_of(world, pools, id);
    return entity ? world.store.pool_at<ValueList>(slot->pool)->find(*entity) : nullptr;
}

ValueList* find_kind_values_mut(World& world, KindIndex kind, ScriptId id) {
    const KindPools* pools = world.store.resource<KindPools>();
    const KindPools::Slot* slot = slot_of(pools, kind);
    if (!slot) return nullptr;
    auto entity = entity_of(world, pools, id);
    if (!entity) return nullptr;
    KindPool& pool = *world.store.pool_at<ValueList>(slot->pool);
    ValueList* values = pool.find(*entity);
    if (values) pool.mark_changed(*entity, world.store.change_tick());
    return values;
}

void put_kind_values(World& world, KindIndex kind, ScriptId id, ValueList values) {
    auto entity = entity_of(world, world.store.resource<KindPools>(), id);
    if (!entity) return;
    KindPools& pools = pools_or_make(world);
    KindPools::Slot& slot = slot_or_make(world, pools, kind);
    KindPool& pool = *world.store.pool_at<ValueList>(slot.pool);
    const ecs::Tick now = world.store.change_tick();
    if (ValueList* held = pool.find(*entity)) {
        // The replaced list is kept for a later write or event.
        held->swap(values);
        pool.mark_changed(*entity, now);
        keep_spare_list(world, std::move(values));
        return;
    }
    pool.put(*entity, std::move(values), now);
    if (const ecs::Entity* known = pools.ids.find(id); !known || *known != *entity) {
        pools.ids.put(id, *entity);
        // Entries of despawned entities are dropped once they could make up half the index.
        if (pools.ids.size() > 2 * world.store.entity_count() + 64) {
            pools.ids.retain([&](ecs::Entity e) { return world.store.alive(e); });
        }
    }
    // An id above every earlier one (the usual case: ids are handed out ascending) extends the
    // ascending part; any other waits for the next query to be merged in.
    const bool in_order =
        slot.sorted == slot.order.size() && (slot.order.empty() || slot.order.back().first < id);
    slot.order.emplace_back(id, *entity);
    // The merge room grows with the order, so that a later settle finds it ready.
    if (slot.merged.capacity() < slot.order.capacity()) slot.merged.reserve(slot.order.capacity());
    if (in_order) slot.sorted = slot.order.size();
    // Keeps the order's size bounded by the holders even when no query ever settles it.
    if (crowded(slot.order, pool)) settle(slot, pool);
}

void remove_kind_values(World& world, KindIndex kind, ScriptId id) {
    const KindPools* pools = world.store.resource<KindPools>();
    const KindPools::Slot* slot = slot_of(pools, kind);
    if (!slot) return;
    if (auto entity = entity_of(world, pools, id)) {
        KindPool& pool = *world.store.pool_at<ValueList>(slot->pool);
        // The dropped list is kept for a later write or event, as a replaced one is.
        ValueList dropped;
        if (ValueList* held = pool.find(*entity)) dropped.swap(*held);
        pool.erase(*entity);
        keep_spare_list(world, std::move(dropped));
    }
}

std::span<const HolderEntry> holders_ascending(const World& world, KindIndex kind) {
    const KindPools::Slot* slot = slot_of(world.store.resource<KindPools>(), kind);
    if (!slot) return {};
    settle(*slot, *world.store.pool_at<ValueList>(slot->pool));
    return slot->order;
}

}  // namespace morva::world
