/*
 * Finds the zones holding an id by binary search in each zone's ascending ids, passing over zones
 * with null occupants.
 */
#include "morva/morva-blocks/blocks/zone/occupants.h"

#include <algorithm>

namespace morva::blocks {

std::vector<ScriptId> zones_holding(std::span<const HeldOccupants> zones, ScriptId id) {
    std::vector<ScriptId> holding;
    for (const HeldOccupants& zone : zones) {
        if (zone.occupants &&
            std::binary_search(zone.occupants->ids.begin(), zone.occupants->ids.end(), id)) {
            holding.push_back(zone.zone);
        }
    }
    return holding;
}

}  // namespace morva::blocks
