#pragma once
// The genre kits' UI as the game host meets it: the kits declare their reply and message types
// and the game host, which hands replies to them and sends their messages, defines them; the
// kits' queued messages and the UI they hold for one player (the types: kit_ui_lent.h).

#include <vector>

#include "dravo/dravo-game/game_host.h"
#include "dravo/dravo-net/messages/client_message.h"
#include "dravo/dravo-net/messages/ui_message.h"
#include "morva/morva-blocks/live/kit_ui_lent.h"

namespace dravo::game {

/// The UI messages the game's kits queued since the last call, kit by kit in kit order, each
/// under its player's key; a message to an entity that is no player is dropped.
std::vector<PlayerUi> kit_ui_messages(GameHost& host);

/// The UI messages the game's kits hold for one player, kit by kit (for a client that joins
/// again); none for an unknown player.
std::vector<net::UiMessageDto> kit_ui_state(GameHost& host, PlayerKey player);

}  // namespace dravo::game
