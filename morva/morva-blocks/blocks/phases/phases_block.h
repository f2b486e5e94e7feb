#pragma once
// The phases block: the map phase an entity belongs to, kept in the entity's bag.

#include <cstdint>
#include <string>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// The phases descriptor, built anew at each call.
BlockDescriptor declare_phases_block();

/// An entity's `Phase`: the map it belongs to, the player key owning that map's copy (0 for a
/// shared one) and the copy's slot. The member initialisers are the defaults.
struct PhaseRecord {
    std::string map;
    std::int64_t owner = 0;
    std::int64_t slot = 0;
    bool operator==(const PhaseRecord&) const = default;
    static const FieldTable<PhaseRecord>& table();
};

}  // namespace morva::blocks
