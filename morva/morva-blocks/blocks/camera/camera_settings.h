#pragma once
// The camera block's `[blocks.camera]` settings: the struct and its one table, from which the
// declaration's fields and the reader come (the member initialisers are the defaults), and the
// block's context in a world, which holds them read once. Both sit beside the declaration,
// below the world, because the world's camera reads and the 2d kit's flat camera read them as
// well as the client; only the files that read the members include this header (the kits' hook
// takes the settings by a declared name).

#include <cstdint>
#include <vector>

#include "morva/morva-blocks/field_table.h"
#include "morva/morva-schema/value.h"

namespace morva::blocks {

struct CameraBlockSettings {
    /// Distances (m) and the follow's smoothing (s).
    float distance = 4;
    bool collision = true;
    /// The variant index of `mode`: third_person, first_person, shoulder, top_down, fixed,
    /// side_scroller, flat.
    std::uint16_t mode = 0;
    float min_distance = 1, max_distance = 10, smoothing = 0.06f;
    /// Fields of view and angles (degrees), shoulder offset and view distance (m).
    float fov = 70, aim_fov = 45, shoulder = 0.6f, view_distance = 16, angle = 60, yaw = 0;
    schema::Vec3 position{0, 12, 12};
    bool shake = true;
    float draw_distance = 500;
    /// The variant index of `flat_view`: auto, side, top.
    std::uint16_t flat_view = 0;
    /// The flat camera's metres of level top to bottom, its dead zone (m, one or two numbers),
    /// its follow lag (s), its level bounds (none or two corners) and its pixel snap.
    float zoom = 12;
    std::vector<float> deadzone{2, 1.5f};
    float follow_smoothing = 0.08f;
    std::vector<schema::Vec3> bounds;
    bool pixel_snap = true;
    bool operator==(const CameraBlockSettings&) const = default;
};

/// The settings' table, in declaration order.
const FieldTable<CameraBlockSettings>& camera_settings_table();

/// The camera block's context in a world: its settings, read once when the blocks are set.
struct CameraContext {
    CameraBlockSettings settings;
};

}  // namespace morva::blocks
