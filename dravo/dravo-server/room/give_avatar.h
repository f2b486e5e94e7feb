#pragma once
// Dressing a player's figure: the `Avatar` component set from a look. The look must come from
// a verified ticket, the room's own draw or a preset, never from a client's claim: nothing here
// checks it against the catalogue.

#include <cstdint>

#include "morva/morva-avatar/starter/avatar_look.h"

namespace dravo::server {

struct Room;

/// Sets the character entity's `Avatar` to `avatar_values(look, badge)`. A game without the
/// component gets nothing; a refused edit prints "warning: the outfit of player {}: {}" on the
/// room's feed and the player plays on without it.
void give_avatar(Room& room, std::uint32_t entity, const morva::avatar::AvatarLook& look,
                 std::uint8_t badge);

}  // namespace dravo::server
