#pragma once
// The physics-play block's `[blocks.physics_play]` settings: the struct and its one table.

#include <cstdint>

#include "morva/morva-blocks/field_table.h"

namespace morva::blocks {

/// When players fall as ragdolls.
enum class RagdollMode : std::uint8_t { off = 0, on_death = 1, on_knockdown = 2 };

struct PhysicsPlaySettings {
    bool grab = true;
    /// How far a player reaches to grab (m).
    float grab_range = 4;
    /// The heaviest thing a player carries (kg).
    float carry_mass = 50;
    /// The speed of a throw (m/s).
    float throw_speed = 14;
    bool grab_players = false;
    RagdollMode ragdoll = RagdollMode::on_death;
    std::uint32_t max_debris = 200;
    /// How long debris lasts (s).
    double debris_seconds = 15;
    /// The push of a weapon's blast (m/s).
    float weapon_force = 12;
    bool operator==(const PhysicsPlaySettings&) const = default;
    static const FieldTable<PhysicsPlaySettings>& table();
};

/// The settings' table, in declaration order (`PhysicsPlaySettings::table()`); the member
/// initialisers are the defaults.
inline const FieldTable<PhysicsPlaySettings>& physics_play_settings_table() {
    return PhysicsPlaySettings::table();
}

}  // namespace morva::blocks
