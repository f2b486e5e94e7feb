#pragma once
// The engine-only vehicle components: a built vehicle's body record with its fitted measures
// and seat marks, the wall impact of its latest drive tick, and the world resource that shares
// one compound shape among the vehicles of one stock body.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "morva/morva-blocks/blocks/vehicles/vehicle_def.h"
#include "morva/morva-world/world.h"

namespace morva::world::vehicle {

using blocks::VehicleModel;
using physics::BodyHandle;
using schema::Quat;
using schema::Vec3;

/// A stock body's seat mark: its place in the body's frame, centred on the body box (m).
struct SeatMark {
    bool marked = false;
    Vec3 position;
    bool operator==(const SeatMark&) const = default;
};

/// The fitted shape of one vehicle (m).
struct BodyFit {
    /// Slot i holds seat i + 1's mark.
    std::array<SeatMark, 8> seats{};
    /// 1 when the body is fitted to the stock model at `model_index`.
    std::uint16_t has_model = 0;
    std::uint16_t model_index = 0;
    float half_width = 0.0f;
    float half_height = 0.0f;
    float half_length = 0.0f;
    /// Gap between the ground and the underside of the body box.
    float clearance = 0.0f;
    /// Depth of the hull below the waterline, from the underside of the box.
    float hull_depth = 0.0f;
    /// Height of the stock model's centre above the box's centre.
    float model_offset = 0.0f;
    /// Added to the default height of seats without a mark.
    float seat_lift = 0.0f;
    VehicleModel model = VehicleModel::kart;
};

/// A built vehicle's body record.
struct VehicleBody {
    /// The world tick at which the drive tick last stepped the vehicle.
    std::optional<std::uint32_t> stepped_at;
    /// The vehicle's kinematic body.
    BodyHandle body = 0;
    BodyFit fit;
    bool is_boat = false;
};

/// The wall-impact speed of the vehicle's latest drive tick (m/s).
struct Bump {
    float impact = 0.0f;
};

/// Stored compound shapes of stock bodies, by (model index, model offset's bits).
struct Built {
    std::map<std::pair<std::uint16_t, std::uint32_t>, std::uint32_t> compounds;
};

/// The fit of a model's built-in measures (no stock body, no marks).
BodyFit builtin_fit(VehicleModel model);

/// Half height + clearance, or half height − hull depth for a boat (m).
float ride_height(const BodyFit& fit, bool is_boat);

/// The rotation of heading, pitch and roll (rad): yaw about +Y, then pitch about X, then roll
/// about Z.
Quat vehicle_rotation(float heading, float pitch, float roll);

/// The components of the entity, or null (the entity unknown or without it).
template <class C>
const C* component_of(const World& world, ScriptId id) {
    auto entity = entity_by_id(world, id);
    return entity ? world.store.get<C>(*entity) : nullptr;
}

}  // namespace morva::world::vehicle
