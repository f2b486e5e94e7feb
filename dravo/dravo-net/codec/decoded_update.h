#pragma once
// DecodedWorldUpdate: a world update as a client reads it off the wire. Everything one update
// holds lives in a few contiguous buffers (entities, components, values, removed ids) that a
// decode fills in wire order and the next decode into the same object reuses, so that reading
// a snapshot costs no allocation per entity. Entities and components are read through small
// views into those buffers; a view stays valid until the update is read into again, changed
// or destroyed.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dravo/dravo-net/messages/snapshot.h"
#include "dravo/dravo-net/values/value_arena.h"
#include "morva/morva-schema/value.h"

namespace binser {
class Reader;
}

namespace dravo::net {

namespace decoded {
/// Where one entity's components lie among the update's components.
struct EntitySlot {
    std::uint32_t id = 0;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    bool operator==(const EntitySlot&) const = default;
};
/// Where one component's values lie among the update's values; a removal has none.
struct ComponentSlot {
    std::uint16_t kind = 0;
    bool present = true;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    bool operator==(const ComponentSlot&) const = default;
};

/// A forward range over slots that yields each as `View::make(slot, base)`.
template <class Slot, class View, class Base>
class SlotRange {
  public:
    class iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = View;
        using difference_type = std::ptrdiff_t;
        using reference = View;
        using pointer = void;
        iterator() = default;
        iterator(const Slot* at, Base base) : at_(at), base_(base) {}
        View operator*() const { return View::make(*at_, base_); }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        iterator operator++(int) {
            iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }

      private:
        const Slot* at_ = nullptr;
        Base base_{};
    };

    SlotRange() = default;
    SlotRange(std::span<const Slot> slots, Base base) : slots_(slots), base_(base) {}
    iterator begin() const { return {slots_.data(), base_}; }
    iterator end() const { return {slots_.data() + slots_.size(), base_}; }
    std::size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }
    /// The view of the `i`-th slot (`i` below `size()`).
    View operator[](std::size_t i) const { return View::make(slots_[i], base_); }

  private:
    std::span<const Slot> slots_;
    Base base_{};
};

/// What an entity's view needs to reach its components and their values.
struct EntityBase {
    const ComponentSlot* components = nullptr;
    const morva::schema::Value* values = nullptr;
};
}  // namespace decoded

/// One component of an entity sent whole: its kind index and its field values in field order.
struct ComponentView {
    std::uint16_t kind = 0;
    std::span<const morva::schema::Value> values;

    static ComponentView make(const decoded::ComponentSlot& slot,
                              const morva::schema::Value* values) {
        return {slot.kind, {values + slot.first, slot.count}};
    }
};

/// One changed component: its new values, or none when it was removed.
struct ComponentChangeView {
    std::uint16_t kind = 0;
    std::optional<std::span<const morva::schema::Value>> values;

    static ComponentChangeView make(const decoded::ComponentSlot& slot,
                                    const morva::schema::Value* values) {
        ComponentChangeView view{slot.kind, std::nullopt};
        if (slot.present) view.values.emplace(values + slot.first, slot.count);
        return view;
    }
};

/// An entity written whole.
struct EntityStateView {
    std::uint32_t id = 0;
    decoded::SlotRange<decoded::ComponentSlot, ComponentView, const morva::schema::Value*>
        components;

    static EntityStateView make(const decoded::EntitySlot& slot, decoded::EntityBase base) {
        return {slot.id, {{base.components + slot.first, slot.count}, base.values}};
    }
};

/// An entity of which some components changed or were removed.
struct EntityChangeView {
    std::uint32_t id = 0;
    decoded::SlotRange<decoded::ComponentSlot, ComponentChangeView, const morva::schema::Value*>
        changes;

    static EntityChangeView make(const decoded::EntitySlot& slot, decoded::EntityBase base) {
        return {slot.id, {{base.components + slot.first, slot.count}, base.values}};
    }
};

/// One session's world update for one tick as a client decoded it.
class DecodedWorldUpdate {
  public:
    DecodedWorldUpdate() = default;
    /// The update `update` decodes to (for callers that hold one built in memory).
    explicit DecodedWorldUpdate(const WorldUpdateDto& update);

    std::uint32_t tick() const { return tick_; }
    /// True when the update holds every replicated entity.
    bool full() const { return full_; }
    /// The entities written whole, in wire order.
    decoded::SlotRange<decoded::EntitySlot, EntityStateView, decoded::EntityBase> spawned() const {
        return {spawned_, base()};
    }
    /// The entities with changed or removed components, in wire order.
    decoded::SlotRange<decoded::EntitySlot, EntityChangeView, decoded::EntityBase> changed() const {
        return {changed_, base()};
    }
    /// The ids of the entities removed.
    std::span<const std::uint32_t> destroyed() const { return destroyed_; }

    /// Replaces the contents with the update read from `reader` (buffers kept for reuse), with
    /// the faults and refusals of reading its records one by one: a fault in the bytes stays
    /// in the reader; a refused value list comes back as its text (see `read_values`). After
    /// either the contents are meaningless.
    std::expected<void, std::string> read(binser::Reader& reader);

    bool operator==(const DecodedWorldUpdate&) const = default;

  private:
    decoded::EntityBase base() const { return {components_.data(), values_.data()}; }
    void clear();
    std::expected<void, std::string> read_entities(binser::Reader& reader,
                                                   std::vector<decoded::EntitySlot>& into,
                                                   bool changes);
    void add_entity(std::vector<decoded::EntitySlot>& into, std::uint32_t id,
                    std::size_t first_component);

    std::uint32_t tick_ = 0;
    bool full_ = false;
    std::vector<decoded::EntitySlot> spawned_;
    std::vector<decoded::EntitySlot> changed_;
    std::vector<decoded::ComponentSlot> components_;
    ValueArena values_;
    std::vector<std::uint32_t> destroyed_;
};

}  // namespace dravo::net
