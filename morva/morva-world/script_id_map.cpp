#include "morva/morva-world/script_id_map.h"

#include <algorithm>
#include <stdexcept>

#include "lib/base/assert.h"

namespace morva::world {

namespace {

// Puts the entry into the first free slot from its home on (the table has room).
template <class Slots, class Entry>
void place(Slots& slots, Entry entry, std::size_t at) {
    const std::size_t mask = slots.size() - 1;
    while (slots[at].used) at = (at + 1) & mask;
    slots[at] = {entry, entry->second, entry->first, true};
}

}  // namespace

ScriptIdMap::ScriptIdMap(const ScriptIdMap& other) : ordered_(other.ordered_) { reindex(); }

ScriptIdMap& ScriptIdMap::operator=(const ScriptIdMap& other) {
    if (this != &other) {
        ordered_ = other.ordered_;
        reindex();
    }
    return *this;
}

const ecs::Entity& ScriptIdMap::at(ScriptId id) const {
    const ecs::Entity* entity = entity_of(id);
    if (!entity) throw std::out_of_range("ScriptIdMap::at");
    return *entity;
}

std::pair<ScriptIdMap::const_iterator, bool> ScriptIdMap::emplace(ScriptId id,
                                                                  ecs::Entity entity) {
    if (const Slot* slot = slot_of(id)) return {slot->entry, false};
    const const_iterator entry = ordered_.emplace(id, entity).first;
    index(entry);
    return {entry, true};
}

ScriptIdMap::const_iterator ScriptIdMap::erase(const_iterator entry) {
    unindex(entry->first);
    return ordered_.erase(entry);
}

std::size_t ScriptIdMap::erase(ScriptId id) {
    const Slot* slot = slot_of(id);
    if (!slot) return 0;
    erase(slot->entry);
    return 1;
}

void ScriptIdMap::clear() {
    ordered_.clear();
    slots_.clear();
}

void ScriptIdMap::index(const_iterator entry) {
    if (2 * ordered_.size() > slots_.size()) {
        // `ordered_` already holds the new entry: the rebuild indexes it too.
        reindex();
        return;
    }
    place(slots_, entry, home(entry->first, slots_.size() - 1));
    TOVLEN_ASSERT(2 * ordered_.size() <= slots_.size(), "the index stays at most half full");
}

void ScriptIdMap::unindex(ScriptId id) {
    // Only entries of `ordered_` are unindexed, and every one of them is in the index.
    TOVLEN_ASSERT(!slots_.empty(), "an entry is removed from a built index");
    if (slots_.empty()) return;
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = home(id, mask);
    while (slots_[hole].used && slots_[hole].id != id) hole = (hole + 1) & mask;
    TOVLEN_ASSERT(slots_[hole].used, "every entry of the map is in the index");
    if (!slots_[hole].used) return;
    // Backward shift: an entry of the run after the hole moves into it unless its home lies
    // cyclically after the hole (up to the entry itself), where it must stay to be found.
    for (std::size_t next = (hole + 1) & mask; slots_[next].used; next = (next + 1) & mask) {
        const std::size_t want = home(slots_[next].id, mask);
        const bool stays = hole <= next ? (hole < want && want <= next)
                                        : (hole < want || want <= next);
        if (stays) continue;
        slots_[hole] = slots_[next];
        hole = next;
    }
    slots_[hole] = Slot{};
}

void ScriptIdMap::reindex() {
    std::size_t capacity = 16;
    while (capacity < 2 * ordered_.size()) capacity *= 2;
    slots_.assign(capacity, Slot{});
    for (auto entry = ordered_.begin(); entry != ordered_.end(); ++entry)
        place(slots_, entry, home(entry->first, capacity - 1));
}

}  // namespace morva::world
