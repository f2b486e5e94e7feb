#pragma once
// One checkpoint part as the respawn block lists it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// A checkpoint: how far along the course it is, its part and the respawn offset (m) from the
/// top of the part.
struct CheckpointEntry {
    std::int64_t order = 0;
    ScriptId entity = 0;
    std::array<float, 3> spawn{0, 0, 0};
    bool operator==(const CheckpointEntry&) const = default;
};

/// The entity's `Checkpoint` values (null when it has none) read through its record: the order
/// when it is an integer, else 0; the offset when it is a vector, else (0, 0, 0).
std::optional<CheckpointEntry> checkpoint_entry(const ValueList* checkpoint, ScriptId entity);

}  // namespace morva::blocks
