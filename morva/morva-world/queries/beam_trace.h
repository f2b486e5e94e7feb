#pragma once
// Light beams through the physics world for the puzzles' optics: rays that reflect on mirrors,
// pass through ignored bodies and end at a receiver, a blocker, back at their source, out of
// range, after too many reflections, or in a loop.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "morva/morva-physics/physics_world.h"

namespace morva::world {

using physics::BodyHandle;
using physics::Vec3;

/// What a body is to a beam: 0 mirror, 1 receiver, 3 ignored (the beam passes through).
/// A body without an entry blocks the beam.
struct BeamBody {
    std::uint8_t kind = 0;
    /// A two-sided mirror reflects on both faces.
    bool two_sided = false;
    /// The normal of a mirror's reflecting face.
    Vec3 facing;
};

/// Bodies the beam treats specially, by handle.
using BeamMap = std::unordered_map<BodyHandle, BeamBody>;

/// One reflection: the mirror, where the beam struck it (m), the normal it reflected on.
struct BeamMirror {
    BodyHandle body = 0;
    Vec3 position;
    Vec3 facing;
    bool operator==(const BeamMirror&) const = default;
};

/// How a beam ended: at a receiver, a blocker, its source, out of range, after too many
/// reflections, or in a loop.
enum class BeamEnding : std::uint8_t {
    Receiver = 0,
    Blocker = 1,
    Source = 2,
    Range = 3,
    Bounces = 4,
    Loop = 5,
};

/// Where a beam went.
struct BeamPath {
    /// The last body struck; none when the beam ran out of range.
    std::optional<BodyHandle> hit;
    /// The beam's corners from the origin to its end (m).
    std::vector<Vec3> points;
    std::vector<BeamMirror> mirrors;
    /// Length travelled (m).
    float distance = 0.0f;
    BeamEnding ending = BeamEnding::Range;
};

/// The world and bodies one trace reads.
struct BeamContext {
    const physics::PhysicsWorld& physics;
    const BeamMap& bodies;
    /// The source's own body, left out of the first ray.
    std::optional<BodyHandle> source;
};

/// Follows a beam from `origin` along `direction` (any non-zero vector) for at most
/// `max_distance` m (0 to 2000) and `max_bounces` reflections (at most 64).
BeamPath trace_beam(const BeamContext& context, Vec3 origin, Vec3 direction, float max_distance,
                    std::uint32_t max_bounces);

/// The same written into `path`, whose lists keep their room, with `incoming` the room of the
/// reflections' incoming directions: a trace then allocates nothing once both have grown.
void trace_beam_into(const BeamContext& context, Vec3 origin, Vec3 direction, float max_distance,
                     std::uint32_t max_bounces, BeamPath& path, std::vector<Vec3>& incoming);

/// The name of an ending: "receiver", "blocker", "source", "range", "bounces" or "loop".
const char* beam_ending_name(BeamEnding ending);

}  // namespace morva::world
