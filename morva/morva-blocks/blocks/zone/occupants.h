#pragma once
// Who is inside a zone, as the zone block keeps it on the zone's entity, out of sight of
// scripts, saves and replication.

#include <span>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// The ids inside one zone: ascending, each once.
struct Occupants {
    std::vector<ScriptId> ids;
    bool operator==(const Occupants&) const = default;
};

/// One zone's occupants, as a read takes them from the world.
struct HeldOccupants {
    ScriptId zone = 0;
    const Occupants* occupants = nullptr;
};

/// The zones whose occupants hold the id, in the given order.
std::vector<ScriptId> zones_holding(std::span<const HeldOccupants> zones, ScriptId id);

}  // namespace morva::blocks
