#include "dravo/dravo-server/room/give_avatar.h"

#include <fmt/format.h>

#include <cstdio>

#include "dravo/dravo-server/room/room.h"
#include "morva/morva-avatar/starter/avatar_fields.h"
#include "morva/morva-world/command/command.h"

namespace dravo::server {

void give_avatar(Room& room, std::uint32_t entity, const morva::avatar::AvatarLook& look,
                 std::uint8_t outfit_flag) {
    morva::world::World& world = room.host.world;
    const auto kind =
        morva::world::component_by_name(world.registry, morva::avatar::avatar_component_name);
    if (!kind) return;
    auto applied = morva::world::apply_world_op(
        world, morva::world::op::SetComponent{entity, *kind,
                                              morva::avatar::avatar_values(look, outfit_flag)});
    if (!applied) {
        fmt::print(stderr, "warning: the outfit of player {}: {}\n", entity,
                   applied.error().to_string());
    }
}

}  // namespace dravo::server
