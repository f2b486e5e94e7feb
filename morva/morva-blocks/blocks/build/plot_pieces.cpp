/*
 * Converts world poses of built pieces into whole-number records relative to their plot. The
 * plot's rotation is inverted once, then each piece's offset from the origin and its turn go
 * through that inverse, which makes the records independent of where the plot stands. Metres
 * become millimetres and radians become whole degrees.
 */
#include "morva/morva-blocks/blocks/build/plot_pieces.h"

#include <cmath>
#include <limits>

#include "morva/morva-blocks/blocks/build/build_records.h"
#include "morva/morva-blocks/blocks/transform/transform_block.h"
#include "morva/morva-blocks/settings/config_reads.h"
#include "morva/morva-rotation/rotation.h"

namespace morva::blocks {

namespace {

constexpr double degrees_per_radian = 57.29578;

std::int32_t whole(double value) {
    // NaN goes first: both range tests below are false for it, and casting it to an integer is
    // undefined.
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);
    // The range is tested before the cast, since casting a double outside it is undefined too;
    // infinities end at the limits.
    if (rounded <= std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (rounded >= std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(rounded);
}

}  // namespace

PieceRecord piece_record(std::string placeable, schema::Vec3 at, schema::Quat turn,
                         schema::Vec3 origin, schema::Quat back) {
    // The origin is subtracted before turning, so the piece turns about the plot's origin and not
    // the world's.
    const schema::Vec3 local = rotation::rotate_vector(
        back, schema::Vec3{at.x - origin.x, at.y - origin.y, at.z - origin.z});
    const rotation::Euler angles = rotation::rotation_to_euler(rotation::rotation_compose(back, turn));
    PieceRecord record;
    record.placeable = std::move(placeable);
    // An offset of 0.0625 m is 62.5 mm and is stored as 63; -0.0625 m gives -63.
    record.position = {whole(local.x * 1000.0), whole(local.y * 1000.0), whole(local.z * 1000.0)};
    record.angles = {whole(angles.pitch * degrees_per_radian), whole(angles.yaw * degrees_per_radian),
                     whole(angles.roll * degrees_per_radian)};
    return record;
}

std::vector<PieceRecord> plot_piece_records(std::span<const PieceValues> pieces,
                                            schema::Vec3 origin, schema::Quat rotation) {
    const schema::Quat back = rotation::rotation_inverse(rotation);
    std::vector<PieceRecord> records;
    for (const PieceValues& piece : pieces) {
        // Skipped pieces leave no gap, so a record's index need not match its piece's index.
        if (!piece.placed || !piece.transform) continue;
        records.push_back(
            piece_record(std::string(field_of(*piece.placed, &PlacedRecord::placeable)),
                         field_of(*piece.transform, &TransformRecord::position),
                         transform_rotation(*piece.transform), origin, back));
    }
    return records;
}

}  // namespace morva::blocks
