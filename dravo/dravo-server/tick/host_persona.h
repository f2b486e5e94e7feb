#pragma once
// The host persona in the room: the fill bot that joins as "[BOT] Zib" when the persona switch
// is on and the game uses the chat block, and the host bot behind it, fed with each tick's
// events and chat lines and asked once per tick for a line that every joined player sees.

#include <cstdint>
#include <string_view>

namespace dravo::game {
struct TickOutput;
}

namespace dravo::server {

struct Room;

/// Whether the next fill bot joins as the persona.
bool persona_joins_next(const Room& room);

/// The fill bot of number `n` joined as the persona at tick `now`: the host bot is made if the
/// room has none, activated with the joined players' names, and the persona is present.
void persona_joined(Room& room, std::uint32_t n, std::uint32_t player_id, std::uint32_t now);

/// The persona is absent once its fill bot is gone.
void check_persona_present(Room& room);

/// After the game step: the tick's events and chat lines to the host bot, then its line.
void host_persona_step(Room& room, const game::TickOutput& out);

/// A player's session was removed: the host bot forgets the name.
void forget_host_player(Room& room, std::string_view name);

}  // namespace dravo::server
