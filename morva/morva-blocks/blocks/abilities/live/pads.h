#pragma once
// Status pads: parts with `StatusPad` whose status a touching player gets and keeps for the
// pad's seconds after leaving. Before physics each pad becomes a movement modifier with a
// linger; after it, the lingering entries of each player turn into statuses, kept alive on the
// pad and extended on leaving, with the pads a player carries remembered in `Carried`. Also the
// small readers the effects step shares: `SpeedScale`, parallel lists as rows, pads and
// lingering entries.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The status pads whose statuses a player held after the last pad step; kept on the entity.
struct Carried {
    std::vector<ScriptId> pads;
};

/// A pad's (status, seconds): the status text (empty when not text), seconds (5 when no
/// number); none without `StatusPad`.
std::optional<std::pair<std::string, double>> status_pad_of(const world::World& world,
                                                             ScriptId part);

/// One entry of a player's `Lingering`.
struct LingerEntry {
    std::optional<ScriptId> source;
    double speed = 1;
    std::int64_t stacks = 1;
    std::int64_t until = 0;
    bool operator==(const LingerEntry&) const = default;
};

/// The player's `Lingering` entries; empty without the component.
std::vector<LingerEntry> lingering_of(const world::World& world, ScriptId player);

/// The pads of the player's `Carried`; empty without one.
std::vector<ScriptId> carried_pads_of(const world::World& world, ScriptId entity);

/// The entity's `SpeedScale`; 1 without the kind, the component or a number.
double speed_scale_of(const world::World& world, ScriptId entity);

/// Sets `SpeedScale` when the kind exists; errors are dropped.
void set_speed_scale(world::World& world, ScriptId entity, double scale);

/// The rows of a component of parallel lists: as many as the first list has; a cell of a list
/// that is shorter or no list reads as the integer 0.
std::vector<ValueList> rows_from_columns(const ValueList& lists);

/// Every pad as a movement modifier with a linger (the `act` system's first step).
void sync_status_pads(world::World& world);

/// Lingering pad entries of each joined player turned into statuses (in the `tick` system).
void pad_step(world::World& world);

}  // namespace morva::blocks
