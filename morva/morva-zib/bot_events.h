#pragma once
// What the host bot learns from a running game: whether the game speaks through the chat
// block, and the tick's block events read as the bot's events.

#include <span>
#include <vector>

#include "morva/morva-world/world.h"
#include "morva/morva-zib/host.h"

namespace morva::zib {

/// True when the persona switch is on, the persona is absent and the game uses `chat`.
bool game_uses_chat(bool persona_switch, bool persona_present, const world::World& world);

/// The block events the bot knows, in order: players/Joined, chat-less occasions of runs,
/// scoreboard, respawn and health, and the ends of rounds. An event that names no joined
/// non-bot player with a non-empty `Player` name is skipped.
std::vector<HostBotEvent> collect_bot_events(const world::World& world,
                                             std::span<const blocks::BlockEvent> events);

}  // namespace morva::zib
