#pragma once
// The free_camera block's `[blocks.free_camera]` settings and its `FreeCamera` record, each with
// its one table (the member initialisers are the defaults), and the block's context in a world:
// plain data below the world, so that the 2D kit's free camera reads it through
// `world::block_context<FreeCameraContext>`.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"
#include "morva/morva-schema/value.h"

namespace morva::blocks {

struct FreeCameraSettings {
    /// Players standing in a base get a free camera over it.
    bool bases = false;
    bool operator==(const FreeCameraSettings&) const = default;
    static const FieldTable<FreeCameraSettings>& table();
};

/// The settings' table, in declaration order (`FreeCameraSettings::table()`).
inline const FieldTable<FreeCameraSettings>& free_camera_settings_table() {
    return FreeCameraSettings::table();
}

/// A player's `FreeCamera`: the box it pans over (used when `bounded`), its zoom range (m) and
/// whether the block gave it (and may take it away) rather than a script.
struct FreeCameraRecord {
    schema::Vec3 min{};
    schema::Vec3 max{};
    double zoom_min = 0;
    double zoom_max = 0;
    bool bounded = false;
    /// The field `auto`.
    bool automatic = false;
    bool operator==(const FreeCameraRecord&) const = default;
    static const FieldTable<FreeCameraRecord>& table();
};

/// The free_camera block's context: its settings, read once per world, and its `FreeCamera`
/// kind.
struct FreeCameraContext {
    FreeCameraSettings settings;
    /// The kind's position in the world's registry (a `world::KindIndex`, which is defined
    /// above this header).
    std::uint16_t free_camera = 0;
};

}  // namespace morva::blocks
