#pragma once
// The kit's four view hooks as the game host calls them: which UI replies are the kit's, where
// a claimed reply goes (menus of map events to their running event, kit replies to the battle
// screen), the screens and UI messages queued during a tick, and the one screen a player
// admitted to the room is shown again.

#include <cstdint>
#include <utility>
#include <vector>

#include "dravo/dravo-net/messages/client_message.h"
#include "dravo/dravo-net/messages/ui_message.h"
#include "morva/morva-world/ids.h"

namespace morva::world {
struct World;
}

namespace morva::kit_rpg {

struct AdventureCalls;

/// The name of the kit's messages and replies, the same as its block's.
inline constexpr std::string_view kit_message_name = "rpg";

/// The claim answers of `claim_ui_reply`.
namespace reply_claim {
/// A pick or close of a menu the kit opened: the host charges it to the pick budget first.
inline constexpr std::uint8_t menu = 0;
/// A kit reply named "rpg": taken at once.
inline constexpr std::uint8_t kit = 1;
inline constexpr std::uint8_t not_ours = 2;
}  // namespace reply_claim

/// 0 for a menu pick or close of owner −17, 1 for a kit reply named exactly "rpg", 2 for any
/// other reply.
std::uint8_t claim_ui_reply(const dravo::net::UiReply& reply);

/// Hands a claimed reply on: a pick or close of owner −17 to the running map event's menu,
/// every other reply to the battle screen.
void route_kit_reply(world::World& world, world::ScriptId player, const dravo::net::UiReply& reply,
                     const AdventureCalls& calls);

/// Takes the tick's outgoing entries out of the kit player state: every queued battle screen
/// first (as a kit message named "rpg"), then every queued UI message, each list in queue order.
/// With nothing queued the state is only read, never marked changed.
std::vector<std::pair<world::ScriptId, dravo::net::UiMessageDto>> drain_kit_screens(
    world::World& world);

/// The screen the player sees now (its battle, results card or event dialog) as a list of at
/// most one message.
std::vector<dravo::net::UiMessageDto> screens_for_admitted_player(const world::World& world,
                                                                  world::ScriptId player);

}  // namespace morva::kit_rpg
