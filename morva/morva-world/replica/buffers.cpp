#include "morva/morva-world/replica/buffers.h"

#include <mutex>
#include <variant>

namespace morva::world {

/// Buffers given back by their last holders. Holders may drop an update on another thread
/// than the writer's, hence the lock.
struct UpdatePool {
    std::mutex lock;
    std::vector<std::unique_ptr<UpdateBuffer>> free;
};

namespace {

// Enough for every session of a room and the shared updates of a tick.
constexpr std::size_t pooled_buffers = 64;
// A buffer that held more entries than this (a full update of a large world) is not kept, so
// that the pool never holds on to much memory.
constexpr std::size_t pooled_entries = 4096;

// The entry to overwrite next: one already in the list, else one kept aside, else a new one.
template <class Entry>
Entry& next_entry(std::vector<Entry>& list, std::size_t& used, std::vector<Entry>& spare) {
    if (used == list.size()) {
        if (spare.empty()) {
            list.emplace_back();
        } else {
            list.push_back(std::move(spare.back()));
            spare.pop_back();
        }
    }
    return list[used++];
}

// Cuts the list to its `used` entries; the rest, with their storage, are kept aside.
template <class Entry>
void cut_list(std::vector<Entry>& list, std::size_t used, std::vector<Entry>& spare) {
    for (std::size_t i = used; i < list.size(); ++i) spare.push_back(std::move(list[i]));
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(used), list.end());
}

// Copies a payload over one of the same alternative; false when `into` holds another.
template <std::size_t alternative>
bool copy_same(Value& into, const Value& from) {
    auto* to = std::get_if<alternative>(&into.storage());
    if (!to) return false;
    *to = *std::get_if<alternative>(&from.storage());
    return true;
}

// Copies `from` over `into`. A value over one of the same plain alternative (neither a text nor
// a list) is copied as its payload, without the general variant assignment: components mostly
// keep their field types from update to update.
void copy_values(ValueList& into, const ValueList& from) {
    if (into.size() != from.size()) {
        into.assign(from.begin(), from.end());
        return;
    }
    for (std::size_t i = 0; i < from.size(); ++i) {
        Value& to = into[i];
        const Value& value = from[i];
        bool copied = false;
        switch (value.tag()) {
            case schema::ValueTag::Bool:
                copied = copy_same<0>(to, value);
                break;
            case schema::ValueTag::Int:
                copied = copy_same<1>(to, value);
                break;
            case schema::ValueTag::Float:
                copied = copy_same<2>(to, value);
                break;
            case schema::ValueTag::Vec3:
                copied = copy_same<3>(to, value);
                break;
            case schema::ValueTag::Rotation:
                copied = copy_same<4>(to, value);
                break;
            case schema::ValueTag::Color:
                copied = copy_same<5>(to, value);
                break;
            default:
                break;
        }
        if (!copied) to = value;
    }
}

std::size_t entries(const UpdateBuffer& b) {
    return b.update.spawned.size() + b.update.changed.size() + b.update.destroyed.size() +
           b.spare_spawned.size() + b.spare_changed.size();
}

void give_back(const std::weak_ptr<UpdatePool>& home, UpdateBuffer* buffer) {
    std::unique_ptr<UpdateBuffer> owned(buffer);
    if (entries(*owned) > pooled_entries) return;
    const std::shared_ptr<UpdatePool> pool = home.lock();
    if (!pool) return;
    const std::lock_guard<std::mutex> held(pool->lock);
    if (pool->free.size() < pooled_buffers) pool->free.push_back(std::move(owned));
}

}  // namespace

UpdateWriter::UpdateWriter(UpdateBuffer& buffer, std::uint32_t tick, bool full) : buffer_(buffer) {
    buffer_.update.tick = tick;
    buffer_.update.full = full;
    buffer_.update.destroyed.clear();
}

void UpdateWriter::spawned(ScriptId id, const ComponentRecord& record) {
    EntityState& entity = next_entry(buffer_.update.spawned, spawned_, buffer_.spare_spawned);
    entity.id = id;
    std::vector<ComponentState>& components = entity.components;
    std::size_t used = 0;
    for (const auto& [kind, values] : record) {
        if (used == components.size()) components.emplace_back();
        ComponentState& component = components[used++];
        component.kind = kind;
        copy_values(component.values, values);
    }
    components.erase(components.begin() + static_cast<std::ptrdiff_t>(used), components.end());
}

void UpdateWriter::changed(ScriptId id, std::span<const KindIndex> kinds,
                           const ComponentRecord& record) {
    values_.clear();
    for (KindIndex kind : kinds) {
        auto it = record.find(kind);
        values_.push_back(it == record.end() ? nullptr : &it->second);
    }
    changed(id, kinds, values_);
}

void UpdateWriter::changed(ScriptId id, std::span<const KindIndex> kinds,
                           std::span<const ValueList* const> values) {
    EntityPatch& patch = next_entry(buffer_.update.changed, changed_, buffer_.spare_changed);
    patch.id = id;
    std::vector<ComponentPatch>& changes = patch.changes;
    changes.resize(kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        ComponentPatch& change = changes[i];
        change.kind = kinds[i];
        if (!values[i]) {
            change.values.reset();
        } else if (change.values) {
            copy_values(*change.values, *values[i]);
        } else {
            change.values.emplace(*values[i]);
        }
    }
}

void UpdateWriter::destroyed(ScriptId id) { buffer_.update.destroyed.push_back(id); }

void UpdateWriter::reserve_changed(std::size_t count) {
    buffer_.update.changed.reserve(changed_ + count);
}

WorldUpdate& UpdateWriter::finish() {
    cut_list(buffer_.update.spawned, spawned_, buffer_.spare_spawned);
    cut_list(buffer_.update.changed, changed_, buffer_.spare_changed);
    return buffer_.update;
}

std::shared_ptr<UpdateBuffer> take_buffer(std::shared_ptr<UpdatePool>& pool) {
    if (!pool) pool = std::make_shared<UpdatePool>();
    std::unique_ptr<UpdateBuffer> buffer;
    {
        const std::lock_guard<std::mutex> held(pool->lock);
        if (!pool->free.empty()) {
            buffer = std::move(pool->free.back());
            pool->free.pop_back();
        }
    }
    if (!buffer) buffer = std::make_unique<UpdateBuffer>();
    std::weak_ptr<UpdatePool> home = pool;
    return std::shared_ptr<UpdateBuffer>(
        buffer.release(), [home = std::move(home)](UpdateBuffer* b) { give_back(home, b); });
}

std::shared_ptr<const WorldUpdate> share_update(std::shared_ptr<UpdateBuffer> buffer) {
    const WorldUpdate* update = &buffer->update;
    return std::shared_ptr<const WorldUpdate>(std::move(buffer), update);
}

}  // namespace morva::world
