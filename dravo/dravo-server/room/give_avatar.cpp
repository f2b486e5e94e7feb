/*
 * Writes a look and a badge to an entity through the world's edit operation, which may refuse the
 * values; a refusal ends as a line on the feed and is not passed back to the caller.
 */
#include "dravo/dravo-server/room/give_avatar.h"

#include <fmt/format.h>

#include "dravo/dravo-game/line_feed.h"
#include "dravo/dravo-server/room/room.h"
#include "morva/morva-avatar/starter/avatar_fields.h"
#include "morva/morva-world/command/command.h"

namespace dravo::server {

void give_avatar(Room& room, std::uint32_t entity, const morva::avatar::AvatarLook& look,
                 std::uint8_t badge) {
    morva::world::World& world = room.host.world;
    const auto kind = world.registry.known.avatar;
    if (!kind) return;
    auto applied = morva::world::apply_world_op(
        world,
        morva::world::op::SetComponent{entity, *kind, morva::avatar::avatar_values(look, badge)});
    if (!applied) {
        // The number printed as the player is the entity id, since that is all this function is
        // given.
        game::feed_print(room.feed, world.tick,
                         fmt::format("warning: the outfit of player {}: {}", entity,
                                     applied.error().to_string()));
    }
}

}  // namespace dravo::server
