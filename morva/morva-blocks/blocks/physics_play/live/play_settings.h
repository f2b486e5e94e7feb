#pragma once
// The physics-play block's settings, typed: read from the game's resolved settings by
// position, a missing or mistyped value giving its default.

#include <cstdint>

#include "morva/morva-world/world.h"

namespace morva::blocks {

/// When players fall as ragdolls.
enum class RagdollMode : std::uint8_t { off = 0, on_death = 1, on_knockdown = 2 };

struct PhysicsPlaySettings {
    std::uint64_t max_debris = 200;
    double debris_seconds = 15;
    float grab_range = 4;
    float carry_mass = 50;
    float throw_speed = 14;
    float weapon_force = 12;
    RagdollMode ragdoll = RagdollMode::on_death;
    bool grab = true;
    bool grab_players = false;
};

/// The settings of the world's `physics_play` block; the defaults for a game without it.
PhysicsPlaySettings physics_play_settings(const world::World& world);

}  // namespace morva::blocks
