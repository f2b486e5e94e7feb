#pragma once
// Status pads: parts with `StatusPad` whose status a touching player gets and keeps for the
// pad's seconds after leaving. Before physics each pad becomes a movement modifier with a
// linger; after it, the lingering entries of each player turn into statuses, kept alive on the
// pad and extended on leaving, with the pads a player carries remembered in `Carried`. Also the
// small readers the effects step shares: `SpeedScale`, pads and lingering entries, each read in
// place.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "morva/morva-world/registry/engine_components.h"
#include "morva/morva-world/world.h"

namespace morva::blocks {

/// The status pads whose statuses a player held after the last pad step; kept on the entity.
struct Carried {
    std::vector<ScriptId> pads;
};

/// A pad's `StatusPad` read in place: its status (empty when not text) and seconds; the text is
/// valid while the pad's component is unchanged.
struct PadStatus {
    std::string_view status;
    double seconds = 5;
};

/// The pad's status; none without `StatusPad`.
std::optional<PadStatus> status_pad_of(const world::World& world, ScriptId part);

/// Whether the world has a part with `StatusPad`.
bool has_status_pads(const world::World& world);

/// The player's `Lingering` entries, valid while the world's components are unchanged; empty
/// without the component.
std::span<const world::LingerEntry> lingering_of(const world::World& world, ScriptId player);

/// Whether the player lingers on a pad of that status.
bool lingers_on_status_pad(const world::World& world, ScriptId player, std::string_view status);

/// The pads of the player's `Carried`, valid while the world's components are unchanged; empty
/// without one.
std::span<const ScriptId> carried_pads_of(const world::World& world, ScriptId entity);

/// The entity's `SpeedScale`; 1 without the kind or the component.
double speed_scale_of(const world::World& world, ScriptId entity);

/// Sets `SpeedScale` when the kind exists; errors are dropped.
void set_speed_scale(world::World& world, ScriptId entity, double scale);

/// Every pad as a movement modifier with a linger (the `act` system's first step); a pad that
/// already is one is only read.
void sync_status_pads(world::World& world);

/// Lingering pad entries of each of the players turned into statuses (in the `tick` system).
void pad_step(world::World& world, std::span<const ScriptId> players);

}  // namespace morva::blocks
