#pragma once
// A block event found once, by its place among the world's blocks: what a block's context and
// the world's own record of the events it raises hold in place of the event's names.

#include <cstdint>
#include <utility>

#include "morva/morva-blocks/descriptor.h"

namespace morva::world {

using schema::ValueList;

/// A block event found once: the block's position in the world's block list and the event's
/// among that block's events.
struct EventHandle {
    std::uint32_t block = blocks::BlockEvent::no_index;
    std::uint32_t event = blocks::BlockEvent::no_index;
    bool operator==(const EventHandle&) const = default;
    /// Whether a queued event is this one; a handle that names no event matches none, not even
    /// an event queued without ids.
    bool matches(const blocks::BlockEvent& e) const {
        return e.block_index == block && e.event_index == event &&
               block != blocks::BlockEvent::no_index;
    }
    /// The queued record of this event with that payload.
    blocks::BlockEvent queued(ValueList payload) const {
        blocks::BlockEvent e;
        e.payload = std::move(payload);
        e.block_index = block;
        e.event_index = event;
        return e;
    }
};

}  // namespace morva::world
