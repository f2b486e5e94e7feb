#pragma once
// A `[[vehicles]]` row as vehicle code reads it (`VehicleDef`), the five vehicle models with
// their built-in body measures, and the lookups of rows among a game's block entries.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "morva/morva-blocks/blocks/vehicles/vehicle_tuning.h"
#include "morva/morva-blocks/descriptor.h"

namespace morva::blocks {

/// How a vehicle drives, collides and looks; the numbers are the row's enum indices.
enum class VehicleModel : std::uint8_t { kart = 0, car = 1, truck = 2, boat = 3, jetski = 4 };

/// A model's built-in body measures (m).
struct ModelMeasures {
    float half_length = 0.0f;
    float half_width = 0.0f;
    float clearance = 0.0f;
    float half_height = 0.0f;
    /// Depth of the hull below the waterline: 0.6 × the half height.
    float hull_depth = 0.0f;
    /// Side offset of a seat without a mark.
    float seat_side = 0.0f;
    /// Height of a seat without a mark, from the body's centre.
    float seat_height = 0.0f;
    /// Half height plus clearance.
    float ground_ride_height() const { return half_height + clearance; }
    /// Half height minus hull depth.
    float water_ride_height() const { return half_height - hull_depth; }
};

/// The built-in measures of a model.
const ModelMeasures& model_measures(VehicleModel model);

/// The model's name: "kart", "car", "truck", "boat" or "jetski".
std::string_view model_name(VehicleModel model);

/// One `[[vehicles]]` row.
struct VehicleDef {
    std::string id;
    /// Display name: the row's name, else the id in title case.
    std::string name;
    /// Stock 3D model id the body is fitted to; empty for none.
    std::string body;
    /// Paint of every vehicle of the kind (linear channels 0 to 1).
    std::optional<schema::Rgb> color;
    VehicleTuning tuning;
    bool is_boat = false;
    bool siren = false;
    VehicleModel model = VehicleModel::kart;
    /// Seats, 1 to 8; seat 1 drives.
    std::uint8_t seats = 1;
};

/// The id in title case: split at underscores, empty pieces dropped, a lower-case ASCII first
/// letter of each piece upper-cased, pieces joined by single spaces ("police_car" → "Police
/// Car").
std::string vehicle_title_name(std::string_view id);

/// Converts one row; a missing value or one of another type takes its column's default.
VehicleDef vehicle_def_from_row(std::span<const Value> row);

/// The rows of the `vehicles` block's `vehicles` table among the block entries; empty when the
/// block or the table is missing.
std::span<const ValueList> vehicle_rows(std::span<const BlockConfig> blocks);

/// The first row whose id is the text byte for byte, converted; none without such a row.
std::optional<VehicleDef> find_vehicle_def(std::span<const BlockConfig> blocks,
                                           std::string_view id);

}  // namespace morva::blocks
