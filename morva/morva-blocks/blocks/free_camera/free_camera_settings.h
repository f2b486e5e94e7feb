#pragma once
// The free_camera block's `[blocks.free_camera]` settings, its one table, and its context in a
// world: plain data below the world, so that the 2D kit's free camera reads it through
// `world::block_context<FreeCameraContext>`.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

struct FreeCameraSettings {
    /// Players standing in a base get a free camera over it.
    bool bases = false;
    bool operator==(const FreeCameraSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<FreeCameraSettings>& free_camera_settings_table();

/// The free_camera block's context: its settings, read once per world, and its `FreeCamera`
/// kind.
struct FreeCameraContext {
    FreeCameraSettings settings;
    /// The kind's position in the world's registry (a `world::KindIndex`, which is defined
    /// above this header).
    std::uint16_t free_camera = 0;
};

}  // namespace morva::blocks
