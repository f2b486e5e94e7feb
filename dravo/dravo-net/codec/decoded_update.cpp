#include "dravo/dravo-net/codec/decoded_update.h"

#include <cstdint>
#include <limits>

#include "dravo/dravo-net/values/value_plain.h"
#include "dravo/dravo-net/values/wire_value.h"
#include "lib/binser/reader.h"

namespace dravo::net {

using decoded::ComponentSlot;
using decoded::EntitySlot;
using morva::schema::Value;

namespace {

// Offsets into the buffers are 32-bit; every element takes at least one byte, so no input
// shorter than this can overflow them.
constexpr std::uint64_t max_input = std::numeric_limits<std::uint32_t>::max();

// Every value takes at least two bytes; typical snapshots spend six to ten on each. Reserving
// for one in four bytes spares the first decode of a frame almost every regrowth (a value's
// move is not free) while the reader's reservation cap bounds what a forged frame costs.
constexpr std::size_t bytes_per_value_guess = 4;
// A component takes its kind, its value count and a few values: room for one in sixteen
// bytes covers most first decodes.
constexpr std::size_t bytes_per_component_guess = 16;

std::uint32_t offset(std::size_t size) { return static_cast<std::uint32_t>(size); }

/// Reads a sequence's count as the generic record reader does: a count past the bytes left
/// fails the reader. Zero after a fault.
[[gnu::always_inline]] inline std::uint64_t sequence_count(binser::Reader& r) {
    const std::uint64_t count = r.count();
    if (!r.ok()) return 0;
    if (count > r.remaining()) {
        r.fail(binser::DecodeError::unexpected_end);
        return 0;
    }
    return count;
}

}  // namespace

DecodedWorldUpdate::DecodedWorldUpdate(const WorldUpdateDto& update)
    : tick_(update.tick), full_(update.full), destroyed_(update.destroyed) {
    for (const EntityStateDto& e : update.spawned) {
        const std::size_t first = components_.size();
        for (const ComponentDto& c : e.components) {
            components_.push_back({c.kind, true, offset(values_.size()), offset(c.values.size())});
            for (const Value& value : c.values) values_.emplace_back() = value;
        }
        add_entity(spawned_, e.id, first);
    }
    for (const EntityChangeDto& e : update.changed) {
        const std::size_t first = components_.size();
        for (const ComponentChangeDto& c : e.changes) {
            const std::size_t n = c.values ? c.values->size() : 0;
            components_.push_back(
                {c.kind, c.values.has_value(), offset(values_.size()), offset(n)});
            if (c.values) {
                for (const Value& value : *c.values) values_.emplace_back() = value;
            }
        }
        add_entity(changed_, e.id, first);
    }
}

void DecodedWorldUpdate::clear() {
    tick_ = 0;
    full_ = false;
    spawned_.clear();
    changed_.clear();
    components_.clear();
    values_.clear();
    destroyed_.clear();
}

void DecodedWorldUpdate::add_entity(std::vector<EntitySlot>& into, std::uint32_t id,
                                    std::size_t first_component) {
    into.push_back({id, offset(first_component), offset(components_.size() - first_component)});
}

std::expected<void, std::string> DecodedWorldUpdate::read_entities(binser::Reader& r,
                                                                   std::vector<EntitySlot>& into,
                                                                   bool changes) {
    const std::uint64_t count = sequence_count(r);
    if (!r.ok()) return {};
    into.reserve(r.reserve_for<EntitySlot>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint32_t id = r.u32();
        const std::uint64_t n = sequence_count(r);
        if (!r.ok()) return {};
        const std::size_t first = components_.size();
        for (std::uint64_t j = 0; j < n; ++j) {
            ComponentSlot slot{r.u16(), true, 0, 0};
            if (changes) slot.present = r.option_tag() && r.ok();
            if (!r.ok()) return {};
            slot.first = offset(values_.size());
            if (slot.present) {
                // The value list's count and its run of plain elements are read here; the
                // rest, if any, as any value list is.
                const std::uint64_t total = sequence_count(r);
                if (!r.ok()) return {};
                const std::uint64_t done = plain::read_plain_run(r, total, values_);
                if (done < total) {
                    if (auto read = append_remaining_values(r, total, done, values_); !read) {
                        return read;
                    }
                    if (!r.ok()) return {};
                }
            }
            slot.count = offset(values_.size() - slot.first);
            components_.push_back(slot);
        }
        into.push_back({id, offset(first), offset(components_.size() - first)});
    }
    return {};
}

std::expected<void, std::string> DecodedWorldUpdate::read(binser::Reader& r) {
    clear();
    if (r.remaining() > max_input) {
        r.fail(binser::DecodeError::too_many_elements);
        return {};
    }
    tick_ = r.u32();
    full_ = r.boolean();
    if (!r.ok()) return {};
    if (values_.capacity() == 0) {
        values_.reserve(r.reserve_for<Value>(r.remaining() / bytes_per_value_guess));
    }
    if (components_.capacity() == 0) {
        components_.reserve(
            r.reserve_for<ComponentSlot>(r.remaining() / bytes_per_component_guess));
    }
    if (auto read = read_entities(r, spawned_, false); !read || !r.ok()) return read;
    if (auto read = read_entities(r, changed_, true); !read || !r.ok()) return read;
    const std::uint64_t count = sequence_count(r);
    destroyed_.reserve(r.reserve_for<std::uint32_t>(count));
    for (std::uint64_t i = 0; i < count && r.ok(); ++i) destroyed_.push_back(r.u32());
    return {};
}

}  // namespace dravo::net
