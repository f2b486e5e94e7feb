#pragma once
// The records of the pieces built on a plot, relative to the plot, as the build block stores
// and sends them.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// One piece's `Placed` and `Transform` values; none where it lacks the component.
struct PieceValues {
    ScriptId id = 0;
    std::optional<ValueList> placed;
    std::optional<ValueList> transform;
};

/// One built piece relative to its plot.
struct PieceRecord {
    std::string placeable;
    /// x, y, z (mm).
    std::array<std::int32_t, 3> position{0, 0, 0};
    /// Pitch, yaw and roll (whole degrees, YXZ order).
    std::array<std::int32_t, 3> angles{0, 0, 0};
    bool operator==(const PieceRecord&) const = default;
};

/// The record of a piece of `placeable` at `at` turned `turn`, relative to a plot at `origin`
/// whose inverse rotation is `back` (values rounded half away from zero, held to the 32-bit
/// range, a NaN recorded as 0).
PieceRecord piece_record(std::string placeable, schema::Vec3 at, schema::Quat turn,
                         schema::Vec3 origin, schema::Quat back);

/// One record per piece that holds both `Placed` and `Transform`, in the given order, relative
/// to the plot's origin (m) and rotation; values are rounded half away from zero, held to the
/// 32-bit range, and a NaN records 0.
std::vector<PieceRecord> plot_piece_records(std::span<const PieceValues> pieces,
                                            schema::Vec3 origin, schema::Quat rotation);

}  // namespace morva::blocks
