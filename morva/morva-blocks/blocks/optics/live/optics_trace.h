#pragma once
// The optics block's behaviour: beams traced through the physics world from beam sources (or
// from a script's origin), reflected by mirrors and ending on receivers, blockers, their source,
// out of range, after too many reflections or in a loop; the `beams` system that keeps each
// source's path and receiver and each receiver's `lit` up to date with `Enter`, `Leave` and
// `Changed`; and the `trace` and `path` calls.

#include <optional>
#include <span>

#include "morva/morva-blocks/blocks/optics/optics_records.h"
#include "morva/morva-blocks/descriptor.h"
#include "morva/morva-world/queries/beam_trace.h"

namespace morva::blocks {

/// A trace with the surface table built afresh from the world: mirrors (facing their rotated
/// -z, two-sided for `sides` "both"), receivers, the ignored entities' bodies and, when
/// `players` is false, every joined player's body as pass-through; `source`'s part body is
/// skipped by the first ray and ends the beam when hit again.
world::BeamPath trace_optics(const world::World& world, schema::Vec3 origin, schema::Vec3 direction,
                             std::optional<ScriptId> source, std::span<const ScriptId> ignore,
                             bool players, float range, std::uint32_t bounces);

/// The trace record scripts get: points, bounces (mirror, position, normal), ending, hit and
/// length; a body without an entity reads as none.
Value beam_result_value(const world::World& world, const world::BeamPath& path);

/// The beam a source shoots: from its position along its rotated -z with its `range`,
/// `bounces` and `players`; none without a `Transform`.
std::optional<world::BeamPath> trace_from_source(const world::World& world, ScriptId source,
                                                 const BeamSourceRecord& beam_source);

/// The `beams` system (after physics; nothing on a mirror world).
void optics_beams(world::World& world);

/// The script calls `trace` and `path`.
BlockCallResult optics_trace_call(world::World& world, ValueList args);
BlockCallResult optics_path_call(world::World& world, ValueList args);

}  // namespace morva::blocks
