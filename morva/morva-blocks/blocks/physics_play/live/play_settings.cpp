#include "morva/morva-blocks/blocks/physics_play/live/play_settings.h"

#include <span>

#include "morva/morva-blocks/config_reads.h"
#include "morva/morva-world/blocks/block_runtime.h"

namespace morva::blocks {

PhysicsPlaySettings physics_play_settings(const world::World& world) {
    const std::span<const Value> s = world::block_settings(world, "physics_play");
    PhysicsPlaySettings out;
    out.grab = bool_of(item_at(s, 0), true);
    out.grab_range = static_cast<float>(float_of(item_at(s, 1), 4));
    out.carry_mass = static_cast<float>(float_of(item_at(s, 2), 50));
    out.throw_speed = static_cast<float>(float_of(item_at(s, 3), 14));
    out.grab_players = bool_of(item_at(s, 4), false);
    const auto ragdoll = enum_of(item_at(s, 5));
    out.ragdoll = !ragdoll        ? RagdollMode::on_death
                  : *ragdoll == 0 ? RagdollMode::off
                  : *ragdoll == 2 ? RagdollMode::on_knockdown
                                  : RagdollMode::on_death;
    const std::int64_t debris = int_of(item_at(s, 6), 200);
    out.max_debris = debris < 1 ? 0 : static_cast<std::uint64_t>(debris);
    out.debris_seconds = float_of(item_at(s, 7), 15);
    out.weapon_force = static_cast<float>(float_of(item_at(s, 8), 12));
    return out;
}

}  // namespace morva::blocks
