#pragma once
// A vehicle's handling numbers: the `VehicleTuning` component and the tuning columns of a
// `[[vehicles]]` row share these fields and defaults (their table is in vehicle_records.cpp).

namespace morva::blocks {

template <typename S>
class FieldTable;

/// A vehicle's driving numbers.
struct VehicleTuning {
    /// Top speed (m/s), acceleration and braking (m/s²), turn rate (rad/s).
    float max_speed = 24.0f;
    float accel = 14.0f;
    float brake = 30.0f;
    float turn = 2.4f;
    /// Lower drifts more, 0 to 1.
    float grip = 0.9f;
    /// Boost speed multiplier; under 1 the vehicle has no boost.
    float boost = 1.5f;
    /// The heavier vehicle shoves the lighter one further.
    float mass = 1.0f;
    bool operator==(const VehicleTuning&) const = default;
    /// The component's fields, which a row's tuning columns repeat.
    static const FieldTable<VehicleTuning>& table();
};

}  // namespace morva::blocks
