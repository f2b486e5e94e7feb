#pragma once
// The movement block: timed movement effects kept as one replicated table of columns.

#include <cstdint>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// The movement descriptor, built anew at each call.
BlockDescriptor declare_movement_block();

/// A player's `MoveEffects`: one table of at most 16 timed effects held as columns, effect i
/// being item i of every column: its id and key, its start and end ticks, how it stacks (the
/// variant of add, max, replace), its speed, jump, gravity, friction and bounce factors, its
/// force and flow, whether it freezes, where it moves the player to (`tos`, used where `places`
/// holds) and its blink. The member initialisers are the defaults.
struct MoveEffectsRecord {
    std::vector<std::int64_t> ids;
    std::vector<std::string> keys;
    std::vector<std::int64_t> starts;
    std::vector<std::int64_t> untils;
    std::vector<std::uint16_t> stacks;
    std::vector<double> speeds;
    std::vector<double> jumps;
    std::vector<double> gravities;
    std::vector<double> frictions;
    std::vector<schema::Vec3> forces;
    std::vector<schema::Vec3> flows;
    std::vector<double> bounces;
    std::vector<bool> freezes;
    std::vector<schema::Vec3> tos;
    std::vector<bool> places;
    std::vector<schema::Vec3> blinks;
    bool operator==(const MoveEffectsRecord&) const = default;
    static const FieldTable<MoveEffectsRecord>& table();
};

}  // namespace morva::blocks
