#pragma once
// Footprint probes: which static or kinematic scene parts a vehicle's footprint (a row of
// upright cylinders from 0.35 m above its underside to 0.2 m above its top) touches at a pose,
// the graded contact sets of ever thinner footprints, and whether a turn or a step would push
// the vehicle deeper into something. Pure queries: nothing changes.

#include <cstddef>
#include <memory>
#include <vector>

#include "morva/morva-blocks/blocks/vehicles/live/components.h"

namespace morva::world::vehicle {

/// Body handles, ascending, no repeats.
using TouchedSet = std::vector<BodyHandle>;

/// The footprint's cylinder and its centre offsets from the vehicle's position (m).
struct Footprint {
    physics::CylinderShape shape;
    std::vector<Vec3> centres;
};

/// The world as the probes of one vehicle step see it: which bodies block a vehicle (static
/// and kinematic scene parts, as `is_fixed_part_body` tells), each body looked up once. A probe
/// called alone makes its own from the world; the queries of one step share one. Nothing in
/// the world may change while it lives. Its lists are the thread's, kept for the next probe
/// world made at the same depth, so a steady tick's steps allocate none.
class ProbeWorld {
  public:
    ProbeWorld(const World& world);  // NOLINT(google-explicit-constructor): a view of it
    ~ProbeWorld();
    ProbeWorld(const ProbeWorld&) = delete;
    ProbeWorld& operator=(const ProbeWorld&) = delete;

    /// Whether the body blocks a vehicle.
    bool blocks(BodyHandle body) const;
    /// `blocks` as a predicate for physics queries.
    const physics::BodyPredicate& blocking() const { return blocking_; }
    /// The world probed.
    const World& world() const { return world_; }
    /// `vehicle_footprint`, its centres worked out once per body size and heading; valid
    /// until the next call.
    const Footprint& footprint(const BodyFit& fit, float yaw, float inset) const;

  private:
    struct KnownFootprint {
        float half_width, half_height, half_length, yaw;
        Footprint footprint;
    };
    struct Room {
        /// Bodies asked about, in the order first asked, with the answer (emptied for each
        /// probe world).
        std::vector<std::pair<BodyHandle, bool>> known;
        /// The latest footprints by half width, half height, half length and heading, which
        /// they alone decide; a step turns between two headings at most.
        std::vector<KnownFootprint> footprints;
    };
    /// The thread's rooms, one per depth of probe worlds living at once, held apart so that a
    /// new one moves none.
    struct Rooms {
        std::vector<std::unique_ptr<Room>> rooms;
        std::size_t depth = 0;
    };
    static Rooms& thread_rooms();
    /// The thread's room for a probe world made now, and its return when that one ends.
    static Room& enter_room();
    static void leave_room();

    const World& world_;
    Room& room_;
    physics::BodyPredicate blocking_;
};

/// The footprint of the body fit at heading `yaw` (rad), its radius narrowed by `inset` (m).
Footprint vehicle_footprint(const BodyFit& fit, float yaw, float inset);
/// The same into `out`, its centres' room kept.
void vehicle_footprint_into(const BodyFit& fit, float yaw, float inset, Footprint& out);

/// The obstacles the footprint touches at the pose.
TouchedSet footprint_touches(const ProbeWorld& probe, const BodyFit& fit, Vec3 position, float yaw,
                             float inset);

/// One touched set per inset level (0.05 m, then 0.12 to 0.85 of 0.95 × half width, each kept
/// only when it exceeds the last by more than 0.02 m), each widened by `shrink` and cut to the
/// reference set.
std::vector<TouchedSet> footprint_contacts(const ProbeWorld& probe, const BodyFit& fit,
                                           Vec3 position, float yaw, const TouchedSet& reference,
                                           float shrink);

/// Whether the pose touches, at no level, more of the reference set than `earlier` did.
bool turn_allowed(const ProbeWorld& probe, const BodyFit& fit, Vec3 position, float yaw,
                  const TouchedSet& reference, const std::vector<TouchedSet>& earlier);

/// Whether the set holds the body.
bool touched(const TouchedSet& set, BodyHandle body);

}  // namespace morva::world::vehicle
