#pragma once
// Test reads of queued block events by their ids: the block an event belongs to, told by the
// block's place among the world's blocks, and the names an event shows as, looked up through
// the world's declarations (`event_names`).

#include <cstdint>
#include <string>
#include <string_view>

#include "morva/morva-world/blocks/block_runtime.h"
#include "morva/morva-world/blocks/world_events.h"
#include "morva/morva-world/world.h"

namespace morva::world::testing {

/// Whether the event is one of the block's (the first block of that name); false when the world
/// has no such block.
inline bool of_block(const World& world, const blocks::BlockEvent& e, std::string_view block) {
    const BlockConfig* entry = block_entry(world, block);
    return entry && e.block_index == static_cast<std::uint32_t>(entry - world.blocks.data());
}

/// The event's name within its block.
inline std::string event_name(const World& world, const blocks::BlockEvent& e) {
    return std::string(event_names(world, e).event);
}

/// "block<between>Event" for the event.
inline std::string event_text(const World& world, const blocks::BlockEvent& e,
                              std::string_view between = " ") {
    const EventNames names = event_names(world, e);
    return std::string(names.block) + std::string(between) + std::string(names.event);
}

}  // namespace morva::world::testing
